// The picture stretched into the window with linear filtering, as the
// players have always seen it, written straight into the window's surface.
// The weights are worked out once for one pair of sizes, and a changed part
// of the picture redraws only the window rows and columns it reaches,
// written past the cache (the display server reads them, we never do).
// Equal picture rows (half or more, in a fight) are stretched once: a window
// row between two equal rows is that row's stretch, and a row equal to the
// one above takes the stretch made of that one.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class LinearStretch {
public:
    struct Rows {  // [first, last) of the target's rows, or of its columns
        int first = 0, last = 0;
    };

    // The processor's instructions the rows are worked with; every one
    // gives the same picture. The best the processor has is taken.
    enum class Path { kPlain, kSse2, kAvx2 };
    static bool Runs(Path path);  // on this processor, in this build
    bool Use(Path path);          // false, keeping the one in use, where it does not run

    LinearStretch();

    // For pictures of sourceWidth x sourceHeight into targets of
    // targetWidth x targetHeight; false when a size is not positive.
    bool Prepare(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

    // The target rows that read any of the source rows [top, bottom), and
    // the target columns that read any of the source columns [left, right).
    Rows RowsReading(int top, int bottom) const { return Reading(rows_, top, bottom); }
    Rows ColumnsReading(int left, int right) const { return Reading(columns_, left, right); }

    // Writes the target rows [rows.first, rows.last) from 32-bit pixels
    // (rows `pitch` bytes apart), in the target columns `columns` (and a few
    // before them); `target` is the target's top left pixel.
    void Run(const void* source, int sourcePitch, void* target, int targetPitch, Rows rows,
             Rows columns = {0, 1 << 30});

    // Eight target pixels whose pairs all lie in the eight source pixels from
    // `base` (-1: they do not): each one's two there, and the pairs' halved
    // weights in the order the wide path takes them. A pixel read alone (a
    // weight of 0 or 256) is its pixel twice, at half weight each.
    struct Near {
        int base = -1;
        std::int32_t left[8] = {};
        std::int32_t right[8] = {};
        std::uint8_t halves[64] = {};
    };

    struct Tap {  // a target pixel reads `first` and the one after it, `weight` / 256 of the latter (0 to 256)
        int first;
        std::uint32_t weight;
    };

private:
    static std::vector<Tap> Taps(int source, int target);
    static Rows Reading(const std::vector<Tap>& taps, int top, int bottom);
    const std::uint32_t* Across(const void* source, int sourcePitch, int y);
    bool SameAsAbove(const void* source, int sourcePitch, int y);  // source row y and y - 1, this run

    Path path_ = Path::kPlain;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    std::vector<Tap> columns_, rows_;
    std::vector<std::uint16_t> pairWeights_;  // per column: 256 - weight four times, then weight four times
    std::vector<Near> near_;                  // per eight columns
    std::vector<std::uint8_t> pairHalves_;    // per column: 128 - weight / 2, then weight / 2, four times
    std::vector<std::uint32_t> across_[2];    // two source rows stretched across
    int acrossRow_[2] = {-1, -1};
    int latest_ = 0;                        // the one read last
    std::vector<std::uint32_t> mixed_;      // a target row mixed from two
    std::size_t from_ = 0, to_ = 0;         // the target columns this run writes
    std::vector<std::int8_t> sameAsAbove_;  // per source row: 1, 0, or -1 not yet compared this run
};

}  // namespace platform
