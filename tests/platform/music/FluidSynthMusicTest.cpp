#include "PlayerBackends.h"

#include "Music.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The players' back end loads through the tune check: its player would spin
// on the one it refuses.
TEST(FluidSynthMusic, ATuneTheSynthesiserCannotPlayIsRefusedAtLoad) {
    auto music = platform::MakeFluidSynthMusic();
    music->SetSearchDirectory(TUNE_KINDS);
    EXPECT_EQ(music->LoadSegment("Missing.mid"), nullptr);
    EXPECT_NE(music->LoadSegment("plays-no-end-of-track.mid"), nullptr);
}

// Bytes after the last track are no part of the tune, so a playable tune padded
// to the limit still loads; one byte more and it is refused as too large.
TEST(FluidSynthMusic, ATuneLoadsUpToTheSizeLimitAndOverItIsRefusedAsTooLarge) {
    std::ifstream in(std::string(TUNE_KINDS) + "/plays-no-end-of-track.mid", std::ios::binary);
    std::vector<char> tune{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(tune.empty());
    const auto folder = std::filesystem::temp_directory_path() / ("vorntak-big-tune-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto music = platform::MakeFluidSynthMusic();
    music->SetSearchDirectory(folder.string());
    for (std::size_t size : {platform::kMaxTuneFileBytes, platform::kMaxTuneFileBytes + 1}) {
        tune.resize(size);
        std::ofstream(folder / "Big.mid", std::ios::binary).write(tune.data(), static_cast<std::streamsize>(size));
        const bool loaded = music->LoadSegment("Big.mid") != nullptr;
        EXPECT_EQ(loaded, size == platform::kMaxTuneFileBytes) << size;
        if (!loaded) {
            EXPECT_EQ(music->LastRefusal(), platform::TuneRefusal::TooLarge) << size;
        }
    }
    EXPECT_EQ(music->LoadSegment("Missing.mid"), nullptr);
    EXPECT_EQ(music->LastRefusal(), platform::TuneRefusal::Unplayable);
    std::filesystem::remove_all(folder);
}

// A tune of the given tracks at 480 ticks a beat; each track's events, then its end.
std::vector<std::uint8_t> TuneOf(const std::vector<std::vector<std::uint8_t>>& tracks) {
    std::vector<std::uint8_t> tune = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks.size()), 480 >> 8, 480 & 0xff};
    for (std::vector<std::uint8_t> track : tracks) {
        track.insert(track.end(), {0x83, 0x60, 0xff, 0x2f, 0});  // a beat on
        tune.insert(tune.end(), {'M', 'T', 'r', 'k'});
        for (int shift : {24, 16, 8, 0}) tune.push_back(static_cast<std::uint8_t>(track.size() >> shift));
        tune.insert(tune.end(), track.begin(), track.end());
    }
    return tune;
}

// `count` notes struck at `delta` (its bytes) after the event before.
void Strike(std::vector<std::uint8_t>& track, int count, std::vector<std::uint8_t> delta = {0}) {
    for (int i = 0; i < count; ++i) {
        track.insert(track.end(), delta.begin(), delta.end());
        track.insert(track.end(), {0x90, 60, 100});
        delta = {0};
    }
}
// `count` General MIDI resets at once.
void Reset(std::vector<std::uint8_t>& track, int count) {
    for (int i = 0; i < count; ++i) track.insert(track.end(), {0, 0xf0, 5, 0x7e, 0x7f, 9, 1, 0xf7});
}

// Size is no refusal for a tune of ordinary music up to the limit, only
// density: more notes or system resets within one buffer's time (23 ms,
// at the tune's tempo, whatever its tracks) than the synthesiser can hear.
TEST(FluidSynthMusic, ATuneTooDenseAtOneMomentIsRefusedSayingSoAndOrdinaryMusicLoadsUpToTheSizeLimit) {
    const auto folder = std::filesystem::temp_directory_path() / ("vorntak-dense-tune-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto music = platform::MakeFluidSynthMusic();
    music->SetSearchDirectory(folder.string());
    const auto loads = [&](std::vector<std::uint8_t> tune, std::size_t size = 0) {
        if (size) tune.resize(size);
        std::ofstream(folder / "Dense.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(tune.data()), static_cast<std::streamsize>(tune.size()));
        return music->LoadSegment("Dense.mid") != nullptr;
    };
    const int most = platform::kMaxNotesAtOnce;

    // Four-note chords on every channel, an eighth apart, with a program change now and then.
    std::vector<std::uint8_t> song;
    for (int step = 0; song.size() + 100 < platform::kMaxTuneFileBytes; ++step) {
        const auto channel = static_cast<std::uint8_t>(step % 16);
        if (step % 64 == 0) song.insert(song.end(), {0, static_cast<std::uint8_t>(0xc0 | channel), 5});
        for (std::uint8_t key : {48, 52, 55, 60})
            song.insert(song.end(), {0, static_cast<std::uint8_t>(0x90 | channel), key, 90});
        for (std::uint8_t key : {48, 52, 55, 60}) {
            song.push_back(key == 48 ? 0x3c : 0);
            song.insert(song.end(), {static_cast<std::uint8_t>(0x80 | channel), key, 0});
        }
    }
    EXPECT_TRUE(loads(TuneOf({song}), platform::kMaxTuneFileBytes));

    std::vector<std::uint8_t> atOnce, overTwoTracks[2], twoTicksApart, aBeatApart;
    std::vector<std::uint8_t> slowThenTwoTicksApart = {0, 0xff, 0x51, 3, 0x7a, 0x12, 0};
    Strike(atOnce, most);
    EXPECT_TRUE(loads(TuneOf({atOnce})));
    Strike(atOnce, 1);
    EXPECT_FALSE(loads(TuneOf({atOnce})));
    EXPECT_EQ(music->LastRefusal(), platform::TuneRefusal::TooDense);
    Strike(overTwoTracks[0], most / 2);
    Strike(overTwoTracks[1], most / 2 + 1);
    EXPECT_FALSE(loads(TuneOf({overTwoTracks[0], overTwoTracks[1]})));
    // Ten ticks are 10 ms at the first tempo, 167 ms at 8 s a beat; a beat is 500 ms.
    for (auto* track : {&twoTicksApart, &slowThenTwoTicksApart}) {
        Strike(*track, most / 2);
        Strike(*track, most / 2 + 1, {10});
    }
    EXPECT_FALSE(loads(TuneOf({twoTicksApart})));
    EXPECT_TRUE(loads(TuneOf({slowThenTwoTicksApart})));
    Strike(aBeatApart, most);
    Strike(aBeatApart, most, {0x83, 0x60});
    EXPECT_TRUE(loads(TuneOf({aBeatApart})));

    // Pressure, bends and settling controllers at one tick are merged; a pedal is heard each time.
    std::vector<std::uint8_t> pressure, sustain;
    for (int i = 0; i < 4 * most; ++i) pressure.insert(pressure.end(), {0, 0xd0, static_cast<std::uint8_t>(i % 128)});
    EXPECT_TRUE(loads(TuneOf({pressure})));
    for (int i = 0; i <= most; ++i)
        sustain.insert(sustain.end(), {0, 0xb0, 64, static_cast<std::uint8_t>(i % 2 * 127)});
    EXPECT_FALSE(loads(TuneOf({sustain})));

    std::vector<std::uint8_t> resets;
    Reset(resets, platform::kMaxSystemExclusiveAtOnce);
    EXPECT_TRUE(loads(TuneOf({resets})));
    Reset(resets, 1);
    EXPECT_FALSE(loads(TuneOf({resets})));
    EXPECT_EQ(music->LastRefusal(), platform::TuneRefusal::TooDense);
    std::filesystem::remove_all(folder);
}

}  // namespace
