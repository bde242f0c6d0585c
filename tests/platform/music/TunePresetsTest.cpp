#include "Midi.h"
#include "SoundFontSynth.h"
#include "TunePresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using platform::TunePreset;

bool Has(const std::vector<TunePreset>& presets, TunePreset preset) {
    return std::find(presets.begin(), presets.end(), preset) != presets.end();
}

// clang-format off
// The game's tunes: a program a part, and the drum kit (its program is never sent).
TEST(TunePresets, EachPartsProgramAndTheDrumKitFromItsBank) {
    assets::MidiTune tune{.name = "t", .bars = 1, .parts = {}};
    for (auto [channel, program] : {std::pair{0, 30}, {3, 48}, {9, 25}}) {
        tune.parts.push_back({.name = "p", .channel = static_cast<std::uint8_t>(channel),
                              .program = static_cast<std::uint8_t>(program), .volume = 100, .pan = 64,
                              .notes = {{0, 100, 60, 100}}});
    }
    const std::vector<std::uint8_t> bytes = assets::WriteSmf(tune);
    const auto presets = platform::PresetsOfTune(bytes.data(), bytes.size());
    EXPECT_TRUE(Has(presets, {0, 30}) && Has(presets, {0, 48}));
    EXPECT_TRUE(Has(presets, {0, 0}) && Has(presets, {128, 0}));  // every channel's before its program change
}

// A bank select, running status, system exclusive and meta events in between;
// a track cut short keeps what came before the cut.
TEST(TunePresets, BankSelectsRunningStatusAndACutTrack) {
    std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0,
                                       'M', 'T', 'r', 'k', 0, 0, 0, 33,
                                       0, 0xf0, 3, 0x7e, 0x7f, 0xf7,         // system exclusive
                                       0, 0xb2, 0, 8, 0, 32, 1,               // bank 8 on channel 3, running status
                                       0, 0xc2, 5,                            // program 5 there
                                       0x81, 0x00, 0xff, 0x01, 2, 'h', 'i',   // a meta event after a long delta
                                       0, 0xc4, 7, 0, 7,                      // program 7 twice, by running status
                                       0, 0xc9, 16,                           // drum kit 16
                                       0, 0xc2};                              // cut: no program byte
    const auto presets = platform::PresetsOfTune(bytes.data(), bytes.size());
    EXPECT_TRUE(Has(presets, {8, 5}) && Has(presets, {0, 7}) && Has(presets, {128, 16}));
    EXPECT_FALSE(Has(presets, {0, 5}) || Has(presets, {1, 5}) || Has(presets, {0, 16}));
    EXPECT_EQ(std::count(presets.begin(), presets.end(), TunePreset{0, 7}), 1);
    // Never past the end.
    for (std::size_t size = 0; size < bytes.size(); ++size) platform::PresetsOfTune(bytes.data(), size);
}
// clang-format on

// 8 MiB of bank selects and program changes, every preset a General MIDI
// synthesiser can be asked for, over and over: listed once each, in one pass
// (a search of the list for each change took minutes here).
TEST(TunePresets, EightMebibytesOfProgramChangesListEveryPresetOnce) {
    std::vector<std::uint8_t> track;
    while (track.size() < (8u << 20)) {
        for (int bank = 0; bank < 128; ++bank) {
            const std::uint8_t channel = static_cast<std::uint8_t>(bank % 9);  // never the drums' channel
            track.insert(track.end(), {0, static_cast<std::uint8_t>(0xb0 | channel), 0, static_cast<std::uint8_t>(bank),
                                       0, static_cast<std::uint8_t>(0xc0 | channel), 0});
            for (std::uint8_t program = 1; program < 128; ++program) track.insert(track.end(), {0, program});
            track.insert(track.end(), {0, 0xc9, static_cast<std::uint8_t>(bank)});
        }
    }
    track.insert(track.end(), {0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
    const std::vector<std::uint8_t> bytes = SmfOfTrack(track);

    const auto presets = platform::PresetsOfTune(bytes.data(), bytes.size());
    std::set<std::pair<int, int>> distinct;
    for (const TunePreset& preset : presets) distinct.insert({preset.bank, preset.program});
    EXPECT_EQ(distinct.size(), presets.size());
    EXPECT_EQ(presets.size(), 128u * 128u + 128u);
    EXPECT_TRUE(Has(presets, {127, 127}) && Has(presets, {128, 127}));
}

}  // namespace
