// A disc image opened as the players' back end opens it: which sheets are
// a disc (and, when not, what is said), where the files are found, and what
// their reads give.
#include "ImageSource.h"
#include "SoundImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& path) { return {std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {}}; }

std::string Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string said;  // why the last image opened was no disc

// The image opened on a thread of its own: a hang fails the case, however long the open would wait.
std::unique_ptr<platform::DiscSource> OpenSoon(const std::string& path, platform::PathCheck check = nullptr) {
    auto opened = std::make_shared<std::promise<std::unique_ptr<platform::DiscSource>>>();
    auto answer = opened->get_future();
    std::thread([opened, path, check] {
        std::string why;
        auto image = platform::ReadImage(path, why, check);
        said = why;
        opened->set_value(std::move(image));
    }).detach();
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the open of " << path << " never returned";
        return nullptr;
    }
    return answer.get();
}

std::vector<std::uint8_t> Sectors(platform::DiscSource& disc, std::int32_t first, int count, std::uint8_t fill = 0xAB) {
    std::vector<std::uint8_t> bytes(std::size_t(count) * kSectorBytes, fill);
    EXPECT_TRUE(disc.Read(first, count, bytes.data()));
    return bytes;
}

class Image : public testing::Test {
protected:
    DiscFolder folder;
    std::string cue = WriteDiscImage(folder.path, "disc", kTestDisc);
    fs::path bin = folder.path / "disc.bin";
    std::string sheet = Text(cue);
};

TEST_F(Image, TracksAreNumberedFromOneInOrderUpTo99) {
    const std::string head = "FILE \"disc.bin\" BINARY\n";
    for (int first = 1; first <= 99; ++first) {
        const auto disc = OpenSoon(Write(cue, head + "TRACK " + std::to_string(first) + " AUDIO\nINDEX 01 00:00:00\n"));
        EXPECT_EQ(disc ? disc->Toc().count : 0, first == 1 ? 1 : 0) << "a lone TRACK " << first;
    }
    auto tracks = [&](int count, const char* format) {
        std::string text = head;
        for (int track = 1; track <= count; ++track) {
            char line[64];
            std::snprintf(line, sizeof line, format, track, track / 75, track % 75);
            text += line;
        }
        const auto disc = OpenSoon(Write(cue, text));
        return disc ? disc->Toc().count : 0;
    };
    EXPECT_EQ(tracks(99, "  TRACK %02d AUDIO\n    INDEX 01 00:%02d:%02d\n"), 99);
    EXPECT_EQ(tracks(100, "  TRACK %03d AUDIO\n    INDEX 01 00:%02d:%02d\n"), 0);
    EXPECT_EQ(tracks(3, "  TRACK %03d AUDIO\n    INDEX 01 00:%02d:%02d\n"), 3) << "leading zeros";
    const auto gap =
        OpenSoon(Write(cue, head + "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n"));
    EXPECT_FALSE(gap) << "a number skipped";
}

// A sheet is at most 64 KiB, 2000 lines and 512 bytes a line; one byte or line more is no disc.
TEST_F(Image, ASheetIsReadWithinItsBoundsAndNotPastThem) {
    auto plays = [&](const std::string& text) {
        const auto disc = OpenSoon(Write(cue, text));
        return disc && disc->Toc().count == 3;
    };
    auto padded = [&](std::size_t bytes) {  // remarks after the tracks, to `bytes` in all
        std::string text = sheet;
        for (std::size_t left = bytes - text.size(); left > 0;) {
            const std::size_t line = left <= 400 ? left : left - 400 < 5 ? 300 : 400;
            text += "REM " + std::string(line - 5, 'x') + "\n";
            left -= line;
        }
        return text;
    };
    EXPECT_TRUE(plays(padded(64 * 1024)));
    EXPECT_FALSE(plays(padded(64 * 1024 + 1)));
    const auto lines = std::size_t(std::count(sheet.begin(), sheet.end(), '\n'));
    EXPECT_TRUE(plays(sheet + std::string(2000 - lines, '\n')));
    EXPECT_FALSE(plays(sheet + std::string(2001 - lines, '\n')));
    EXPECT_TRUE(plays(sheet + "REM " + std::string(508, 'x') + "\n"));
    EXPECT_FALSE(plays(sheet + "REM " + std::string(509, 'x') + "\n"));
}

std::vector<int> Layout(const std::unique_ptr<platform::DiscSource>& disc) {
    if (!disc) return std::vector<int>{};
    const platform::DiscToc& toc = disc->Toc();
    return std::vector<int>{toc.count, toc.run[2], toc.run[3], toc.index1[3], toc.leadOut, toc.audio[3]};
}
// kTestDisc: tracks from sectors 0, 75 and 165, the third heard from 195.
const std::vector<int> kTestLayout{3, 75, 165, 195, 270, 1};

TEST_F(Image, TheDataFileIsFoundAsNamedInAnyCaseOrByTheSheetsStemAndWordsPartAtTabs) {
    auto layout = Layout;
    const std::vector<int>& expected = kTestLayout;
    EXPECT_EQ(layout(OpenSoon(Write(cue, Replaced(sheet, "\"disc.bin\"", "\"DISC.BIN\"")))), expected)
        << "in other letters";
    EXPECT_EQ(layout(OpenSoon(Write(cue, Replaced(sheet, "\"disc.bin\"", "\"My Album.bin\"")))), expected) << "renamed";
    EXPECT_EQ(layout(OpenSoon(Write(cue, Replaced(Replaced(sheet, "  ", "\t"), " ", "\t")))), expected) << "tabs";
    EXPECT_EQ(layout(OpenSoon(bin.string())), expected) << "named by its .bin";
    fs::rename(bin, folder.path / "Album.bin");
    EXPECT_EQ(layout(OpenSoon(Write(cue, Replaced(sheet, "\"disc.bin\"", "\"ALBUM.BIN\"")))), expected)
        << "only in other letters";
    EXPECT_EQ(layout(OpenSoon(Write(cue, Replaced(sheet, "\"disc.bin\"", "\"My Album.bin\"")))), std::vector<int>{});
}

TEST_F(Image, AFifoWhereAFileShouldBeIsNoDiscAtOnceAndATextFileIsNeverOpened) {
    ASSERT_EQ(::mkfifo((folder.path / "fifo.bin").c_str(), 0600), 0);
    EXPECT_FALSE(OpenSoon(Write(cue, Replaced(sheet, "\"disc.bin\"", "\"fifo.bin\"")))) << "named";
    const std::string piped = Write(folder.path / "fifo.cue", sheet);
    auto disc = OpenSoon(piped);
    EXPECT_TRUE(disc && disc->Toc().count == 3) << "the file named is read, not the sheet's own .bin";
    EXPECT_FALSE(OpenSoon(Write(piped, Replaced(sheet, "\"disc.bin\"", "\"nowhere.bin\"")))) << "the sheet's own .bin";
    disc = OpenSoon(Write(cue, "CDTEXTFILE \"fifo.bin\"\n" + sheet));
    EXPECT_TRUE(disc && disc->Toc().count == 3) << "the disc's text is not read";
}

TEST_F(Image, MotorolaSamplesAreSwappedToLittleEndian) {
    std::string swapped = Text(bin);
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    Write(folder.path / "swapped.bin", swapped);
    const auto little = OpenSoon(cue);
    const auto big = OpenSoon(
        Write(folder.path / "swapped.cue", Replaced(sheet, "\"disc.bin\" BINARY", "\"swapped.bin\" MOTOROLA")));
    ASSERT_TRUE(little && big);
    EXPECT_EQ(Sectors(*big, 80, 4), Sectors(*little, 80, 4));
}

TEST_F(Image, WhatWasOpenedIsWhatPlaysAndAShortReadIsSilence) {
    const auto disc = OpenSoon(cue);
    ASSERT_TRUE(disc);
    const std::vector<std::uint8_t> before = Sectors(*disc, 96, 8);
    Write(cue, "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");  // over the sheet in place
    EXPECT_TRUE(disc->StillThere());
    EXPECT_EQ(disc->Toc().count, 3);

    // Cut in place, half way into sector 100: what is left plays, the rest is silence, never what the buffer held.
    fs::resize_file(bin, 100 * kSectorBytes + kSectorBytes / 2);
    EXPECT_TRUE(disc->StillThere());
    const std::vector<std::uint8_t> cut = Sectors(*disc, 96, 8);
    const auto kept = cut.begin() + 4 * kSectorBytes + kSectorBytes / 2;
    EXPECT_TRUE(std::equal(cut.begin(), kept, before.begin()));
    EXPECT_EQ(std::count(kept, cut.end(), 0), cut.end() - kept);

    Write(folder.path / "new.cue", sheet);
    fs::rename(folder.path / "new.cue", cue);
    EXPECT_FALSE(disc->StillThere()) << "the sheet replaced";
}

constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

// The disc as one file a track (each holding the next track's pregap), or as
// one sound file of any kind and sample width, is the disc of the one BIN.
TEST_F(Image, FilesAreLaidEndToEndAndSoundFilesDecodeSampleExactWhateverTheirTypeWord) {
    const auto whole = OpenSoon(cue);
    ASSERT_TRUE(whole);
    struct Kind {
        int format;
        const char* extension;
        const char* type;
        bool perTrack;
    };
    for (const Kind& kind : {Kind{0, "bin", "BINARY", true}, Kind{kFlac, "flac", "WAVE", true},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav", "WAVE", false},
                             Kind{SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "flac", "FLAC", false},
                             Kind{SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "aiff", "AIFF", false},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_PCM_32, "wav", "MP3", false}}) {
        const std::string name = std::string(kind.extension) + (kind.perTrack ? "-split" : "-whole");
        const auto write = kind.perTrack ? &WriteTrackFiles : &WriteSoundImage;
        const auto disc = OpenSoon(write(folder.path, name, kTestDisc, kind.format, kind.extension, kind.type));
        ASSERT_TRUE(disc) << name << ": " << said;
        EXPECT_EQ(Layout(disc), kTestLayout) << name;
        for (std::int32_t first : {0, 71, 160, 190, 262})  // across each file's end, and the disc's
            EXPECT_EQ(Sectors(*disc, first, 8), Sectors(*whole, first, 8)) << name << " from sector " << first;
    }
    // Lossy: the length is the file's, to the sample.
    const int vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const auto ogg = OpenSoon(WriteTrackFiles(folder.path, "ogg", kTestDisc, vorbis, "ogg", "OGG"));
    EXPECT_EQ(Layout(ogg), kTestLayout) << said;
}

TEST_F(Image, ADataTrackOf2048BytesASectorIsFollowedByItsSoundAtTheRightByte) {
    const std::string sound = FileBytes(bin);
    Write(folder.path / "mixed.bin", std::string(10 * 2048, '\x5A') + sound.substr(0, 75 * kSectorBytes));
    const auto disc = OpenSoon(Write(folder.path / "mixed.cue",
                                     "FILE \"mixed.bin\" BINARY\n"
                                     "  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                                     "  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n"));
    const auto whole = OpenSoon(cue);
    ASSERT_TRUE(disc && whole) << said;
    EXPECT_EQ(std::pair(disc->Toc().index1[2], disc->Toc().leadOut), std::pair(10, 85));
    EXPECT_EQ(Sectors(*disc, 10, 16), Sectors(*whole, 0, 16));
    EXPECT_EQ(Sectors(*disc, 80, 5), Sectors(*whole, 70, 5));
}

// Each sheet the game does not play is refused with a line that says why.
TEST_F(Image, EachRefusalSaysWhy) {
    const std::string head = "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n";
    WriteSoundFile(folder.path / "fast.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::string(48000 * 4, '\0'), 48000);
    WriteSoundFile(folder.path / "mono.flac", kFlac, std::string(44100 * 2, '\0'), 44100, 1);
    const std::string track2 = "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
    const std::pair<std::string, std::string> refusals[] = {
        {head + "    INDEX 01 00:01:00\n    INDEX 00 00:00:70\n", "line 6: INDEX 00 after INDEX 01"},
        {head + "    INDEX 01 00:01:00\n    INDEX 01 00:01:10\n", "line 6: two INDEX 01"},
        {head + "    INDEX 01 00:01:00\n    PREGAP 00:02:00\n", "line 6: PREGAP after an INDEX"},
        {head + "    INDEX 01 00:01:00\n  GAP 00:02:00\n", "line 6: unknown word GAP"},
        {head + "    INDEX 01 00:03:45\n", "disc.bin ends before track 2's sound"},  // 270 sectors: the last 00:03:44
        {head, "track 2 has no INDEX 01"},
        {"FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"gone.flac\" WAVE\n" + track2,
         "gone.flac: no such file"},
        {"FILE \"disc.bin\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
         "track 1: disc.bin is no sound file the game reads"},
        {"FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"fast.wav\" WAVE\n" + track2,
         "track 2: fast.wav is 48000 Hz; only 44100 Hz plays"},
        {"FILE \"mono.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
         "track 1: mono.flac has 1 channel; only stereo"},
        {"FILE \"mono.flac\" WAVE\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
         "line 3: a data track in a sound file"},
    };
    for (const auto& [text, why] : refusals) {
        EXPECT_FALSE(OpenSoon(Write(cue, text))) << text;
        EXPECT_NE(said.find(why), std::string::npos) << "said: " << said << "\nnot: " << why;
    }
    EXPECT_TRUE(OpenSoon(Write(cue, head + "    INDEX 01 00:03:44\n"))) << said;

    // The game's own open says it once, on standard error.
    Write(cue, "FILE \"fast.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::OpenImage(cue));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Torvane: CD image " + cue + ": track 1: fast.wav is 48000 Hz; only 44100 Hz plays\n");
}

TEST_F(Image, FilesAreFoundAsAPlayersSheetNamesThemAndASheetBesideItsFileInAnyCase) {
    // Not the sheet's own name, so the lone file's fallback does not find it.
    fs::rename(bin, folder.path / "Rip.bin");
    for (const char* named : {"\"C:\\Music\\Rips\\RIP.BIN\"", "\"/home/someone/rips/Rip.bin\""})
        EXPECT_EQ(Layout(OpenSoon(Write(cue, Replaced(sheet, "\"disc.bin\"", named)))), kTestLayout) << said;
    WriteTrackFiles(folder.path, "split", kTestDisc, kFlac, "flac", "WAVE");
    const std::string split = Replaced(FileBytes(folder.path / "split.cue"), "\"split-", "\"D:\\Rips\\Split-");
    EXPECT_EQ(Layout(OpenSoon(Write(folder.path / "split.cue", split))), kTestLayout) << said;

    // Named by its data file: the sheet of its name beside it, in any case.
    fs::rename(cue, folder.path / "RIP.Cue");
    Write(folder.path / "RIP.Cue", Replaced(sheet, "\"disc.bin\"", "\"rip.BIN\""));
    EXPECT_EQ(Layout(OpenSoon((folder.path / "Rip.bin").string())), kTestLayout) << said;
    WriteSoundImage(folder.path, "album", kTestDisc, kFlac, "flac");
    fs::rename(folder.path / "album.cue", folder.path / "Album.CUE");
    EXPECT_EQ(Layout(OpenSoon((folder.path / "album.flac").string())), kTestLayout) << said;
    fs::remove(folder.path / "Album.CUE");
    EXPECT_FALSE(OpenSoon((folder.path / "album.flac").string()));
    EXPECT_NE(said.find("no .cue"), std::string::npos) << said;
}

int checkError = 0;  // what the path check fails with; 0: it asks the file system
int Check(const char* path, struct stat* info) {
    if (checkError) return errno = checkError, -1;
    return ::stat(path, info);
}

TEST_F(Image, OnlyAPathThatNamesNoFileOrAnotherIsGone) {
    const auto disc = OpenSoon(WriteTrackFiles(folder.path, "split", kTestDisc, kFlac, "flac", "WAVE"), &Check);
    ASSERT_TRUE(disc) << said;
    for (int error : {EIO, ESTALE, EACCES, ENOMEM}) {
        checkError = error;
        EXPECT_TRUE(disc->StillThere() && disc->StillThere()) << "a check failing with " << error << " twice";
    }
    for (int error : {ENOENT, ENOTDIR}) {
        checkError = error;
        EXPECT_FALSE(disc->StillThere()) << error;
    }
    checkError = 0;
    EXPECT_TRUE(disc->StillThere());
    fs::rename(folder.path / "split-2.flac", folder.path / "away.flac");
    EXPECT_FALSE(disc->StillThere()) << "one file of the disc gone";
    fs::copy_file(folder.path / "away.flac", folder.path / "split-2.flac");
    EXPECT_FALSE(disc->StillThere()) << "another file in its place";
}

// A sound file cut short in place plays what is left, then silence, as a scratch would.
TEST_F(Image, ASoundFileCutShortPlaysSilenceFromTheCutOn) {
    const auto disc = OpenSoon(WriteSoundImage(folder.path, "rip", kTestDisc, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav"));
    ASSERT_TRUE(disc) << said;
    const std::vector<std::uint8_t> before = Sectors(*disc, 96, 8);
    fs::resize_file(folder.path / "rip.wav", 44 + 100 * kSectorBytes + kSectorBytes / 2);
    const std::vector<std::uint8_t> cut = Sectors(*disc, 96, 8);
    const auto kept = cut.begin() + 4 * kSectorBytes + kSectorBytes / 2;
    EXPECT_TRUE(std::equal(cut.begin(), kept, before.begin()));
    EXPECT_EQ(std::count(kept, cut.end(), 0), cut.end() - kept);
    EXPECT_EQ(Sectors(*disc, 200, 8), std::vector<std::uint8_t>(8 * kSectorBytes, 0));
    EXPECT_EQ(Sectors(*disc, 96, 4), std::vector<std::uint8_t>(before.begin(), before.begin() + 4 * kSectorBytes));
}

}  // namespace
