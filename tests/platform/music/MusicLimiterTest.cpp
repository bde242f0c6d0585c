#include "MusicLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

// A 441 Hz tone on both channels, `seconds` long, at `amplitude` (its RMS is 3 dB under).
std::vector<float> Tone(double seconds, float amplitude) {
    std::vector<float> stereo(2 * static_cast<std::size_t>(seconds * kRate));
    for (std::size_t frame = 0; frame < stereo.size() / 2; ++frame)
        stereo[2 * frame] = stereo[2 * frame + 1] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 441.0 * static_cast<double>(frame) / kRate));
    return stereo;
}

std::vector<float> Then(std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Through the limiter in the mixer's chunks of 256 frames.
std::vector<float> Limit(platform::MusicLimiter& limiter, std::vector<float> stereo) {
    for (std::size_t frame = 0; frame < stereo.size() / 2; frame += 256)
        limiter.Apply(stereo.data() + 2 * frame,
                      static_cast<int>(std::min<std::size_t>(256, stereo.size() / 2 - frame)));
    return stereo;
}

double Power(const std::vector<float>& stereo, double from, double seconds) {
    const auto first = static_cast<std::size_t>(2 * from * kRate);
    const auto count = static_cast<std::size_t>(2 * seconds * kRate);
    double sum = 0;
    for (std::size_t i = first; i < first + count; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
    return sum / static_cast<double>(count);
}

double RmsDb(const std::vector<float>& stereo, double from, double seconds) {
    return 10 * std::log10(Power(stereo, from, seconds));
}

// The output's gain over 10 ms of a tone from `from` seconds.
double GainAt(const std::vector<float>& in, const std::vector<float>& out, double from) {
    return std::sqrt(Power(out, from, 0.01) / Power(in, from, 0.01));
}

// A loud tune is held at the game's loudest from its first second, not a second late.
TEST(MusicLimiter, ASteadyLoudTuneIsHeldAtTheLoudestFromItsFirstSecond) {
    const double loudestDb = 20 * std::log10(platform::kMusicLoudest);
    const std::vector<float> in = Tone(10, 0.1f);  // -23 dB RMS
    platform::MusicLimiter limiter(kRate);
    const std::vector<float> out = Limit(limiter, in);
    EXPECT_NEAR(RmsDb(out, 9, 1), loudestDb, 1.0);
    EXPECT_LE(RmsDb(out, 0, 1), RmsDb(out, 9, 1) + 0.5);
    for (double from = 0; from < 2; from += 0.05) EXPECT_LE(RmsDb(out, from, 0.25), loudestDb + 1.0) << from;
}

// The gain drops at once: no sample of a full-scale burst after quiet music passes the ceiling.
TEST(MusicLimiter, ABurstAfterQuietNeverPassesTheCeiling) {
    platform::MusicLimiter limiter(kRate);
    const std::vector<float> out = Limit(limiter, Then(Tone(1, 0.01f), Tone(0.5, 1.0f)));
    float peak = 0;
    for (float sample : out) peak = std::max(peak, std::fabs(sample));
    EXPECT_LE(peak, platform::kMusicCeiling * 1.0001f);
    EXPECT_GT(peak, platform::kMusicCeiling * 0.9f);  // turned down to the ceiling, not below it
}

// After a short burst the gain comes back over about 150 ms: no pumping, no long hole.
TEST(MusicLimiter, TheGainRecoversOverAboutAHundredAndFiftyMilliseconds) {
    const std::vector<float> in = Then(Then(Tone(1, 0.01f), Tone(0.01, 0.5f)), Tone(1, 0.01f));
    platform::MusicLimiter limiter(kRate);
    const std::vector<float> out = Limit(limiter, in);
    EXPECT_NEAR(GainAt(in, out, 0.99), 1.0, 0.001);  // quiet music untouched
    // Halved at the burst, the gain regains a factor e in 150 ms: 0.61 after 30 ms, whole after 104.
    const double after30ms = GainAt(in, out, 1.01 + 0.025);
    EXPECT_GT(after30ms, 0.52);
    EXPECT_LT(after30ms, 0.72);
    EXPECT_NEAR(GainAt(in, out, 1.01 + 0.25), 1.0, 0.01);
}

// A new tune starts at its own level, whatever the last one was.
TEST(MusicLimiter, AQuietTuneAfterALoudOneStartsAtItsOwnLevel) {
    platform::MusicLimiter limiter(kRate);
    Limit(limiter, Tone(5, 0.5f));
    limiter.Reset();
    const std::vector<float> quiet = Tone(1, 0.01f);
    const std::vector<float> out = Limit(limiter, quiet);
    EXPECT_NEAR(GainAt(quiet, out, 0), 1.0, 0.001);
    EXPECT_NEAR(GainAt(quiet, out, 0.5), 1.0, 0.001);
}

}  // namespace
