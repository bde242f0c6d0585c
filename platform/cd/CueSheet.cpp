#include "CueSheet.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

constexpr int kMaxLines = 2000;
constexpr std::size_t kMaxLineBytes = 512;
constexpr std::int64_t kMaxSectors = std::int64_t(1) << 30;  // far past any disc, well inside a sector number

struct TrackType {
    std::string_view name;
    int block;
    bool audio;
};
constexpr TrackType kTrackTypes[] = {
    {"AUDIO", 2352, true},       {"MODE1/2048", 2048, false}, {"MODE1/2352", 2352, false}, {"MODE2/2048", 2048, false},
    {"MODE2/2324", 2324, false}, {"MODE2/2336", 2336, false}, {"MODE2/2352", 2352, false},
};

// Words that tell about the disc and place nothing on it.
constexpr std::string_view kRemarks[] = {"REM",      "CATALOG",  "CDTEXTFILE", "TITLE",     "PERFORMER", "SONGWRITER",
                                         "COMPOSER", "ARRANGER", "MESSAGE",    "ISRC",      "FLAGS",     "DISC_ID",
                                         "GENRE",    "UPC_EAN",  "SIZE_INFO",  "TOC_INFO1", "TOC_INFO2"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool Same(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    return true;
}

std::string_view Word(std::string_view line, std::size_t& at) {
    while (at < line.size() && IsSpace(line[at])) ++at;
    const std::size_t from = at;
    while (at < line.size() && !IsSpace(line[at])) ++at;
    return line.substr(from, at - from);
}

bool Number(std::string_view digits, std::size_t most, int& value) {
    if (digits.empty() || digits.size() > most) return false;
    value = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + (digit - '0');
    }
    return true;
}

// mm:ss:ff, in sectors.
bool Time(std::string_view word, std::int32_t& sector) {
    const std::size_t first = word.find(':'),
                      second = first == std::string_view::npos ? first : word.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    int minutes = 0, seconds = 0, frames = 0;
    if (!Number(word.substr(0, first), 3, minutes) || !Number(word.substr(first + 1, second - first - 1), 2, seconds) ||
        !Number(word.substr(second + 1), 2, frames) || seconds >= 60 || frames >= 75)
        return false;
    sector = (minutes * 60 + seconds) * 75 + frames;
    return true;
}

// FILE's name, quoted or one word, then its type; nothing after.
bool FileLine(std::string_view line, std::size_t at, CueSheet::File& file) {
    while (at < line.size() && IsSpace(line[at])) ++at;
    if (at < line.size() && line[at] == '"') {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string_view::npos) return false;
        file.name = std::string(line.substr(at + 1, end - at - 1));
        at = end + 1;
        if (at < line.size() && !IsSpace(line[at])) return false;
    } else {
        file.name = std::string(Word(line, at));
    }
    const std::string_view type = Word(line, at);
    file.kind = Same(type, "MOTOROLA") ? CueSheet::Kind::Motorola
                : Same(type, "BINARY") ? CueSheet::Kind::Binary
                                       : CueSheet::Kind::Sound;  // WAVE, MP3, AIFF, FLAC...: whatever the file holds
    return !file.name.empty() && !type.empty() && Word(line, at).empty();
}

// The track being read.
struct Track {
    CueSheet::Place index0, index1;
};

bool Refuse(std::string& why, int line, const std::string& text) {
    why = "line " + std::to_string(line) + ": " + text;
    return false;
}

// The track just read, placed after the one before it.
bool Place(CueSheet& sheet, int track, const Track& read, std::string& why) {
    if (read.index1.at < 0) {
        why = "track " + std::to_string(track) + " has no INDEX 01";
        return false;
    }
    sheet.index1At[track] = read.index1;
    sheet.runAt[track] = read.index0.at >= 0 ? read.index0 : read.index1;
    return true;
}

// Where each mark lies in its file: a file's first from its own start, the
// next after the run before it in that run's block size.
void MarkBytes(CueSheet& sheet) {
    for (std::size_t m = 0; m < sheet.marks.size(); ++m) {
        CueSheet::Mark& mark = sheet.marks[m];
        const CueSheet::Mark* before = m > 0 && sheet.marks[m - 1].file == mark.file ? &sheet.marks[m - 1] : nullptr;
        mark.byte = before ? before->byte + std::int64_t(mark.at - before->at) * sheet.Block(*before)
                           : std::int64_t(mark.at) * sheet.Block(mark);
    }
}

}  // namespace

bool CueSheet::Lay(const std::vector<std::int64_t>& bytes, std::string& why) {
    fileStart.assign(files.size(), 0);
    std::int64_t start = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        fileStart[f] = static_cast<std::int32_t>(start);
        const Mark* last = nullptr;
        for (const Mark& mark : marks)
            if (mark.file == int(f)) last = &mark;
        // A sound file's last sector may be short: the rest is silence. A data file's is not heard.
        const int size = Block(*last);
        const std::int64_t past = bytes[f] - last->byte + (files[f].kind == Kind::Sound ? size - 1 : 0);
        const std::int64_t length = past < 0 ? 0 : last->at + past / size;
        if (length <= files[f].lastIndex) {
            why = files[f].name + " ends before track " + std::to_string(files[f].lastTrack) + "'s sound";
            return false;
        }
        start += length;
        if (start > kMaxSectors) {
            why = "the disc is longer than any disc";
            return false;
        }
    }
    for (Mark& mark : marks) mark.sector = fileStart[mark.file] + mark.at;
    for (int track = 1; track <= toc.count; ++track) {
        toc.run[track] = fileStart[runAt[track].file] + runAt[track].at;
        toc.index1[track] = fileStart[index1At[track].file] + index1At[track].at;
    }
    toc.leadOut = static_cast<std::int32_t>(start);
    return true;
}

int CueSheet::FileOf(std::int32_t sector, std::int64_t& byte) const {
    if (sector < 0 || sector >= toc.leadOut || marks.empty()) return -1;
    const auto after = std::upper_bound(marks.begin(), marks.end(), sector,
                                        [](std::int32_t at, const Mark& mark) { return at < mark.sector; });
    const Mark& mark = *(after - 1);  // the first mark is the first file's start, sector 0
    byte = mark.byte + std::int64_t(sector - mark.sector) * Block(mark);
    return mark.file;
}

bool ParseCueSheet(std::string_view text, CueSheet& sheet, std::string& why) {
    sheet = {};
    why.clear();
    if (text.size() > CueSheet::kMaxBytes) return why = "the sheet is over 64 KiB", false;
    if (text.find('\0') != std::string_view::npos) return why = "the sheet is not text", false;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 mark some rippers write
    int tracks = 0, lines = 0;
    Track track;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (++lines > kMaxLines) return why = "the sheet is over 2000 lines", false;
        if (line.size() > kMaxLineBytes) return Refuse(why, lines, "over 512 bytes");

        std::size_t at = 0;
        const std::string_view keyword = Word(line, at);
        int number = 0;
        std::int32_t sector = 0;
        if (keyword.empty()) continue;
        if (Same(keyword, "FILE")) {
            if (!sheet.files.empty() && sheet.files.back().track == 0)
                return Refuse(why, lines, "no INDEX in " + sheet.files.back().name);
            if (int(sheet.files.size()) == CueSheet::kMaxFiles) return Refuse(why, lines, "too many files");
            CueSheet::File file;
            if (!FileLine(line, at, file)) return Refuse(why, lines, "FILE needs a name and a type");
            sheet.files.push_back(std::move(file));
            sheet.marks.push_back({int(sheet.files.size()) - 1, 0, 0, tracks, 0});  // the track read goes on in it
        } else if (Same(keyword, "TRACK")) {
            if (sheet.files.empty()) return Refuse(why, lines, "TRACK before any FILE");
            if (tracks > 0 && !Place(sheet, tracks, track, why)) return false;
            if (!Number(Word(line, at), 3, number)) return Refuse(why, lines, "TRACK needs a number");
            if (number != tracks + 1) return Refuse(why, lines, "track " + std::to_string(number) + " is out of order");
            if (number > DiscToc::kMaxTracks) return Refuse(why, lines, "a disc holds at most 99 tracks");
            const std::string_view type = Word(line, at);
            const TrackType* found = nullptr;
            for (const TrackType& kind : kTrackTypes)
                if (Same(type, kind.name)) found = &kind;
            if (!found || !Word(line, at).empty()) return Refuse(why, lines, "unknown track type " + std::string(type));
            tracks = number;
            sheet.toc.audio[tracks] = found->audio;
            sheet.block[tracks] = found->block;
            if (sheet.marks.back().track == 0) sheet.marks.back().track = tracks;  // the first file's start
            track = {};
        } else if (Same(keyword, "INDEX")) {
            if (tracks == 0) return Refuse(why, lines, "INDEX before any TRACK");
            if (!Number(Word(line, at), 2, number) || !Time(Word(line, at), sector) || !Word(line, at).empty())
                return Refuse(why, lines, "INDEX needs a number and a time mm:ss:ff");
            const int file = int(sheet.files.size()) - 1;
            const CueSheet::Place here{file, sector};
            if (sheet.files[file].kind == CueSheet::Kind::Sound && !sheet.toc.audio[tracks])
                return Refuse(why, lines, "a data track in a sound file");
            auto before = [&](const CueSheet::Place& place) {
                return place.at >= 0 && place.file == file && sector < place.at;
            };
            if (number == 0) {
                if (track.index1.at >= 0) return Refuse(why, lines, "INDEX 00 after INDEX 01");
                if (track.index0.at >= 0) return Refuse(why, lines, "two INDEX 00");
                track.index0 = here;
            } else if (number == 1) {
                if (track.index1.at >= 0) return Refuse(why, lines, "two INDEX 01");
                if (before(track.index0)) return Refuse(why, lines, "INDEX 01 before INDEX 00");
                track.index1 = here;
            } else if (track.index1.at < 0 || before(track.index1)) {
                // Later indexes only mark places within the sound.
                return Refuse(why, lines, "INDEX " + std::to_string(number) + " before INDEX 01");
            }
            if (number <= 1 && (number == 0 || track.index0.at < 0)) {  // the track's run begins here
                const CueSheet::Place& previous = sheet.index1At[tracks - 1];
                if (tracks > 1 && previous.file == file && sector <= previous.at)
                    return Refuse(why, lines,
                                  "track " + std::to_string(tracks) + " begins within track " +
                                      std::to_string(tracks - 1) + "'s first sector");
                CueSheet::Mark& last = sheet.marks.back();
                if (last.file == file && last.at == sector)
                    last.track = tracks;
                else
                    sheet.marks.push_back({file, sector, 0, tracks, 0});
            }
            CueSheet::File& held = sheet.files[file];
            if (held.track == 0) held.track = tracks;
            if (sector >= held.lastIndex) {
                held.lastIndex = sector;
                held.lastTrack = tracks;
            }
        } else if (Same(keyword, "PREGAP") || Same(keyword, "POSTGAP")) {
            // Silence the data file does not hold: counted in no position, as
            // the players of images have always done.
            if (tracks == 0 || !Time(Word(line, at), sector) || !Word(line, at).empty())
                return Refuse(why, lines, std::string(keyword) + " needs a track and a time mm:ss:ff");
            if (Same(keyword, "PREGAP") && (track.index0.at >= 0 || track.index1.at >= 0))
                return Refuse(why, lines, "PREGAP after an INDEX");
            if (Same(keyword, "POSTGAP") && track.index1.at < 0) return Refuse(why, lines, "POSTGAP before INDEX 01");
        } else {
            bool remark = false;
            for (std::string_view known : kRemarks) remark = remark || Same(keyword, known);
            if (!remark) return Refuse(why, lines, "unknown word " + std::string(keyword));
        }
    }
    if (tracks == 0) return why = "no TRACK", false;
    if (sheet.files.back().track == 0) return why = "no INDEX in " + sheet.files.back().name, false;
    if (!Place(sheet, tracks, track, why)) return false;
    sheet.toc.count = tracks;
    MarkBytes(sheet);
    return true;
}

}  // namespace platform
