#include "DiscChoice.h"

#include "ImageSource.h"
#include "LibcdioSource.h"

#include <sys/stat.h>

#include <cstdlib>

namespace platform {

DiscDrives ChosenDiscs() {
    const DiscDrives drives = LibcdioDrives();
    auto list = [listDrives = drives.list] {
        if (const char* named = std::getenv("VORNTAK_CD"); named && *named) return std::vector<std::string>{named};
        return listDrives();
    };
    // A path that names nothing goes to the image reader too, which says why it is no disc.
    auto open = [openDrive = drives.open](const std::string& source) {
        struct stat info {};
        return ::stat(source.c_str(), &info) == 0 && S_ISBLK(info.st_mode) ? openDrive(source) : OpenImage(source);
    };
    return {list, open};
}

}  // namespace platform
