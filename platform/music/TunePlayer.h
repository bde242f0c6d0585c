// A tune on the synthesiser: its instruments pinned before it starts, and its
// program changes made only where a note needs them, so neither the samples'
// loading nor a tune's flood of program changes lands on the audio thread.
#pragma once

#include "TunePresets.h"

#include <fluidsynth.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Pins the samples of every preset the tune selects, or of the one the
// synthesiser plays in its place, and returns those pinned; stops early once
// `cancelled` says so.
std::vector<TunePreset> PinTunePresets(fluid_synth_t* synth, const std::uint8_t* data, std::size_t size,
                                       const std::function<bool()>& cancelled = [] { return false; });

// A player of one tune. A program change waits for the channel's next note
// and is dropped when the channel already plays that preset: a tune that
// sends thousands costs the audio thread one table write each.
class TunePlayer {
public:
    // `plays` counts as the player counts them (0 and 1 both play once).
    TunePlayer(fluid_synth_t* synth, const std::vector<std::uint8_t>& tune, int plays);
    ~TunePlayer();
    TunePlayer(const TunePlayer&) = delete;
    TunePlayer& operator=(const TunePlayer&) = delete;

    fluid_player_t* Player() const { return player_; }  // null when the synthesiser would not take the tune

private:
    struct Program {
        int bank = -1, program = -1;  // -1: none waiting
    };

    static int Hear(void* self, fluid_midi_event_t* event);
    void Select(int channel);

    fluid_synth_t* synth_;
    fluid_player_t* player_ = nullptr;
    int banks_[16] = {};   // each channel's bank select, kept from the synthesiser until a program change
    Program waiting_[16];  // each channel's last program change not yet made
    int lastTick_ = 0;
};

}  // namespace platform
