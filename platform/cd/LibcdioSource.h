// Optical drives through libcdio: the system's drives in order, each opened by
// its device file. Images never come here: they have a reader of their own
// (ImageSource.h), and DiscChoice.h chooses between the two.
#pragma once

#include "BoundedWorker.h"
#include "DiscSource.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform {

// The system's optical drives, each once however many nodes name it, and a
// drive opened by its device file; a drive without a disc opens with no tracks.
DiscDrives LibcdioDrives();

// A drive's answer to "are you ready?".
struct DriveAnswer {
    int sense = -1;         // the additional sense code of a refusal; -1: none (ready, or no sense data)
    int error = 0;          // the system's error of a refusal; 0: none
    bool nodeGone = false;  // its device file removed, or naming another device now
};

// What a drive source asks of its drive: libcdio's calls, or a test's.
class DriveCalls {
public:
    virtual ~DriveCalls() = default;
    virtual bool ReadToc(DiscToc& toc) = 0;  // false: none that holds together
    virtual bool Read(std::int32_t first, int sectors, std::uint8_t* bytes) = 0;
    // Asked on the one thread the source keeps for it, beside a read that may
    // be under way; it may take as long as the drive and the kernel do.
    virtual DriveAnswer Status() = 0;
};

// A drive's answers as a disc there or gone. The drive itself gone (ENODEV or
// ENXIO, as a USB drive pulled out answers; its device file removed) is gone
// at once. "No medium present" counts only twice in a row, since a single one
// may be a drive's passing answer; not ready, unit attention, any other error
// leave the disc (a read that fails meanwhile is silence).
class MediumWatch {
public:
    static constexpr int kNoMedium = 0x3A;  // the additional sense code

    bool StillThere(const DriveAnswer& answer);

private:
    int absent_ = 0;  // "no medium" answers in a row
};

// A drive as the player reads it.
class LibcdioSource final : public DiscSource {
public:
    // How long a status is waited for; no answer by then is no news, and so is
    // every ask while it hangs. libcdio hands the kernel a time-out of its own
    // only where it is built with the packet command's time-out, and Debian's
    // is not: there only this bounds it.
    static constexpr std::chrono::milliseconds kDriveAsk{2000};

    explicit LibcdioSource(std::shared_ptr<DriveCalls> drive, std::chrono::milliseconds patience = kDriveAsk);

    bool Read(std::int32_t first, int sectors, std::uint8_t* bytes) override;
    bool StillThere() override;

private:
    struct Asked;  // the drive and the status's last answer

    std::shared_ptr<Asked> asked_;  // shared with a status that outlives the source
    BoundedWorker asking_;          // one thread, asked once a frame; a stuck status holds no read
    MediumWatch watch_;
};

}  // namespace platform
