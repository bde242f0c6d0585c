// Disc images in the layouts rippers write, made at test time from the same
// tone tracks as WriteDiscImage: the whole disc as one sound file written
// through libsndfile (WAVE, FLAC, Ogg...) with its sheet, or one file a track.
#pragma once

#include "DiscImage.h"

#include <sndfile.h>

#include <iterator>

// The bytes of a file of the disc: 16-bit little-endian stereo, as the disc holds them.
inline std::string FileBytes(const std::filesystem::path& path) {
    return {std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {}};
}

// `bytes` of disc sound written as a sound file of `format` (SF_FORMAT_...); false when libsndfile will not.
inline bool WriteSoundFile(const std::filesystem::path& path, int format, const std::string& bytes, int rate = 44100,
                           int channels = 2) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sound) return false;
    std::vector<short> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8);
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    const bool written = sf_writef_short(sound, samples.data(), frames) == frames;
    return sf_close(sound) == 0 && written;
}

inline std::string Msf(int sector) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", sector / 75 / 60, sector / 75 % 60, sector % 75);
    return text;
}

// <folder>/<name>.<extension>, the whole disc as one sound file, and its sheet
// naming it with `type`; the sheet's path. Data tracks cannot be in one.
inline std::string WriteSoundImage(const std::filesystem::path& folder, const std::string& name,
                                   const std::vector<ToneTrack>& tracks, int format, const std::string& extension,
                                   const std::string& type = "WAVE") {
    const std::string cue = WriteDiscImage(folder, name, tracks);
    const std::filesystem::path bin = folder / (name + ".bin"), sound = folder / (name + "." + extension);
    if (!WriteSoundFile(sound, format, FileBytes(bin))) return {};
    std::filesystem::remove(bin);
    std::string sheet = FileBytes(cue);
    sheet.replace(0, sheet.find('\n'), "FILE \"" + sound.filename().string() + "\" " + type);
    std::ofstream(cue, std::ios::trunc) << sheet;
    return cue;
}

// One file a track, <folder>/<name>-N.<extension>, each holding its track's
// sound and the next track's pregap (INDEX 00 in the file before, INDEX 01 at
// the start of its own), as rippers write them by default; `format` 0: BINARY.
// Audio tracks only, at most 9; the sheet's path.
inline std::string WriteTrackFiles(const std::filesystem::path& folder, const std::string& name,
                                   const std::vector<ToneTrack>& tracks, int format, const std::string& extension,
                                   const std::string& type) {
    WriteDiscImage(folder, name + "-all", tracks);
    const std::string all = FileBytes(folder / (name + "-all.bin"));
    std::string sheet;
    for (std::size_t t = 0, begin = 0; t < tracks.size(); ++t) {  // begin: the file's first sector on the disc
        const std::size_t index1 = begin + (t == 0 ? tracks[0].pregapSectors : 0);
        const int next = t + 1 < tracks.size() ? tracks[t + 1].pregapSectors : 0;
        const std::size_t end = index1 + tracks[t].sectors + next;
        const std::string file = name + "-" + std::to_string(t + 1) + "." + extension;
        const std::string bytes = all.substr(begin * kSectorBytes, (end - begin) * kSectorBytes);
        if (format)
            WriteSoundFile(folder / file, format, bytes);
        else
            std::ofstream(folder / file, std::ios::binary) << bytes;
        sheet += "FILE \"" + file + "\" " + type + "\n";
        if (t == 0 || !tracks[t].pregapSectors) sheet += "  TRACK 0" + std::to_string(t + 1) + " AUDIO\n";
        if (t == 0 && tracks[0].pregapSectors) sheet += "    INDEX 00 00:00:00\n";
        sheet += "    INDEX 01 " + Msf(int(index1 - begin)) + "\n";
        const std::string gap = Msf(int(index1 - begin) + tracks[t].sectors);  // the next track's pregap
        if (next) sheet += "  TRACK 0" + std::to_string(t + 2) + " AUDIO\n    INDEX 00 " + gap + "\n";
        begin = end;
    }
    std::filesystem::remove(folder / (name + "-all.bin"));
    std::filesystem::remove(folder / (name + "-all.cue"));
    const std::filesystem::path cue = folder / (name + ".cue");
    std::ofstream(cue) << sheet;
    return cue.string();
}
