// libFuzzer: any sheet, parsed by our reader and opened as an image beside
// its files, gives a table of contents that holds together and reads every
// track without a memory error. The input is the sheet, then, after a NUL,
// the bytes of "x.wav", which a sheet may name as a sound file of any type:
// so libsndfile meets any bytes through the image's own reads. The folder also
// holds the data file the sheet's stem finds, a small one a FILE line may
// name, sound files libsndfile wrote (WAVE, FLAC, Ogg Vorbis; one at 48 kHz,
// one mono) and a FIFO.
#include "CueSheet.h"
#include "ImageSource.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string folder;

void WriteTone(const std::string& path, std::size_t sectors) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> bytes(sectors * platform::DiscSource::kSectorBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteSound(const std::string& path, int format, int rate, int channels, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sound) return;
    std::vector<short> samples(std::size_t(frames) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = short(9000 * std::sin(double(i) / 7));
    sf_writef_short(sound, samples.data(), frames);
    sf_close(sound);
}

std::string Bytes(const std::string& path) { return {std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {}}; }

// Seeds the sound files' parts would take long to find: sheets over several
// files, and a sheet over x.wav holding a real FLAC or Ogg file.
void WriteSeeds(const std::string& corpus) {
    const std::pair<const char*, std::string> seeds[] = {
        {"seed-files.cue", std::string("FILE \"b.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                                       "FILE \"tone.wav\" WAVE\n  TRACK 02 AUDIO\n"
                                       "    INDEX 00 00:00:00\n    INDEX 01 00:00:30\n"
                                       "FILE \"tone.flac\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n"
                                       "  TRACK 04 AUDIO\n    INDEX 00 00:00:50\n"
                                       "FILE \"tone.ogg\" OGG\n    INDEX 01 00:00:00\n")},
        {"seed-refused.cue", std::string("FILE \"m48.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                         "FILE \"mono.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n")},
        {"seed-flac", "FILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + std::string(1, '\0') +
                          Bytes(folder + "small.flac")},
        {"seed-ogg", "FILE x.wav MP3\nTRACK 1 AUDIO\nINDEX 1 00:00:00\nTRACK 2 AUDIO\nINDEX 1 00:01:00\n" +
                         std::string(1, '\0') + Bytes(folder + "small.ogg")},
        {"seed-wave", "FILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + std::string(1, '\0') +
                          Bytes(folder + "small.wav")},
    };
    for (const auto& [name, text] : seeds) std::ofstream(corpus + "/" + name, std::ios::binary) << text;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* named = std::getenv("CUE_FUZZ_FOLDER");
    folder = std::filesystem::absolute(named ? named : "build/fuzz/cue-files").string() + "/";
    std::filesystem::create_directories(folder);
    WriteTone(folder + "sheet.bin", 300);
    WriteTone(folder + "b.bin", 20);
    WriteSound(folder + "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 588 * 90);
    WriteSound(folder + "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 588 * 100 + 17);
    WriteSound(folder + "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 588 * 80);
    WriteSound(folder + "small.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 588 * 3 + 5);
    WriteSound(folder + "small.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 2, 588 * 3 + 5);
    WriteSound(folder + "small.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 588 * 3 + 5);
    WriteSound(folder + "m48.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800);
    WriteSound(folder + "mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 4410);
    if (!std::filesystem::exists(folder + "fifo.bin")) ::mkfifo((folder + "fifo.bin").c_str(), 0600);
    if (const char* corpus = std::getenv("CUE_FUZZ_SEEDS")) WriteSeeds(corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view text = input.substr(0, nul), sound = nul == input.npos ? "" : input.substr(nul + 1);
    platform::CueSheet sheet;
    std::string why;
    if (platform::ParseCueSheet(text, sheet, why)) {
        Check(sheet.toc.count >= 1 && sheet.toc.count <= platform::DiscToc::kMaxTracks && !sheet.files.empty());
        for (int track = 1; track <= sheet.toc.count; ++track)
            Check(sheet.runAt[track].file <= sheet.index1At[track].file);
    } else {
        Check(!why.empty());
    }

    const std::string cue = folder + "sheet.cue";
    std::ofstream(cue, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(folder + "x.wav", std::ios::binary | std::ios::trunc) << sound;
    auto image = platform::ReadImage(cue, why);
    if (!image) return Check(!why.empty()), 0;
    const platform::DiscToc& toc = image->Toc();
    Check(toc.count >= 1 && toc.index1[toc.count] < toc.leadOut);
    for (int track = 1; track <= toc.count; ++track)
        Check(toc.run[track] <= toc.index1[track] && (track == 1 || toc.run[track] > toc.index1[track - 1]));
    std::vector<std::uint8_t> bytes(16 * platform::DiscSource::kSectorBytes);
    for (int track = 1; track <= toc.count; ++track) {
        image->Read(toc.run[track], 16, bytes.data());
        image->Read(toc.leadOut - 8, 16, bytes.data());  // over the end
    }
    image->StillThere();
    return 0;
}
