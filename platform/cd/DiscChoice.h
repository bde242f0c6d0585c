// Which discs the players' CD plays: what VORNTAK_CD names (a block device is
// a drive, opened through libcdio; anything else an image, opened by our own
// reader), or else the system's optical drives as libcdio lists them.
#pragma once

#include "DiscSource.h"

namespace platform {

DiscDrives ChosenDiscs();

}  // namespace platform
