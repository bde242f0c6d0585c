// Our own reader of a disc image's sheet: tracks numbered 1 .. n in order,
// over one data file or several, each file's INDEX times counted from its own
// start. Whatever it cannot place makes the sheet no disc, with a line saying
// why, so nothing odd in a sheet ever reaches a read.
#pragma once

#include "DiscSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CueSheet {
    static constexpr std::size_t kMaxBytes =
        64 * 1024;  // 99 tracks with every remark a player would write fit with room to spare
    // A file a track, and one more for each pregap ripped apart from its track.
    static constexpr int kMaxFiles = 2 * DiscToc::kMaxTracks;

    enum class Kind { Binary, Motorola, Sound };  // Sound: decoded, whatever its type word says
    struct File {
        std::string name;  // as the sheet names it
        Kind kind = Kind::Binary;
        int track = 0;               // the first track with an index in it
        std::int32_t lastIndex = 0;  // the latest INDEX time in it, in sectors
        int lastTrack = 0;           // whose index that is
    };
    // Where the file's bytes go on in another block size: at each track's run, and at each file's start.
    struct Mark {
        int file = 0;
        std::int32_t at = 0;      // sectors from the file's start
        std::int64_t byte = 0;    // bytes from the file's start (of 16-bit stereo, for a sound file)
        int track = 0;            // whose block the bytes from here have
        std::int32_t sector = 0;  // on the disc, once laid
    };
    struct Place {
        int file = 0;
        std::int32_t at = -1;  // -1: not given
    };

    DiscToc toc;                                       // once laid
    std::array<int, DiscToc::kMaxTracks + 2> block{};  // bytes a sector of the track has in its file
    std::array<Place, DiscToc::kMaxTracks + 2> runAt{}, index1At{};
    std::vector<File> files;
    std::vector<Mark> marks;              // in the disc's order
    std::vector<std::int32_t> fileStart;  // each file's first sector on the disc, once laid

    // Lays the files end to end, each `bytes[f]` long (a sound file's as
    // 16-bit stereo); false, saying why, when a file ends before the sound of
    // a track in it.
    bool Lay(const std::vector<std::int64_t>& bytes, std::string& why);
    // Bytes a sector has from a mark on: its track's, or a sound file's 2,352 whatever the track.
    int Block(const Mark& mark) const { return files[mark.file].kind == Kind::Sound ? 2352 : block[mark.track]; }
    // Where a sector of the disc lies: its file (-1: in none) and the byte there.
    int FileOf(std::int32_t sector, std::int64_t& byte) const;
};

// False unless `text` is a sheet the game plays; `why` then says why.
bool ParseCueSheet(std::string_view text, CueSheet& sheet, std::string& why);

}  // namespace platform
