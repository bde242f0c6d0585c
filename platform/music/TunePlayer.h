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
std::vector<TunePreset> PinTunePresets(
    fluid_synth_t* synth, const std::uint8_t* data, std::size_t size,
    const std::function<bool()>& cancelled = [] { return false; });

// A player of one tune. A program change waits for the channel's next note
// and is dropped when the channel already plays that preset: a tune that
// sends thousands costs the audio thread one table write each. So does a
// flood of channel pressure, pitch bends or a controller at one tick: the
// first is heard at once, the rest wait and only the last is made, before
// the channel's next other event, the next tick or the end of the block.
class TunePlayer {
public:
    // `plays` counts as the player counts them (0 and 1 both play once).
    TunePlayer(fluid_synth_t* synth, const std::vector<std::uint8_t>& tune, int plays);
    ~TunePlayer();
    TunePlayer(const TunePlayer&) = delete;
    TunePlayer& operator=(const TunePlayer&) = delete;

    fluid_player_t* Player() const { return player_; }  // null when the synthesiser would not take the tune
    // Makes what waits; on the audio thread, after each block the synthesiser renders.
    void Flush();

private:
    struct Program {
        int bank = -1, program = -1;  // -1: none waiting
    };

    // What waits on a channel: a value for each controller, then pressure and bend.
    static constexpr int kPressure = 128, kBend = 129, kSettings = 130;
    struct Waiting {
        int value[kSettings] = {};    // the value waiting, plus 1; 0: none
        int heardAt[kSettings] = {};  // the tick a value was last made at once, plus 1; 0: none this play
        bool any = false;
    };

    static int Hear(void* self, fluid_midi_event_t* event);
    void Select(int channel);
    // Whether the setting's value waits (it is not the first at this tick); else it is made now.
    bool Wait(int channel, int setting, int value);
    void MakeWaiting();
    void MakeWaiting(int channel);

    fluid_synth_t* synth_;
    fluid_player_t* player_ = nullptr;
    int banks_[16] = {};   // each channel's bank select, kept from the synthesiser until a program change
    Program waiting_[16];  // each channel's last program change not yet made
    Waiting settings_[16];
    bool anyWaiting_ = false;
    int lastTick_ = 0;
};

}  // namespace platform
