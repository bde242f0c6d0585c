// A disc image read by the game itself: its sheet read once, and each file it
// names opened once, held and read on that descriptor for the disc's life, so
// nothing read later can differ from what was checked. Data files (BINARY,
// MOTOROLA) are read as they lie; any other file is a sound file decoded
// through libsndfile (WAVE, FLAC, AIFF, Ogg Vorbis, MP3...), 44.1 kHz stereo.
#pragma once

#include "DiscSource.h"

#include <sys/stat.h>

#include <memory>
#include <string>

namespace platform {

// `path` names the image's .cue, or a data file with the .cue beside it;
// nothing, and one line on standard error saying why, when it is not an
// image the game plays.
std::unique_ptr<DiscSource> OpenImage(const std::string& path);

// How the image asks whether a path still names its file, as stat(2).
// Tests put in one that fails as a network or FUSE mount may.
using PathCheck = int (*)(const char* path, struct stat* info);

// As OpenImage, with `why` said to the caller instead, and the paths checked through `check`.
std::unique_ptr<DiscSource> ReadImage(const std::string& path, std::string& why, PathCheck check = nullptr);

}  // namespace platform
