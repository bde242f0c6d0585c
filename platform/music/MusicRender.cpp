#include "MusicRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// The synthesiser's own block: what a tune's player left waiting is made after each.
constexpr int kChunkFrames = 64;
// A tune's opening heard ahead: long enough that a loud first beat is a small
// share and the reverb has built up, short enough to start the tune soon.
constexpr int kOpeningFrames = 2 * kSdlAudioRate;

std::int16_t ToSample(float value) {
    return static_cast<std::int16_t>(std::lrint(std::clamp(value, -32768.0f, 32767.0f)));
}

}  // namespace

void ConfigureMusicSynth(fluid_settings_t* settings) {
    fluid_settings_setnum(settings, "synth.sample-rate", kSdlAudioRate);
    fluid_settings_setnum(settings, "synth.gain", kMusicGain);
}

fluid_synth_t* NewMusicSynth(fluid_settings_t* settings) {
    ConfigureMusicSynth(settings);
    // Only the samples of the instruments pinned for the tunes are read
    // (the game's five: 30 MB of the soundfont's 148 MB).
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth && fluid_synth_sfload(synth, kMusicSoundFont, 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        return nullptr;
    }
    return synth;
}

float HearOpening(fluid_synth_t* synth, const std::vector<std::uint8_t>& tune, int plays, bool endless,
                  const std::function<bool()>& cancelled) {
    std::vector<float> opening;
    opening.reserve(2 * kOpeningFrames);
    {
        TunePlayer ahead(synth, tune, plays);
        fluid_player_t* player = ahead.Player();
        for (int frame = 0; player && frame < kOpeningFrames && !cancelled(); frame += kChunkFrames) {
            if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) break;
            if (endless) fluid_player_set_loop(player, 1);  // as RenderMusic plays it
            opening.resize(opening.size() + 2 * kChunkFrames);
            float* chunk = opening.data() + opening.size() - 2 * kChunkFrames;
            fluid_synth_write_float(synth, kChunkFrames, chunk, 0, 2, chunk, 1, 2);
            ahead.Flush();
        }
    }
    fluid_synth_system_reset(synth);
    return cancelled() ? 0.0f : LoudnessOfOpening(std::move(opening), kSdlAudioRate);
}

void RenderMusic(fluid_synth_t* synth, MusicStream& stream, std::int16_t* out, int frames) {
    MusicFade& fade = stream.fade;
    std::array<float, 2 * kChunkFrames> chunk;
    for (int frame = 0; frame < frames;) {
        const int count = std::min(frames - frame, kChunkFrames);
        // Between chunks the player has read the tune and is still in it:
        // one more play. One that failed or ended twice in a chunk stays done.
        fluid_player_t* player = stream.tune->Player();
        if (stream.endless && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) fluid_player_set_loop(player, 1);
        // Floats, not the synthesiser's dithered integers: silence stays exactly 0.
        fluid_synth_write_float(synth, count, chunk.data(), 0, 2, chunk.data(), 1, 2);
        stream.tune->Flush();
        stream.limiter.Apply(chunk.data(), count);
        for (int i = 0; i < 2 * count; i += 2, ++frame) {
            float gain = 32767.0f;
            if (fade.length) {
                gain = gain * static_cast<float>(fade.left) / static_cast<float>(fade.length);
                fade.left = std::max(fade.left - 1, 0);
            }
            out[2 * frame] = ToSample(chunk[i] * gain);
            out[2 * frame + 1] = ToSample(chunk[i + 1] * gain);
        }
    }
}

}  // namespace platform
