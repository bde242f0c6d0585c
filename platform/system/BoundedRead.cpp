#include "BoundedRead.h"

#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace platform {

bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (path.empty()) return false;
    struct stat info {};
    const int fd = OpenRegularFile(path, O_RDONLY, info);
    if (fd < 0) return false;
    bytes.resize(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), maxBytes));
    bool failed = false;
    bytes.resize(ReadUpTo(fd, bytes.data(), bytes.size(), failed));  // shrunk meanwhile: what was there
    ::close(fd);
    return true;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || name.empty() || name.front() == '/') return name;
    return (std::filesystem::path(directory) / name).string();
}

}  // namespace platform
