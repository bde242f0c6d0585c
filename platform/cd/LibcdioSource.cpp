#include "LibcdioSource.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/memory.h>
#include <cdio/mmc_ll_cmds.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <utility>

namespace platform {
namespace {

// libcdio's notes on absent drives are no business of the player's.
void Quiet(cdio_log_level_t, const char*) {}

// One drive through libcdio, on two handles: reads and the table on one (the
// player's worker), the status on the other (the source's status thread, beside
// a read): libcdio keeps a handle's last answer in the handle, so none is shared.
class LibcdioCalls final : public DriveCalls {
public:
    // Nothing when the drive will not open.
    static std::shared_ptr<LibcdioCalls> Open(const std::string& device) {
        struct stat info {};
        if (::stat(device.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return nullptr;
        auto calls = std::shared_ptr<LibcdioCalls>(new LibcdioCalls(device, info.st_rdev));
        if (!calls->reader_ || !calls->asker_) return nullptr;
        return calls;
    }
    ~LibcdioCalls() override {
        if (reader_) cdio_destroy(reader_);
        if (asker_) cdio_destroy(asker_);
    }

    bool ReadToc(DiscToc& toc) override;

    bool Read(std::int32_t first, int sectors, std::uint8_t* bytes) override {
        auto read = [&] {
            return cdio_read_audio_sectors(reader_, bytes, first, static_cast<unsigned>(sectors)) == DRIVER_OP_SUCCESS;
        };
        // One more try for a drive's passing hiccup.
        return read() || read();
    }

    DriveAnswer Status() override {
        struct stat info {};
        if (::stat(device_.c_str(), &info) != 0 ? errno == ENOENT || errno == ENOTDIR
                                                : !S_ISBLK(info.st_mode) || info.st_rdev != node_)
            return {.nodeGone = true};
        errno = 0;
        const bool ready = mmc_test_unit_ready(asker_, LibcdioSource::kDriveAsk.count()) == DRIVER_OP_SUCCESS;
        const int error = errno;  // the packet command's, as libcdio leaves it
        return ready ? DriveAnswer{} : DriveAnswer{.sense = Sense(), .error = error};
    }

private:
    LibcdioCalls(const std::string& device, dev_t node)
        : device_(device),
          node_(node),
          reader_(cdio_open(device.c_str(), DRIVER_DEVICE)),
          asker_(cdio_open(device.c_str(), DRIVER_DEVICE)) {}

    // The additional sense code of the status's last answer; -1 when it gave none.
    int Sense() const {
        cdio_mmc_request_sense_t* sense = nullptr;
        const int code = mmc_last_cmd_sense(asker_, &sense) > 12 && sense ? sense->asc : -1;
        cdio_free(sense);
        return code;
    }

    const std::string device_;
    const dev_t node_;
    CdIo_t* const reader_;
    CdIo_t* const asker_;
};

bool LibcdioCalls::ReadToc(DiscToc& toc) {
    toc = {};
    CdIo_t* disc = reader_;
    const track_t first = cdio_get_first_track_num(disc), count = cdio_get_num_tracks(disc);
    // Tracks are numbered from 1 on every disc the game knows; others are not played.
    if (first != 1 || count == CDIO_INVALID_TRACK || count < 1 || count > DiscToc::kMaxTracks) return false;
    toc.count = count;
    toc.leadOut = cdio_get_track_lsn(disc, CDIO_CDROM_LEADOUT_TRACK);
    std::int32_t previous = -1;
    for (int track = 1; track <= count; ++track) {
        const std::int32_t start = cdio_get_track_lsn(disc, static_cast<track_t>(track));
        const std::int32_t pregap = cdio_get_track_pregap_lsn(disc, static_cast<track_t>(track));
        if (start == CDIO_INVALID_LSN || start <= previous) return false;
        toc.index1[track] = start;
        toc.run[track] = pregap != CDIO_INVALID_LSN && pregap > previous && pregap <= start ? pregap : start;
        toc.audio[track] = cdio_get_track_format(disc, static_cast<track_t>(track)) == TRACK_FORMAT_AUDIO;
        previous = start;
    }
    toc.run[1] = std::min(toc.run[1], toc.index1[1]);
    return toc.index1[1] >= 0 && toc.leadOut != CDIO_INVALID_LSN && toc.leadOut > previous;
}

std::unique_ptr<DiscSource> OpenDrive(const std::string& device) {
    auto calls = LibcdioCalls::Open(device);
    if (!calls) return nullptr;
    return std::make_unique<LibcdioSource>(std::move(calls));
}

// The drive behind each name, from "B:" on.
std::vector<std::string> ListDrives() {
    std::vector<std::string> drives;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;  // /dev/cdrom and /dev/sr0 are one drive
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    for (char** device = devices; device && *device; ++device) {
        struct stat info {};
        if (::stat(*device, &info) != 0) continue;
        const bool node = S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode);
        const auto key = node ? std::pair<std::uint64_t, std::uint64_t>(0, info.st_rdev)
                              : std::pair<std::uint64_t, std::uint64_t>(info.st_dev, info.st_ino);
        if (seen.insert(key).second) drives.push_back(*device);
    }
    cdio_free_device_list(devices);
    return drives;
}

}  // namespace

bool MediumWatch::StillThere(const DriveAnswer& answer) {
    if (answer.nodeGone || answer.error == ENODEV || answer.error == ENXIO) return false;
    absent_ = answer.sense == kNoMedium ? absent_ + 1 : 0;
    return absent_ < 2;
}

// The answer is written by one status at a time, and read only once it ended.
struct LibcdioSource::Asked {
    std::shared_ptr<DriveCalls> drive;
    DriveAnswer answer;
};

LibcdioSource::LibcdioSource(std::shared_ptr<DriveCalls> drive, std::chrono::milliseconds patience)
    : asked_(std::make_shared<Asked>(Asked{std::move(drive), {}})), asking_(patience) {
    if (!asked_->drive->ReadToc(toc_)) toc_ = {};
}

bool LibcdioSource::Read(std::int32_t first, int sectors, std::uint8_t* bytes) {
    return asked_->drive->Read(first, sectors, bytes);
}

bool LibcdioSource::StillThere() {
    // No answer in time, or a status still stuck from before, is no news.
    if (!asking_.Ask([asked = asked_] { asked->answer = asked->drive->Status(); })) return true;
    return watch_.StillThere(asked_->answer);
}

DiscDrives LibcdioDrives() {
    cdio_log_set_handler(&Quiet);
    return {&ListDrives, &OpenDrive};
}

}  // namespace platform
