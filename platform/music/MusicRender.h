// The tunes' way from the synthesiser to the mixer's 16-bit music stream:
// rendered in floats, held under a ceiling (the limiter), faded, then written
// as samples.
#pragma once

#include "MusicLimiter.h"
#include "SdlAudio.h"
#include "TunePlayer.h"

#include <fluidsynth.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

inline constexpr const char* kMusicSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// The synthesiser's output level: the game's tunes at about -32 dB RMS, -15 dB
// at their peak, which leaves the effects headroom.
inline constexpr double kMusicGain = 0.4;

// Sets the synthesiser's rate and level for the music stream.
void ConfigureMusicSynth(fluid_settings_t* settings);

// The game's synthesiser on `settings` (configured here), holding the
// soundfont with only the samples of pinned instruments read; null when it
// cannot be made or the soundfont does not load.
fluid_synth_t* NewMusicSynth(fluid_settings_t* settings);

// The fade that ends a tune softly, in frames.
struct MusicFade {
    int left = 0, length = 0;
};

// What the mixer's music stream plays: one tune, its fade and its limiter.
struct MusicStream {
    std::unique_ptr<TunePlayer> tune;
    bool endless = false;  // the player is granted one more play each chunk it is still playing
    MusicFade fade;
    MusicLimiter limiter{kSdlAudioRate};

    // A new tune, at its own level: nothing of the last one's fade or loudness;
    // `loudness` is what HearOpening heard of it, if anything.
    void Start(std::unique_ptr<TunePlayer> next, bool loops, float loudness = 0) {
        tune = std::move(next);
        endless = loops;
        fade = {};
        limiter.Reset(loudness);
    }
};

// The tune's loudness as its first seconds show it (LoudnessOfOpening), played
// ahead of its start on the synthesiser, which nothing else may play meanwhile
// and which is reset after. Zero when cancelled or the tune cannot be played.
float HearOpening(
    fluid_synth_t* synth, const std::vector<std::uint8_t>& tune, int plays, bool endless,
    const std::function<bool()>& cancelled = [] { return false; });

// Renders `frames` stereo frames of the synthesiser, as the stream's tune drives it, into `out`.
void RenderMusic(fluid_synth_t* synth, MusicStream& stream, std::int16_t* out, int frames);

}  // namespace platform
