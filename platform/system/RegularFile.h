// Regular files opened and read without ever waiting on something that only
// looks like one: a FIFO, a device or a socket put where a file should be.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// `path` opened with `flags` (O_NONBLOCK, O_CLOEXEC and O_NOCTTY always
// added), kept only when it is a regular file on the descriptor; `info` is
// what the descriptor is. A name that is not a regular file is not opened at
// all, unless `flags` may create it. -1 otherwise, errno saying why: EINVAL
// for something other than a regular file.
int OpenRegularFile(const std::string& path, int flags, struct stat& info, mode_t mode = 0666);

// `fd` (any descriptor, or -1) kept when it is a regular file, else closed; as above.
int KeepRegularFile(int fd, struct stat& info);

// Reads `fd` from where it stands into `bytes` until `size` bytes, its end or
// a failed read (`failed` then set); the count read.
std::size_t ReadUpTo(int fd, void* bytes, std::size_t size, bool& failed);

// At most `maxBytes` of `fd` from where it stands, read once: false when it
// holds more, or a read fails.
bool ReadBounded(int fd, std::size_t maxBytes, std::string& text);

}  // namespace platform
