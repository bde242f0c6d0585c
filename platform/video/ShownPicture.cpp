#include "ShownPicture.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORNTAK_SHOWN_AVX2 1
#endif

namespace platform {
namespace {

// The differing part of a row, empty where none differs; a run of pixels
// compared at once up to the first difference from each end.
ShownPicture::Columns Differing(const std::uint32_t* was, const std::uint32_t* is, int width) {
    constexpr int kRun = 16;
    ShownPicture::Columns part{0, width};
    while (part.left + kRun <= width && std::memcmp(was + part.left, is + part.left, kRun * 4) == 0) part.left += kRun;
    while (part.left < width && was[part.left] == is[part.left]) ++part.left;
    if (part.left == width) return {};
    while (part.right - kRun > part.left && std::memcmp(was + part.right - kRun, is + part.right - kRun, kRun * 4) == 0)
        part.right -= kRun;
    while (was[part.right - 1] == is[part.right - 1]) --part.right;
    return part;
}

#if defined(VORNTAK_SHOWN_AVX2)
__attribute__((target("avx2"))) inline bool Equal32(const std::uint32_t* a, const std::uint32_t* b) {
    const auto* x = reinterpret_cast<const __m256i*>(a);
    const auto* y = reinterpret_cast<const __m256i*>(b);
    const __m256i low = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(x), _mm256_loadu_si256(y)),
                                         _mm256_cmpeq_epi32(_mm256_loadu_si256(x + 1), _mm256_loadu_si256(y + 1)));
    const __m256i high = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(x + 2), _mm256_loadu_si256(y + 2)),
                                          _mm256_cmpeq_epi32(_mm256_loadu_si256(x + 3), _mm256_loadu_si256(y + 3)));
    return _mm256_movemask_epi8(_mm256_and_si256(low, high)) == -1;
}

// The same, 32 pixels compared in a few instructions rather than a call.
__attribute__((target("avx2"))) ShownPicture::Columns DifferingAvx2(const std::uint32_t* was, const std::uint32_t* is,
                                                                    int width) {
    constexpr int kRun = 32;
    ShownPicture::Columns part{0, width};
    while (part.left + kRun <= width && Equal32(was + part.left, is + part.left)) part.left += kRun;
    while (part.left < width && was[part.left] == is[part.left]) ++part.left;
    if (part.left == width) return {};
    while (part.right - kRun > part.left && Equal32(was + part.right - kRun, is + part.right - kRun))
        part.right -= kRun;
    while (was[part.right - 1] == is[part.right - 1]) --part.right;
    return part;
}
#endif

}  // namespace

bool ShownPicture::Wide() {
#if defined(VORNTAK_SHOWN_AVX2)
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs;
#else
    return false;
#endif
}

ShownPicture::Columns ShownPicture::DifferingPart(const std::uint32_t* was, const std::uint32_t* is, int width,
                                                  bool wide) {
#if defined(VORNTAK_SHOWN_AVX2)
    if (wide) return DifferingAvx2(was, is, width);
#endif
    (void)wide;
    return Differing(was, is, width);
}

ShownPicture::Rows ShownPicture::Update(const void* pixels, int pitch, int width, int height) {
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    auto row = [&](int y) { return bytes + static_cast<std::size_t>(y) * pitch; };
    auto shownRow = [&](int y) { return shown_.data() + static_cast<std::size_t>(y) * width; };
    auto same = [&](int y) { return std::memcmp(shownRow(y), row(y), rowBytes) == 0; };

    const bool wide = Wide();
    auto columns = [&](int y) {
        return DifferingPart(shownRow(y), reinterpret_cast<const std::uint32_t*>(row(y)), width, wide);
    };

    Rows changed{0, height};
    if (width == width_ && height == rows_) {
        while (changed.top < height && same(changed.top)) ++changed.top;
        std::fill(changed_.begin(), changed_.end(), Columns{});
        if (changed.top == height) return {};
        while (same(changed.bottom - 1)) --changed.bottom;
        for (int y = changed.top; y < changed.bottom; ++y) changed_[static_cast<std::size_t>(y)] = columns(y);
    } else {
        shown_.resize(static_cast<std::size_t>(width) * height);
        changed_.assign(static_cast<std::size_t>(height), Columns{0, width});
        width_ = width;
        rows_ = height;
    }
    for (int y = changed.top; y < changed.bottom; ++y) {
        const Columns part = ChangedColumns(y);
        std::memcpy(shownRow(y) + part.left, row(y) + static_cast<std::size_t>(part.left) * sizeof(std::uint32_t),
                    static_cast<std::size_t>(part.right - part.left) * sizeof(std::uint32_t));
    }
    return changed;
}

}  // namespace platform
