// The players' CD: the drive or image that VORNTAK_CD names, or else the
// system's optical drives (DiscChoice.h).
#include "DiscCd.h"
#include "DiscChoice.h"
#include "PlayerBackends.h"

namespace platform {

std::unique_ptr<CdAudio> MakeLibcdioCdAudio() { return MakeDiscCdAudio(ChosenDiscs()); }

}  // namespace platform
