#include "MusicLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The limiter's block: 0.7 ms at 44.1 kHz, so a gain step is small and short.
constexpr int kBlockFrames = 32;
// The gain recovers by a factor of e in this time.
constexpr float kReleaseSeconds = 0.150f;
// The loudness follows a louder passage within about a second and a quieter
// one within three: a tune's level is held, not its phrases.
constexpr float kRiseSeconds = 1.0f, kFallSeconds = 3.0f;
// A block under -60 dB is silence before a tune's first note; it teaches nothing of its loudness.
constexpr float kSilencePower = 1e-6f;
// Past this many blocks the mean moves slower than the follower: the count may stop.
constexpr int kHeardEnough = 1 << 20;

}  // namespace

MusicLimiter::MusicLimiter(int rate)
    : releasePerFrame_(std::exp(1.0f / (kReleaseSeconds * static_cast<float>(rate)))),
      rise_(1 - std::exp(-kBlockFrames / (kRiseSeconds * static_cast<float>(rate)))),
      fall_(1 - std::exp(-kBlockFrames / (kFallSeconds * static_cast<float>(rate)))) {}

void MusicLimiter::Reset(float loudness) {
    gain_ = 1;
    loudness_ = loudness;
    heard_ = loudness > kSilencePower ? kHeardEnough : 0;  // followed at the follower's own pace from the start
}

float LoudnessOfOpening(std::vector<float> stereo, int rate) {
    double sum = 0;
    long blocks = 0;
    for (std::size_t first = 0; first < stereo.size(); first += 2 * kBlockFrames) {
        const std::size_t end = std::min(stereo.size(), first + 2 * kBlockFrames);
        float power = 0;
        for (std::size_t i = first; i < end; ++i) power += stereo[i] * stereo[i];
        power /= static_cast<float>(end - first);
        if (blocks == 0 && power <= kSilencePower) continue;
        sum += power;
        ++blocks;
    }
    MusicLimiter follower(rate);
    follower.Reset(blocks ? static_cast<float>(sum / static_cast<double>(blocks)) : 0.0f);
    // Twice over, so it ends about where the follower settles on a steady tune.
    std::vector<float> again = stereo;
    follower.Apply(stereo.data(), static_cast<int>(stereo.size() / 2));
    follower.Apply(again.data(), static_cast<int>(again.size() / 2));
    return follower.loudness_;
}

void MusicLimiter::Apply(float* stereo, int frames) {
    for (int first = 0; first < frames; first += kBlockFrames) {
        const int count = std::min(frames - first, kBlockFrames);
        float* block = stereo + 2 * first;
        float peak = 0, power = 0;
        for (int i = 0; i < 2 * count; ++i) {
            peak = std::max(peak, std::fabs(block[i]));
            power += block[i] * block[i];
        }
        power /= static_cast<float>(2 * count);
        // From the tune's first sound its loudness is a mean of all it played
        // so far, leaning to the louder blocks as the follower does, until the
        // follower's own pace is the quicker one: a loud tune is at the level it
        // keeps from its first notes, not a second late.
        const bool louder = power > loudness_;
        float pace = louder ? rise_ : fall_;
        if (heard_ > 0 || power > kSilencePower) {
            heard_ = std::min(heard_ + 1, kHeardEnough);
            pace = std::max(pace, (louder ? 1.0f : fall_ / rise_) / static_cast<float>(heard_));
        }
        loudness_ += pace * (power - loudness_);
        const float level = loudness_ > kMusicLoudest * kMusicLoudest ? kMusicLoudest / std::sqrt(loudness_) : 1.0f;
        // Where the gain may have recovered to by the block's end, no higher
        // than the tune's loudness allows nor than the block's peak allows.
        float target = std::min(gain_ * std::pow(releasePerFrame_, static_cast<float>(count)), level);
        if (peak * target > kMusicCeiling) target = kMusicCeiling / peak;
        if (target < gain_) {
            // Down at once for the whole block: no sample of it passes the ceiling.
            for (int i = 0; i < 2 * count; ++i) block[i] *= target;
        } else if (gain_ < 1 || target < 1) {
            // Up along the block, never above the block's end gain.
            const float step = (target - gain_) / static_cast<float>(count);
            for (int frame = 0; frame < count; ++frame) {
                const float gain = gain_ + step * static_cast<float>(frame + 1);
                block[2 * frame] *= gain;
                block[2 * frame + 1] *= gain;
            }
        }
        gain_ = target;
    }
}

}  // namespace platform
