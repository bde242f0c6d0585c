// The lock file beside a file, that holds it where the file system keeps no
// locks, and the ages by which what a killed game left is told.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Beside "<file>": the lock "<file>.lock"; its line in a file of its own
// before it takes the lock's name, "<file>.lock.new-" and six characters; a
// claim on a lock judged left, or a file that reads the folder's clock,
// "<file>.lock.old-" and six characters. What a killed game left of these is
// removed once old.
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kLockLineTag = "lock.new-";
constexpr std::string_view kLockClaimTag = "lock.old-";

// The calls the files make on a folder, as the system's. Tests put in ones
// that act as other file systems do: no locks, fstat by path, inode numbers
// reused, a clock behind, no links.
struct FolderCalls {
    int (*flock)(int fd, int operation) = ::flock;
    int (*fstat)(int fd, struct stat* info) = ::fstat;
    int (*lstat)(const char* path, struct stat* info) = ::lstat;
    int (*link)(const char* from, const char* to) = ::link;
};

// Whether a file is old enough to have been left by a game that was killed or
// lost its mount, by the clock of the machine that holds the folder: read off
// a file made there just now, or this machine's clock when none can be made.
bool LeftOver(std::time_t changed, std::time_t folderNow);
std::time_t FolderNow(const std::string& file, const FolderCalls& calls);
bool SameFile(const struct stat& a, const struct stat& b);

// All `size` bytes at `offset` of an open file, through short and interrupted
// writes: the files' writes and the lock's line alike.
bool WriteAllAt(int fd, std::size_t offset, const void* bytes, std::size_t size);

enum class LockFile { Taken, Held, Refused };

// Puts the lock file of `file` holding this game's line, or takes over one
// its holder left. Held: another game's, young or live. Refused: the folder
// takes no new file, or what has the name is not ours, or is left but cannot
// be removed; the file's own lock must then hold alone.
LockFile TakeLockFile(const std::string& file, const FolderCalls& calls);
// Whether this game's line still stands at the lock's name: false once
// another game took the lock over as left.
bool HoldsLockFile(const std::string& file);
// Removes the lock file, unless another game has taken it over.
void LetGoOfLockFile(const std::string& file);

}  // namespace platform
