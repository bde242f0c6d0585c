// The players' files: the local file system.
#pragma once

#include "Files.h"
#include "LockFile.h"

#include <map>
#include <string>

namespace platform {

class PosixFiles : public Files {
public:
    // The calls made on the folder: the system's, or in tests ones that act as
    // a network or FUSE mount does (no flock, fstat by path, ...).
    explicit PosixFiles(FolderCalls calls = {}) : calls_(calls) {}

    File* Open(const std::string& path, FileAccess access, OpenResult& result) override;
    File* Create(const std::string& path) override;
    bool Lock(const std::string& path) override;
    void Unlock(const std::string& path) override;
    std::string Resolve(const std::string& path) override;
    std::size_t Read(File* file, std::uint8_t* bytes, std::size_t limit, bool& failed) override;
    bool WriteAt(File* file, std::size_t offset, const std::uint8_t* bytes, std::size_t size) override;
    bool SetSize(File* file, std::size_t size) override;
    bool Flush(File* file) override;
    bool Close(File* file) override;
    File* CreateBeside(const std::string& beside, std::string& made) override;
    void RemoveLeftCopies(const std::string& beside) override;
    bool Replace(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool StillHolds(const std::string& path) override;
    std::string Failure() const override { return failure_; }

private:
    // What a lock holds: the lock file beside the file, and the file's own
    // descriptor that keeps the file's own lock past the game's close.
    struct Hold {
        bool lockFile = false;
        int keptOpen = -1;
    };
    // Keeps why a step failed, as the system says it; `result` is handed back.
    template <typename Result>
    Result Failed(const std::string& what, Result result);

    FolderCalls calls_;
    std::map<std::string, Hold> holds_;
    std::string failure_;
};

}  // namespace platform
