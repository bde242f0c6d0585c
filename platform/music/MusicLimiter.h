// The music stream's limiter, on interleaved stereo floats at full scale 1.
// A player's tune may be far louder than the game's own; the limiter turns a
// tune down to about the game's loudest and keeps every sample under the
// ceiling; the game's tunes never reach the ceiling and lose at most a fifth
// of a dB in their loudest passage. Any music back end that renders floats
// can put its tunes through it.
#pragma once

#include <vector>

namespace platform {

// The ceiling of the music stream: -12 dB, 3 dB above the game's loudest tune.
inline constexpr float kMusicCeiling = 0.25f;
// The loudest a tune plays, as RMS over a second or so: -28.5 dB, about the
// game's loudest passage (-27.8 dB), far under the fight's effects (-14 dB).
inline constexpr float kMusicLoudest = 0.0376f;

// Look-ahead-free: a short block's peak sets its gain at once (nothing in it
// passes the ceiling), and the gain recovers slowly, so a loud passage is
// turned down without pumping; the gain never rises above what holds the
// tune's loudness at kMusicLoudest.
class MusicLimiter {
public:
    explicit MusicLimiter(int rate);  // frames a second

    void Apply(float* stereo, int frames);
    // A new tune, nothing of the last one's gain. Given its loudness as its
    // opening shows it (LoudnessOfOpening), it opens at the level it keeps;
    // else that is learnt from its own first notes, neither blaring while it
    // is followed up from silence nor turned down for the last tune.
    void Reset(float loudness = 0);

private:
    float releasePerFrame_;  // the gain's recovery, a factor a frame
    float rise_, fall_;      // the loudness's pace to a louder and a quieter block
    float gain_ = 1;
    float loudness_ = 0;  // mean square, followed slowly
    int heard_ = 0;       // blocks since the tune's first sound

    friend float LoudnessOfOpening(std::vector<float> stereo, int rate);
};

// The loudness the limiter holds once a tune has played on, as the tune's
// first seconds (from its start) show it: their plain mean, so a loud first
// beat counts no more than its share, then followed over them as the limiter
// follows (twice), since the follower leans to the louder blocks.
float LoudnessOfOpening(std::vector<float> stereo, int rate);

}  // namespace platform
