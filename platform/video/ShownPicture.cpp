#include "ShownPicture.h"

#include <algorithm>
#include <cstring>

namespace platform {

ShownPicture::Rows ShownPicture::Update(const void* pixels, int pitch, int width, int height) {
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    auto row = [&](int y) { return bytes + static_cast<std::size_t>(y) * pitch; };
    auto shownRow = [&](int y) { return shown_.data() + static_cast<std::size_t>(y) * width; };
    auto same = [&](int y) { return std::memcmp(shownRow(y), row(y), rowBytes) == 0; };

    // The differing part of row y, empty where none differs; sixteen pixels
    // compared at once up to the first difference from each end.
    auto columns = [&](int y) {
        constexpr int kRun = 16;
        const std::uint32_t* was = shownRow(y);
        const auto* is = reinterpret_cast<const std::uint32_t*>(row(y));
        Columns part{0, width};
        while (part.left + kRun <= width && std::memcmp(was + part.left, is + part.left, kRun * 4) == 0)
            part.left += kRun;
        while (part.left < width && was[part.left] == is[part.left]) ++part.left;
        if (part.left == width) return Columns{};
        while (part.right - kRun > part.left &&
               std::memcmp(was + part.right - kRun, is + part.right - kRun, kRun * 4) == 0)
            part.right -= kRun;
        while (was[part.right - 1] == is[part.right - 1]) --part.right;
        return part;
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
