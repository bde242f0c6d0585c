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

// One file a track, <folder>/<name>-NN.<extension>, each holding its track's
// sound and the next track's pregap (INDEX 00 in the file before, INDEX 01 at
// the start of its own), as rippers write them by default; `format` 0: BINARY.
// The sheet's path.
inline std::string WriteTrackFiles(const std::filesystem::path& folder, const std::string& name,
                                   const std::vector<ToneTrack>& tracks, int format, const std::string& extension,
                                   const std::string& type) {
    WriteDiscImage(folder, name + "-all", tracks);
    const std::string all = FileBytes(folder / (name + "-all.bin"));
    std::filesystem::remove(folder / (name + "-all.bin"));
    std::filesystem::remove(folder / (name + "-all.cue"));
    std::string sheet;
    int begin = 0;  // the disc's sector the file being written begins at
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const int index1 = begin + (t == 0 ? tracks[0].pregapSectors : 0);
        const int end = index1 + tracks[t].sectors + (t + 1 < tracks.size() ? tracks[t + 1].pregapSectors : 0);
        char file[64];
        std::snprintf(file, sizeof file, "%s-%02zu.%s", name.c_str(), t + 1, extension.c_str());
        const std::string bytes = all.substr(std::size_t(begin) * kSectorBytes, std::size_t(end - begin) * kSectorBytes);
        if (format)
            WriteSoundFile(folder / file, format, bytes);
        else
            std::ofstream(folder / file, std::ios::binary) << bytes;
        const std::string fileLine = "FILE \"" + std::string(file) + "\" " + type + "\n";
        const std::string trackLine = "  TRACK " + std::string(t < 9 ? "0" : "") + std::to_string(t + 1) +
                                      (tracks[t].hertz ? " AUDIO\n" : " MODE1/2352\n");
        if (t == 0) sheet += fileLine + trackLine + (tracks[0].pregapSectors ? "    INDEX 00 00:00:00\n" : "");
        if (t > 0 && !tracks[t].pregapSectors) sheet += fileLine + trackLine;
        if (t > 0 && tracks[t].pregapSectors) sheet += fileLine;  // its track and pregap were in the file before
        sheet += "    INDEX 01 " + Msf(index1 - begin) + "\n";
        if (t + 1 < tracks.size() && tracks[t + 1].pregapSectors) {
            sheet += "  TRACK " + std::string(t + 1 < 9 ? "0" : "") + std::to_string(t + 2) + " AUDIO\n";
            sheet += "    INDEX 00 " + Msf(index1 + tracks[t].sectors - begin) + "\n";
        }
        begin = end;
    }
    const std::filesystem::path cue = folder / (name + ".cue");
    std::ofstream(cue) << sheet;
    return cue.string();
}
