// The players' CD as the tests make it: it waits on the disc long enough for
// any machine, so what an open or a seek gives back is the disc's doing, never
// the scheduler's. The game's own patience is for the game and the benches.
#pragma once

#include "DiscCd.h"
#include "DiscChoice.h"

#include <chrono>
#include <memory>
#include <utility>

inline constexpr platform::DiscPatience kPatient{std::chrono::seconds(20), std::chrono::seconds(20)};

// The game's seek patience, and an open's long enough that "at once" is plain
// on any machine, against a disc that stalls until the test lets it go.
inline constexpr platform::DiscPatience kStalling{.open = std::chrono::seconds(6)};

// The discs as the game chooses them (VORNTAK_CD, else the system's drives), or the test's.
inline std::unique_ptr<platform::CdAudio> MakePatientCd(platform::DiscDrives drives = platform::ChosenDiscs()) {
    return platform::MakeDiscCdAudio(std::move(drives), kPatient);
}
