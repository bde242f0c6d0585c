// The lock file beside a file: put there by a link, which fails where a
// file has the name, on network and FUSE mounts across machines too; taken
// over by a claim, a link too.
#include "LockFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// A lock file or a copy this old was left by a game that was killed or lost its
// mount: storing a run takes a small part of it even on a slow network.
constexpr std::time_t kLeftOverSeconds = 60;

bool LeftOver(std::time_t changed, std::time_t folderNow) { return folderNow - changed > kLeftOverSeconds; }

std::time_t FolderNow(const std::string& file, const FolderCalls& calls) {
    std::string scratch = file + "." + std::string(kLockClaimTag) + "XXXXXX";
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0) return std::time(nullptr);
    struct stat made;
    const bool read = calls.lstat(scratch.c_str(), &made) == 0;
    ::close(fd);
    ::unlink(scratch.c_str());
    return read ? made.st_mtime : std::time(nullptr);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

namespace {

// A lock file names its holder, so that one whose game has ended is seen: "Torvane <PID> <host> <boot> <PID
// namespace>". A PID tells a game only within its namespace and boot; a line
// that names less (an older game's) is judged by its age alone.
constexpr std::string_view kHolderTag = "Torvane ";
constexpr std::size_t kLineLimit = 512;

// A fact of this game's, or "-" where it cannot be read (never anyone's own).
std::string Fact(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text.empty() ? "-" : text;
}
std::string HostName() {
    char host[256] = {};
    return Fact(::gethostname(host, sizeof host - 1) == 0 ? host : "");
}
std::string BootId() {
    char boot[64] = {};
    const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t got = ::read(fd, boot, sizeof boot - 1);
        ::close(fd);
    }
    return Fact(boot);
}
std::string PidSpace() {
    char space[64] = {};
    const ssize_t got = ::readlink("/proc/self/ns/pid", space, sizeof space - 1);
    return Fact(got > 0 ? std::string(space, static_cast<std::size_t>(got)) : "");
}

std::string HolderLine() {
    return std::string(kHolderTag) + std::to_string(::getpid()) + " " + HostName() + " " + BootId() + " " + PidSpace() +
           "\n";
}

// Whether a holder line (or what was read of it) is ours, and its holder a
// game of this boot and PID namespace that has ended.
bool IsHolderLine(std::string_view line) { return line.empty() || line.starts_with(kHolderTag); }
bool HolderGone(std::string_view line) {
    const std::size_t end = line.find('\n');
    if (!line.starts_with(kHolderTag) || end == std::string_view::npos) return false;
    line = line.substr(kHolderTag.size(), end - kHolderTag.size());
    std::string_view fields[4];
    for (std::string_view& field : fields) {
        const std::size_t space = line.find(' ');
        field = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    const std::string_view pidText = fields[0];
    if (!line.empty() || pidText.empty() || pidText.size() > 9 ||
        !std::all_of(pidText.begin(), pidText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::string own[] = {HostName(), BootId(), PidSpace()};
    for (int i = 0; i < 3; ++i)
        if (own[i] == "-" || fields[i + 1] != own[i]) return false;
    const long pid = std::strtol(std::string(pidText).c_str(), nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string LineAt(const std::string& name) {
    char text[kLineLimit];
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const ssize_t got = fd >= 0 ? ::read(fd, text, sizeof text) : -1;
    if (fd >= 0) ::close(fd);
    return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
}

// This game's line in a file of its own, `own` (a template, then its name).
bool MakeLine(std::string& own) {
    const int fd = ::mkostemp(own.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const std::string line = HolderLine();
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAllAt(fd, 0, line.data(), line.size());
    const int error = errno;
    ::close(fd);
    if (!written) ::unlink(own.c_str());
    errno = error;
    return written;
}

// Puts the line in `own` at `name` by a link, which fails where a file has
// the name; where the file system has no links (`links` goes false) it is
// written in place. 0, or the error (EEXIST: there is one).
int Place(const std::string& own, const std::string& name, const FolderCalls& calls, bool& links) {
    if (calls.link(own.c_str(), name.c_str()) == 0) return 0;
    links = errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS;
    if (links) return errno;
    // One killed before its line is written is judged by its age.
    const int made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made < 0) return errno;
    const std::string line = HolderLine();
    const bool written = WriteAllAt(made, 0, line.data(), line.size());
    ::close(made);
    if (written) return 0;
    ::unlink(name.c_str());
    return EIO;
}

// What is found at a lock's name, opened only when it is a regular file: a
// FIFO or a device could block or answer.
struct Found {
    enum { Gone, NotOurs, Judged } what;
    struct stat info;
    bool readable;
    std::string line;
};
Found Look(const std::string& name, const FolderCalls& calls) {
    Found found{Found::Judged, {}, false, {}};
    if (calls.lstat(name.c_str(), &found.info) != 0) {
        found.what = errno == ENOENT ? Found::Gone : Found::Judged;
        if (found.what == Found::Judged) found.info.st_mtime = std::numeric_limits<std::time_t>::max();  // young
        return found;
    }
    if (S_ISLNK(found.info.st_mode)) return {Found::NotOurs, found.info, false, {}};
    if (!S_ISREG(found.info.st_mode)) return found;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) found.what = Found::Gone;
        return found;  // unreadable: judged by its age
    }
    char text[kLineLimit];
    const ssize_t got =
        calls.fstat(fd, &found.info) == 0 && S_ISREG(found.info.st_mode) ? ::read(fd, text, sizeof text) : -1;
    ::close(fd);
    found.readable = got >= 0;
    if (found.readable) found.line.assign(text, static_cast<std::size_t>(got));
    if (found.readable && !IsHolderLine(found.line)) found.what = Found::NotOurs;
    return found;
}

// Whether two looks found the very same lock: its kind, its change time to
// the nanosecond and its line. Never its inode number, which a lock placed
// meanwhile usually takes over from one just removed.
bool SameLock(const Found& a, const Found& b) {
    return a.what == b.what && (a.info.st_mode & S_IFMT) == (b.info.st_mode & S_IFMT) &&
           a.info.st_mtim.tv_sec == b.info.st_mtim.tv_sec && a.info.st_mtim.tv_nsec == b.info.st_mtim.tv_nsec &&
           a.readable == b.readable && a.line == b.line;
}

enum class TakeOver { Taken, Gone, Held, NoLink };

// Six letters and digits told by a lock's line and change time: the name of
// the claim on it, the same for every game that judged that very lock left.
std::string ClaimTag(const Found& judged) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    const std::string told = judged.line + " " + std::to_string(judged.info.st_mtim.tv_sec) + " " +
                             std::to_string(judged.info.st_mtim.tv_nsec);
    for (const char c : told) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string tag;
    for (int i = 0; i < 6; ++i, hash /= kDigits.size()) tag += kDigits[hash % kDigits.size()];
    return tag;
}

// Takes over the lock judged left, `judged` at `name`, for this game's line in
// `own`. Of the games that judged it, the one whose link of the name to the
// claim on it is made first takes it, once what it linked is the very lock
// judged (a live lock placed meanwhile is left alone); its line then replaces
// the lock in one step, so that the name never stands empty for a third game.
TakeOver ClaimFor(const std::string& file, const std::string& own, const std::string& name, const Found& judged,
                  const FolderCalls& calls) {
    const std::string claim = file + "." + std::string(kLockClaimTag) + ClaimTag(judged);
    if (calls.link(name.c_str(), claim.c_str()) != 0) {
        const int error = errno;
        // No links here, or none to another player's file (protected hard links).
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) return TakeOver::NoLink;
        // Another game's claim; or one a game killed meanwhile left, removed
        // once old. Its link changed the lock's change time, never its age.
        struct stat left;
        if (error == EEXIST && calls.lstat(claim.c_str(), &left) == 0 &&
            LeftOver(left.st_ctime, FolderNow(file, calls)))
            ::unlink(claim.c_str());
        return error == ENOENT ? TakeOver::Gone : TakeOver::Held;
    }
    const bool judgedOne = SameLock(Look(claim, calls), judged);
    const bool taken = judgedOne && ::rename(own.c_str(), name.c_str()) == 0;
    ::unlink(claim.c_str());
    return taken ? TakeOver::Taken : TakeOver::Held;
}

// Where no link can be made (some FUSE mounts, another player's lock): the lock is moved
// aside over `own` and a lock placed meanwhile put back by a rename that never
// replaces. A third game that places its own in that moment keeps it, and the
// other holder finds its line gone before it stores.
TakeOver MoveAsideFor(const std::string& own, const std::string& name, const Found& judged, const FolderCalls& calls) {
    if (::rename(name.c_str(), own.c_str()) != 0) {
        const int error = errno;
        ::unlink(own.c_str());
        return error == ENOENT ? TakeOver::Gone : TakeOver::Held;
    }
    if (SameLock(Look(own, calls), judged)) {
        ::unlink(own.c_str());
        return TakeOver::Gone;
    }
    // A link where the file system has no rename that never replaces.
    if (::renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0 && errno != EEXIST) {
        [[maybe_unused]] const int linked = calls.link(own.c_str(), name.c_str());
    }
    ::unlink(own.c_str());
    return TakeOver::Held;
}

}  // namespace

bool WriteAllAt(int fd, std::size_t offset, const void* bytes, std::size_t size) {
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n =
            ::pwrite(fd, static_cast<const char*>(bytes) + put, size - put, static_cast<off_t>(offset + put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    return true;
}

LockFile TakeLockFile(const std::string& file, const FolderCalls& calls) {
    const std::string name = file + std::string(kLockSuffix);
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string own = file + "." + std::string(kLockLineTag) + "XXXXXX";
        const bool made = MakeLine(own);
        bool linksHere = true;
        const int error = made ? Place(own, name, calls, linksHere) : errno;
        if (made && error == 0) {
            ::unlink(own.c_str());
            return LockFile::Taken;
        }
        const auto drop = [&] {
            if (made) ::unlink(own.c_str());
        };
        const Found found = Look(name, calls);
        if (found.what == Found::Gone && error == EEXIST) {  // let go of meanwhile
            drop();
            continue;
        }
        if (found.what != Found::Judged) {
            drop();
            return LockFile::Refused;
        }
        struct stat clock;
        const std::time_t now = made && calls.lstat(own.c_str(), &clock) == 0 ? clock.st_mtime : std::time(nullptr);
        const bool left = LeftOver(found.info.st_mtime, now) || (found.readable && HolderGone(found.line));
        if (!left || !made) {
            drop();
            // Left but in a folder that takes no new file: passed over, as one not ours.
            return left ? LockFile::Refused : LockFile::Held;
        }
        if (S_ISDIR(found.info.st_mode)) {
            drop();
            // rmdir removes only an empty folder, never a lock another game made meanwhile.
            if (::rmdir(name.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) continue;
            return LockFile::Refused;
        }
        TakeOver taken = linksHere ? ClaimFor(file, own, name, found, calls) : TakeOver::NoLink;
        if (taken == TakeOver::NoLink) taken = MoveAsideFor(own, name, found, calls);
        drop();
        if (taken == TakeOver::Taken) return LockFile::Taken;
        if (taken == TakeOver::Held) return LockFile::Held;
    }
    return LockFile::Held;
}

bool HoldsLockFile(const std::string& file) { return LineAt(file + std::string(kLockSuffix)) == HolderLine(); }

void LetGoOfLockFile(const std::string& file) {
    // Unless another game took it over meanwhile as left: theirs stays.
    if (HoldsLockFile(file)) ::unlink((file + std::string(kLockSuffix)).c_str());
}

}  // namespace platform
