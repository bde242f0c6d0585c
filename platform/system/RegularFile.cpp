#include "RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int KeepRegularFile(int fd, struct stat& info) {
    if (fd < 0) return -1;
    struct stat now {};
    const int error = ::fstat(fd, &now) != 0 ? errno : S_ISREG(now.st_mode) ? 0 : EINVAL;
    if (error == 0) {
        info = now;
        return fd;
    }
    ::close(fd);
    errno = error;
    return -1;
}

int OpenRegularFile(const std::string& path, int flags, struct stat& info, mode_t mode) {
    info = {};
    // The name is looked at first, so that opening never touches a device;
    // the descriptor is checked again, as the name may be something else by then.
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            errno = EINVAL;
            return -1;
        }
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        return -1;
    }
    return KeepRegularFile(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode), info);
}

std::size_t ReadUpTo(int fd, void* bytes, std::size_t size, bool& failed) {
    std::size_t got = 0;
    failed = false;
    while (got < size) {
        const ssize_t n = ::read(fd, static_cast<char*>(bytes) + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        failed = n < 0;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool ReadBounded(int fd, std::size_t maxBytes, std::string& text) {
    text.resize(maxBytes + 1);
    bool failed = false;
    text.resize(ReadUpTo(fd, text.data(), text.size(), failed));
    return !failed && text.size() <= maxBytes;
}

}  // namespace platform
