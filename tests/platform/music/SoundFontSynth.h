// The players' synthesiser with the soundfont, as the game makes it, made once
// (the soundfont takes a while to read); and a tune of one track, for tests.
#pragma once

#include "MusicRender.h"

#include <fluidsynth.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

inline void QuietSynthesiser(int, const char*, void*) {}

// Null without the soundfont.
inline fluid_synth_t* SoundFontSynth() {
    static fluid_synth_t* synth = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, QuietSynthesiser, nullptr);
        return platform::NewMusicSynth(new_fluid_settings());
    }();
    return synth;
}

// A format-0 tune of the track's events (delta, status, data...), 480 ticks a beat, then its end.
inline std::vector<std::uint8_t> SmfOfTrack(std::vector<std::uint8_t> track) {
    track.insert(track.end(), {0, 0xff, 0x2f, 0});
    std::vector<std::uint8_t> tune = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0, 'M', 'T', 'r', 'k'};
    for (int shift : {24, 16, 8, 0}) tune.push_back(static_cast<std::uint8_t>(track.size() >> shift));
    tune.insert(tune.end(), track.begin(), track.end());
    return tune;
}
