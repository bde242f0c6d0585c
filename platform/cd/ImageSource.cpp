#include "ImageSource.h"

#include "CueSheet.h"
#include "RegularFile.h"

#include <sndfile.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr int kSectorFrames = DiscSource::kSectorBytes / 4;
constexpr int kRate = 44100, kChannels = 2;

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsInLetters(std::string_view name, std::string_view end) {
    return name.size() >= end.size() && SameLetters(name.substr(name.size() - end.size()), end);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// `path` as it stands, or else the one entry of its folder that differs from it only in case.
bool Locate(std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) return true;
    const std::string folder = FolderOf(path), name = path.substr(folder.size());
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!entries) return false;
    int matches = 0;
    std::string found;
    while (const dirent* entry = ::readdir(entries))
        if (SameLetters(entry->d_name, name) && ++matches == 1) found = folder + entry->d_name;
    ::closedir(entries);
    if (matches == 1) path = found;
    return matches == 1;
}

// A file the sheet names, as a player's sheet names it: beside the sheet as
// named, in any case; a path written on Windows, or one that is not on this
// machine, by its last part beside the sheet.
bool FindFile(const std::string& folder, const std::string& named, std::string& path) {
    path = named.front() == '/' ? named : folder + named;
    if (Locate(path)) return true;
    const std::size_t last = named.find_last_of("/\\");
    if (last == std::string::npos || last + 1 == named.size()) return false;
    path = folder + named.substr(last + 1);
    return Locate(path);
}

const char* Reason(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EINVAL:
            return "not a regular file";
        case EACCES:
            return "not readable (permission)";
        default:
            return std::strerror(error);
    }
}

// A file held for the disc's life, and the check that its path still names it.
struct HeldFile {
    std::string path;
    int fd = -1;
    struct stat info {};

    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (fd >= 0) ::close(fd);
    }
    bool Open(std::string located) {
        path = std::move(located);
        fd = OpenRegularFile(path, O_RDONLY, info);
        return fd >= 0;
    }
    // Gone only when the path names no file, or another one: any other
    // failure of the check (EIO on a network mount) is no news, as every read
    // goes through the descriptor held.
    bool Named(PathCheck check) const {
        struct stat now {};
        if (check(path.c_str(), &now) != 0) return errno != ENOENT && errno != ENOTDIR;
        return now.st_dev == info.st_dev && now.st_ino == info.st_ino;
    }
};

// A sound file decoded through libsndfile, fed from the descriptor held.
class SoundFile {
public:
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    explicit SoundFile(int fd) : fd_(fd) {}
    ~SoundFile() {
        if (sound_) sf_close(sound_);
    }

    // False, saying why after the file's name, unless it is 44.1 kHz stereo of a known length.
    bool Open(std::string& why) {
        static SF_VIRTUAL_IO io{&Length, &Seek, &ReadBytes, &NoWrite, &Tell};
        SF_INFO info{};
        sound_ = sf_open_virtual(&io, SFM_READ, &info, this);
        if (!sound_) return why = " is no sound file the game reads", false;
        if (info.samplerate != kRate)
            return why = " is " + std::to_string(info.samplerate) + " Hz; only 44100 Hz plays", false;
        if (info.channels != kChannels)
            return why = " has " + std::to_string(info.channels) + (info.channels == 1 ? " channel" : " channels") +
                         "; only stereo plays",
                   false;
        if (info.frames <= 0 || info.frames >= (std::int64_t(1) << 40)) return why = " has no length", false;
        sf_command(sound_, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);  // floating-point samples at full scale
        good_ = info.frames;
        samples_.resize(std::size_t(kSectorFrames) * kChannels);
        return true;
    }
    std::int64_t Bytes() const { return good_ * kChannels * 2; }

    // One sector's frames from `frame`, little-endian; silence past the end,
    // and from a spot that will not decode on, as a scratch.
    void ReadSector(std::int64_t frame, std::uint8_t* bytes) {
        std::memset(bytes, 0, DiscSource::kSectorBytes);
        const std::int64_t wanted = std::min<std::int64_t>(kSectorFrames, good_ - frame);
        if (wanted <= 0 || frame < 0) return;
        if (next_ != frame && sf_seek(sound_, frame, SEEK_SET) != frame) {
            good_ = frame;
            return;
        }
        const sf_count_t got = std::max<sf_count_t>(0, sf_readf_short(sound_, samples_.data(), wanted));
        next_ = frame + got;
        if (got < wanted) good_ = next_;
        for (sf_count_t i = 0; i < got * kChannels; ++i) {
            const auto sample = static_cast<std::uint16_t>(samples_[i]);
            bytes[2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
        }
    }

private:
    static SoundFile& Of(void* self) { return *static_cast<SoundFile*>(self); }
    static sf_count_t Length(void* self) {
        struct stat info {};
        return ::fstat(Of(self).fd_, &info) == 0 ? info.st_size : 0;
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        SoundFile& file = Of(self);
        const sf_count_t from = whence == SEEK_CUR ? file.at_ : whence == SEEK_END ? Length(self) : 0;
        if (offset > 0 && from > INT64_MAX - offset) return -1;
        if (from + offset < 0) return -1;
        return file.at_ = from + offset;
    }
    static sf_count_t ReadBytes(void* bytes, sf_count_t count, void* self) {
        SoundFile& file = Of(self);
        sf_count_t got = 0;
        while (got < count) {
            const ssize_t n =
                ::pread(file.fd_, static_cast<char*>(bytes) + got, std::size_t(count - got), file.at_ + got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        file.at_ += got;
        return got;
    }
    static sf_count_t NoWrite(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return Of(self).at_; }

    int fd_;
    sf_count_t at_ = 0;  // where libsndfile reads next
    SNDFILE* sound_ = nullptr;
    std::int64_t good_ = 0;  // frames that decode
    std::int64_t next_ = 0;  // the decoder's frame
    std::vector<short> samples_;
};

struct ImageFile {
    HeldFile held;
    std::unique_ptr<SoundFile> sound;
    bool motorola = false;
};

class ImageSource final : public DiscSource {
public:
    explicit ImageSource(PathCheck check) : check_(check ? check : &::stat) {}

    // The sheet at `cue`; false, saying why, when it or a file it names is
    // not one the game plays. `named`: the sheet is what the player named.
    bool Open(const std::string& cue, bool named, std::string& why) {
        if (!sheet_.Open(cue)) return why = NameOf(cue) + ": " + Reason(errno), false;
        std::string text;
        if (!ReadBounded(sheet_.fd, CueSheet::kMaxBytes, text))
            return why = NameOf(cue) + (text.size() > CueSheet::kMaxBytes ? ": over 64 KiB" : ": unreadable"), false;
        CueSheet sheet;
        if (!ParseCueSheet(text, sheet, why)) {
            if (!EndsInLetters(cue, ".cue") && text.find('\0') != std::string::npos)
                return why = "no .cue of its name beside it", false;
            return why = (named ? "" : NameOf(cue) + ": ") + why, false;
        }

        const std::string folder = FolderOf(cue);
        std::vector<std::int64_t> bytes;
        for (const CueSheet::File& entry : sheet.files) {
            auto file = std::make_unique<ImageFile>();
            std::string path;
            const bool found = FindFile(folder, entry.name, path);
            // A lone data file may be the sheet's own name with .bin, whatever the sheet says.
            if (!found && sheet.files.size() == 1 && entry.kind != CueSheet::Kind::Sound) {
                const std::size_t dot = cue.rfind('.');
                path = (dot != std::string::npos && dot > folder.size() ? cue.substr(0, dot) : cue) + ".bin";
                if (!Locate(path)) return why = entry.name + ": no such file", false;
            } else if (!found) {
                return why = entry.name + ": no such file", false;
            }
            if (!file->held.Open(path)) return why = entry.name + ": " + Reason(errno), false;
            file->motorola = entry.kind == CueSheet::Kind::Motorola;
            if (entry.kind == CueSheet::Kind::Sound) {
                file->sound = std::make_unique<SoundFile>(file->held.fd);
                if (!file->sound->Open(why))
                    return why = "track " + std::to_string(entry.track) + ": " + entry.name + why, false;
                bytes.push_back(file->sound->Bytes());
            } else {
                bytes.push_back(file->held.info.st_size);
            }
            files_.push_back(std::move(file));
        }
        if (!sheet.Lay(bytes, why)) return false;
        layout_ = std::move(sheet);
        toc_ = layout_.toc;
        return true;
    }

    // A sector a data file does not hold to its end (cut short since) is silence.
    bool Read(std::int32_t first, int sectors, std::uint8_t* bytes) override {
        for (int n = 0; n < sectors; ++n) {
            std::uint8_t* sector = bytes + std::size_t(n) * kSectorBytes;
            std::int64_t at = 0;
            const int f = layout_.FileOf(first + n, at);
            if (f < 0 || !toc_.audio[toc_.TrackOf(first + n)]) {
                std::memset(sector, 0, kSectorBytes);
                continue;
            }
            ImageFile& file = *files_[f];
            if (file.sound) {
                file.sound->ReadSector(at / 4, sector);
                continue;
            }
            std::size_t got = 0;
            while (got < std::size_t(kSectorBytes)) {
                const ssize_t read =
                    ::pread(file.held.fd, sector + got, kSectorBytes - got, static_cast<off_t>(at + got));
                if (read < 0 && errno == EINTR) continue;
                if (read < 0) {
                    std::memset(sector + got, 0, std::size_t(sectors - n) * kSectorBytes - got);
                    return false;
                }
                if (read == 0) break;
                got += static_cast<std::size_t>(read);
            }
            std::memset(sector + got, 0, kSectorBytes - got);
            if (file.motorola)
                for (std::size_t i = 0; i + 1 < got; i += 2) std::swap(sector[i], sector[i + 1]);
        }
        return true;
    }

    // Removed, renamed or replaced by a rename: gone. Written over in place,
    // it plays what the file now holds.
    bool StillThere() override {
        if (!sheet_.Named(check_)) return false;
        for (const auto& file : files_)
            if (!file->held.Named(check_)) return false;
        return true;
    }

private:
    PathCheck check_;
    HeldFile sheet_;
    std::vector<std::unique_ptr<ImageFile>> files_;
    CueSheet layout_;
};

// The sheet `path` stands for: itself when a .cue, else the .cue of its
// name beside it in any case, else itself read as a sheet.
std::string SheetOf(const std::string& path) {
    if (EndsInLetters(path, ".cue")) return path;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < FolderOf(path).size()) return path;
    std::string cue = path.substr(0, dot) + ".cue";
    return Locate(cue) ? cue : path;
}

}  // namespace

std::unique_ptr<DiscSource> ReadImage(const std::string& path, std::string& why, PathCheck check) {
    why.clear();
    if (path.empty()) return why = "no image named", nullptr;
    auto image = std::make_unique<ImageSource>(check);
    const std::string sheet = SheetOf(path);
    if (!image->Open(sheet, sheet == path, why)) return nullptr;
    return image;
}

std::unique_ptr<DiscSource> OpenImage(const std::string& path) {
    std::string why;
    auto image = ReadImage(path, why);
    // The game falls back to its tunes without a word on the screen; a player asking why finds it here.
    if (!image) std::fprintf(stderr, "Torvane: CD image %s: %s\n", path.c_str(), why.c_str());
    return image;
}

}  // namespace platform
