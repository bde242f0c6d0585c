#include "SoundFontSynth.h"
#include "TunePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using platform::TunePreset;

// The preset the channel plays, whatever it was asked for.
std::pair<int, int> ProgramOf(fluid_synth_t* synth, int channel) {
    fluid_preset_t* preset = fluid_synth_get_channel_preset(synth, channel);
    if (!preset) return {-1, -1};
    return {fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)};
}

// clang-format off
// What the tune selects is pinned, read past a channel-pressure event; a preset
// the soundfont lacks is pinned as the one the synthesiser plays for it.
TEST(TunePlayer, TheTunesPresetsArePinnedOrTheOnesPlayedInTheirPlace) {
    fluid_synth_t* synth = SoundFontSynth();
    if (!synth) GTEST_SKIP() << "no soundfont at " << platform::kMusicSoundFont;
    const std::vector<std::uint8_t> tune = SmfOfTrack({
        0, 0xd0, 100,                 // channel pressure, one data byte
        0, 0xc0, 40,                  // then a violin
        0, 0xb1, 0, 5, 0, 0xc1, 20,   // bank 5, which the font lacks
        0, 0xc9, 56,                  // a drum kit it lacks
        0x83, 0x60, 0x90, 60, 100, 0, 0x80, 60, 0});
    const std::vector<TunePreset> pinned = platform::PinTunePresets(synth, tune.data(), tune.size());
    const auto has = [&](TunePreset preset) { return std::find(pinned.begin(), pinned.end(), preset) != pinned.end(); };
    EXPECT_TRUE(has({0, 40}));
    EXPECT_TRUE(has({0, 20}));   // the bank-0 program in place of bank 5's
    EXPECT_TRUE(has({128, 0}));  // the standard kit in place of kit 56
    EXPECT_TRUE(has({0, 0}));    // every channel's preset before its first program change
    EXPECT_FALSE(has({5, 20}) || has({128, 56}));
    fluid_synth_system_reset(synth);
}

// A flood of program changes reaches the synthesiser as the one a note needs,
// in its bank; one with no note after it costs nothing; and each play starts
// afresh, as the synthesiser is reset between plays.
TEST(TunePlayer, OnlyTheProgramChangeANoteNeedsIsMade) {
    fluid_synth_t* synth = SoundFontSynth();
    if (!synth) GTEST_SKIP() << "no soundfont at " << platform::kMusicSoundFont;
    const std::vector<std::uint8_t> tune = SmfOfTrack({
        0, 0xc0, 41, 0, 42, 0, 43, 0, 40,  // the last one counts
        0, 0xb1, 0, 8, 0, 0xc1, 30,        // bank 8
        0, 0xc2, 50,                       // no note follows at once
        0, 0xc4, 30,
        0, 0x90, 60, 100, 0, 0x91, 60, 100, 0, 0x93, 60, 100, 0, 0x94, 60, 100,
        0x83, 0x60, 0x80, 60, 0, 0, 0x81, 60, 0, 0, 0x83, 60, 0, 0, 0x84, 60, 0,
        0, 0x92, 64, 100,                         // channel 2's first note
        0, 0xb4, 0, 8, 0, 0xc4, 30, 0, 0x94, 64, 100,  // the same program, bank 8
        0x83, 0x60, 0x82, 64, 0, 0, 0x84, 64, 0,
        0, 0xc3, 70});  // channel 3's change after its last note
    platform::TunePlayer player(synth, tune, 2);
    ASSERT_NE(player.Player(), nullptr);
    float out[2 * 64];
    int rendered = 0;
    const auto renderTo = [&](double seconds) {
        for (; rendered < seconds * 44100; rendered += 64) fluid_synth_write_float(synth, 64, out, 0, 2, out, 1, 2);
    };
    renderTo(0.25);  // half the first beat
    EXPECT_EQ(ProgramOf(synth, 0), std::make_pair(0, 40));
    EXPECT_EQ(ProgramOf(synth, 1), std::make_pair(8, 30));
    EXPECT_EQ(ProgramOf(synth, 2), std::make_pair(0, 0));
    EXPECT_EQ(ProgramOf(synth, 4), std::make_pair(0, 30));
    renderTo(0.75);  // the second beat's notes
    EXPECT_EQ(ProgramOf(synth, 2), std::make_pair(0, 50));
    EXPECT_EQ(ProgramOf(synth, 4), std::make_pair(8, 30));
    renderTo(1.25);  // half the second play's first beat
    EXPECT_EQ(ProgramOf(synth, 0), std::make_pair(0, 40));
    EXPECT_EQ(ProgramOf(synth, 3), std::make_pair(0, 0));
    fluid_synth_system_reset(synth);
}

// A flood of settings at one tick leaves each channel as the last of them
// set it, before its next note and at the tune's last tick too.
TEST(TunePlayer, SettingsFloodedAtOneTickEndAtTheirLastValues) {
    fluid_synth_t* synth = SoundFontSynth();
    if (!synth) GTEST_SKIP() << "no soundfont at " << platform::kMusicSoundFont;
    const std::vector<std::uint8_t> tune = SmfOfTrack({
        0, 0xe1, 0, 10, 0, 0, 20, 0, 0, 100,           // pitch bends
        0, 0xb1, 7, 10, 0, 7, 90, 0, 1, 30, 0, 7, 60,  // volume, modulation, volume
        0, 0xd1, 10, 0, 70,                            // channel pressure
        0, 0x91, 60, 100, 0, 0xe1, 0, 50, 0, 0xd1, 90,
        0x83, 0x60, 0x81, 60, 0, 0, 0xb1, 7, 20, 0, 7, 110});  // the last tick's
    platform::MusicStream stream;
    stream.Start(std::make_unique<platform::TunePlayer>(synth, tune, 1), false);
    std::int16_t out[2 * 64];
    const auto value = [&](int control) {
        int got = -1;
        if (control < 0) fluid_synth_get_pitch_bend(synth, 1, &got);
        else fluid_synth_get_cc(synth, 1, control, &got);
        return got;
    };
    platform::RenderMusic(synth, stream, out, 64);
    EXPECT_EQ(value(-1), 50 << 7);
    EXPECT_EQ(value(7), 60);
    EXPECT_EQ(value(1), 30);
    for (int frame = 0; frame < 44100; frame += 64) platform::RenderMusic(synth, stream, out, 64);
    EXPECT_EQ(value(7), 110);
    stream.tune.reset();
    fluid_synth_system_reset(synth);
}
// clang-format on

}  // namespace
