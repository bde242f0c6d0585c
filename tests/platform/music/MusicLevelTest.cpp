#include "Midi.h"
#include "MusicRender.h"
#include "SoundFontSynth.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Level {
    long clipped = 0;  // samples at full scale
    double rmsDb = 0;
};

// `seconds` of the tune, looped, as the mixer gets it (on a stream of its own
// unless one is given); or, unlimited, the synthesiser's own floats at full scale.
Level Render(const std::vector<std::uint8_t>& tune, int seconds, bool unlimited,
             platform::MusicStream* given = nullptr) {
    fluid_synth_t* synth = SoundFontSynth();
    platform::MusicStream own;
    platform::MusicStream& stream = given ? *given : own;
    stream.Start(std::make_unique<platform::TunePlayer>(synth, tune, 1), true);
    constexpr int kFrames = 1024;
    std::int16_t out[2 * kFrames];
    float raw[2 * kFrames];
    double sum = 0;
    long samples = 0;
    Level level;
    for (int block = 0; block < seconds * 44100 / kFrames; ++block) {
        if (unlimited) {
            fluid_synth_write_float(synth, kFrames, raw, 0, 2, raw, 1, 2);
            for (float& value : raw) value = std::fmax(-32768.0f, std::fmin(32767.0f, value * 32767.0f));
        } else {
            platform::RenderMusic(synth, stream, out, kFrames);
            for (int i = 0; i < 2 * kFrames; ++i) raw[i] = out[i];
        }
        for (float value : raw) {
            level.clipped += value >= 32767.0f || value <= -32768.0f;
            sum += static_cast<double>(value) * value;
            ++samples;
        }
    }
    level.rmsDb = 10 * std::log10(sum / samples / (32768.0 * 32768.0));
    stream.tune.reset();
    fluid_synth_system_reset(synth);
    for (int block = 0; block < 3 * 44100 / kFrames; ++block)
        fluid_synth_write_float(synth, kFrames, raw, 0, 2, raw, 1, 2);  // the reverb's tail
    return level;
}

// clang-format off
// As loud as a General MIDI file gets: every channel at full volume, six-note
// chords at full velocity on every beat, on bright instruments.
std::vector<std::uint8_t> LoudestTune() {
    assets::MidiTune tune{.name = "loud", .beatsPerMinute = 140, .bars = 2, .parts = {}};
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        assets::MidiPart part{.name = "part", .channel = channel, .program = static_cast<std::uint8_t>(channel * 8 + 6),
                              .volume = 127, .pan = 64, .notes = {}};
        for (std::uint32_t beat = 0; beat < 8; ++beat)
            for (std::uint8_t key : {36, 43, 48, 52, 55, 60})
                part.notes.push_back({beat * 480, 470, static_cast<std::uint8_t>(key + channel % 3 * 12), 127});
        tune.parts.push_back(part);
    }
    return assets::WriteSmf(tune);
}
// clang-format on

// A player's tune, however loud, plays without a clipped sample and no more
// than 3 dB over the game's loudest tune, so the fight's effects stay above it.
TEST(MusicLevel, TheLoudestTuneNeverClipsWhileTheGameTunesKeepTheirLevel) {
    if (!SoundFontSynth()) GTEST_SKIP() << "no soundfont at " << platform::kMusicSoundFont;
    const std::vector<std::uint8_t> loud = LoudestTune();
    ASSERT_GT(Render(loud, 2, true).clipped, 0) << "the tune is not loud enough to test";
    const Level loudHeard = Render(loud, 30, false);  // as long as a bout, past the limiter's first second
    EXPECT_EQ(loudHeard.clipped, 0);

    double loudestGameTune = -200;
    for (const char* name : {"Start.mid", "Select.mid", "Fighting1.mid", "Fighting2.mid", "Fighting3.mid"}) {
        std::ifstream in(std::string(VORNTAK_RUN_DIR) + "/" + name, std::ios::binary);
        const std::vector<std::uint8_t> tune{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(tune.empty()) << name;
        const Level heard = Render(tune, 6, false), own = Render(tune, 6, true);
        EXPECT_NEAR(heard.rmsDb, own.rmsDb, 1.0) << name;
        EXPECT_EQ(heard.clipped, 0) << name;
        loudestGameTune = std::max(loudestGameTune, heard.rmsDb);
    }
    EXPECT_LE(loudHeard.rmsDb, loudestGameTune + 3.0);
}

// Each second's level in dB, and the limiter's gain on it, of the first
// `seconds` of the tune looped, started as the game starts it: its opening
// heard ahead.
struct Seconds {
    std::vector<double> levelDb, gainDb;
};
Seconds EachSecond(const std::vector<std::uint8_t>& tune, int seconds) {
    fluid_synth_t* synth = SoundFontSynth();
    platform::MusicStream stream;
    const float loudness = platform::HearOpening(synth, tune, 1, true);
    stream.Start(std::make_unique<platform::TunePlayer>(synth, tune, 1), true, loudness);
    std::vector<double> in(seconds), out(seconds);
    float raw[2 * 256], limited[2 * 256];
    for (int frame = 0; frame < seconds * 44100; frame += 256) {
        fluid_player_set_loop(stream.tune->Player(), 1);
        fluid_synth_write_float(synth, 256, raw, 0, 2, raw, 1, 2);
        std::copy(std::begin(raw), std::end(raw), limited);
        stream.limiter.Apply(limited, 256);
        for (int i = 0; i < 2 * 256; ++i)
            in[frame / 44100] += raw[i] * raw[i], out[frame / 44100] += limited[i] * limited[i];
    }
    stream.tune.reset();
    fluid_synth_system_reset(synth);
    Seconds each;
    for (int second = 0; second < seconds; ++second) {
        each.levelDb.push_back(10 * std::log10(out[second] / (2 * 44100)));
        each.gainDb.push_back(10 * std::log10(out[second] / in[second]));
    }
    return each;
}

// The game's tunes open at the level they keep, a loud first beat and all
// (the limiter's gain on their first second is that on their tenth), and the
// loudest tune opens no louder than it plays on.
TEST(MusicLevel, TunesOpenAtTheLevelTheyKeep) {
    if (!SoundFontSynth()) GTEST_SKIP() << "no soundfont at " << platform::kMusicSoundFont;
    for (const char* name : {"Start.mid", "Select.mid", "Fighting1.mid", "Fighting2.mid", "Fighting3.mid"}) {
        std::ifstream in(std::string(VORNTAK_RUN_DIR) + "/" + name, std::ios::binary);
        const std::vector<std::uint8_t> tune{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(tune.empty()) << name;
        const Seconds game = EachSecond(tune, 10);
        EXPECT_NEAR(game.gainDb[0], game.gainDb[9], 1.0) << name;
    }
    const Seconds loud = EachSecond(LoudestTune(), 10);
    EXPECT_LE(loud.levelDb[0], loud.levelDb[9] + 0.25);
}

// The stream starts each tune afresh: a quiet tune after a loud one is not turned down.
TEST(MusicLevel, AQuietTuneAfterALoudOneStartsAtItsOwnLevel) {
    if (!SoundFontSynth()) GTEST_SKIP() << "no soundfont at " << platform::kMusicSoundFont;
    std::ifstream in(std::string(VORNTAK_RUN_DIR) + "/Fighting1.mid", std::ios::binary);
    const std::vector<std::uint8_t> quiet{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(quiet.empty());
    platform::MusicStream stream;
    Render(LoudestTune(), 5, false, &stream);
    EXPECT_NEAR(Render(quiet, 1, false, &stream).rmsDb, Render(quiet, 1, true).rmsDb, 0.5);
}

}  // namespace
