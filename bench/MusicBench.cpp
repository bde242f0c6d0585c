// A stage change's music steps with the players' back end: the playing tune
// stopped at once and at the measure, released, and the next one read from
// its file and started, as the game makes them. It must fit in a frame or two
// whatever the tune; the tune's instruments are read meanwhile on a thread of
// their own, and the screen lasts a while before the next change.
// Beside it, the two costs a tune's size sets: listing its instruments, and
// the synthesiser's first buffer of it on the audio thread (23 ms of sound), for each
// kind of flood a tune can hold at its first tick.
#include "MidiCheck.h"
#include "Music.h"
#include "MusicRender.h"
#include "PlayerBackends.h"
#include "TunePlayer.h"
#include "TunePresets.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A format-0 tune of the given track body, then a note a beat long.
std::vector<std::uint8_t> Tune(std::vector<std::uint8_t> track) {
    track.insert(track.end(), {0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0, 0xff, 0x2f, 0});
    std::vector<std::uint8_t> tune = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0, 'M', 'T', 'r', 'k'};
    for (int shift : {24, 16, 8, 0}) tune.push_back(static_cast<std::uint8_t>(track.size() >> shift));
    tune.insert(tune.end(), track.begin(), track.end());
    return tune;
}

// Program changes by running status, two bytes each, all at the tune's start: the densest tune there is.
std::vector<std::uint8_t> ProgramChanges(std::size_t bytes) {
    std::vector<std::uint8_t> track = {0, 0xc0, 0};
    for (int i = 1; track.size() + 2 + 13 <= bytes - 22; ++i)
        track.insert(track.end(), {0, static_cast<std::uint8_t>(i * 7 % 128)});
    return Tune(track);
}

// All 128 programs and every kit a General MIDI synthesiser may be asked for.
std::vector<std::uint8_t> EveryInstrument() {
    std::vector<std::uint8_t> track;
    for (std::uint8_t program = 0; program < 128; ++program)
        track.insert(track.end(), {0, 0xc0, program, 0, 0xc9, program});
    return Tune(track);
}

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto made = std::filesystem::temp_directory_path() / ("vorntak-music-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

void Write(const std::string& name, const std::vector<std::uint8_t>& tune) {
    std::ofstream(Folder() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(tune.data()), static_cast<std::streamsize>(tune.size()));
}

// The game's own tunes in turn, or one of the bench's after the game's title tune.
void BM_StageChange(benchmark::State& state, std::vector<std::string> names, bool theGames) {
    auto music = platform::MakeFluidSynthMusic();
    music->InitialisePerformance();
    // The game's tunes lie beside this program.
    const auto here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    music->SetSearchDirectory(theGames ? here.string() : Folder().string());
    if (!theGames)
        std::filesystem::copy_file(here / "Start.mid", Folder() / "Start.mid",
                                   std::filesystem::copy_options::overwrite_existing);
    platform::MusicSegment* tune = music->LoadSegment("Start.mid");
    music->Play(tune);
    double longest = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the screen plays on
        const std::string name = names[next++ % names.size()];
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        music->StopAll(false);
        music->StopAll(true);
        music->UnloadInstruments(tune);
        music->ReleaseSegment(tune);
        tune = music->LoadSegment(name);
        if (tune) {
            music->MarkStandardMidi(tune);
            music->DownloadInstruments(tune);
            music->SetLoopPoints(tune, 0, 0);
            music->SetRepeats(tune, 65536);
            music->Play(tune);
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
        state.counters["refused"] = !tune;
    }
    state.counters["longest_ms"] = longest;
    music->StopAll(false);
    music->ReleaseSegment(tune);
    music->ReleasePerformance();
}

void BM_GameTunes(benchmark::State& state) {
    BM_StageChange(state, {"Select.mid", "Fighting1.mid", "Fighting2.mid", "Fighting3.mid", "Start.mid"}, true);
}
BENCHMARK(BM_GameTunes)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EveryInstrument(benchmark::State& state) {
    Write("Every.mid", EveryInstrument());
    BM_StageChange(state, {"Every.mid", "Start.mid"}, false);
}
BENCHMARK(BM_EveryInstrument)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_LargestTuneOfProgramChanges(benchmark::State& state) {
    Write("Largest.mid", ProgramChanges(platform::kMaxTuneFileBytes));
    BM_StageChange(state, {"Largest.mid", "Start.mid"}, false);
}
BENCHMARK(BM_LargestTuneOfProgramChanges)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_EightMebibytesOfProgramChanges(benchmark::State& state) {
    Write("Eight.mid", ProgramChanges(8u << 20));
    BM_StageChange(state, {"Eight.mid"}, false);
}
BENCHMARK(BM_EightMebibytesOfProgramChanges)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ListInstruments(benchmark::State& state) {
    const std::vector<std::uint8_t> tune = ProgramChanges(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) benchmark::DoNotOptimize(platform::PresetsOfTune(tune.data(), tune.size()));
}
BENCHMARK(BM_ListInstruments)->Unit(benchmark::kMillisecond)->Arg(platform::kMaxTuneFileKiB)->Arg(8 << 10);

void Quiet(int, const char*, void*) {}

// A flood of one kind of event, by running status where there is one: the events a tune of `bytes` can hold most
// of, each costing the synthesiser's reader and the audio thread's first buffer. Settings all at the tune's first
// tick; events heard one by one and system-exclusive messages, which the tune check counts, as many at each moment
// as it allows (a chord under the flood included), the moments 25 ms apart, so that the first buffer hears the
// busiest moment allowed and reads the largest tune allowed. Sustain and data entry change what the synthesiser's
// voices play, each one heard; so may a chord under a flood. The busiest: resets, then notes, as many as allowed.
enum class Flood {
    Notes,
    ProgramChanges,
    Pressure,
    Controllers,
    PitchBend,
    Sustain,
    DataEntry,
    Sysex,
    Resets,
    Tunings,
    Text,
    Marker,
    Busiest
};

constexpr int kChordNotes = 128;

// The events of the kind at one moment, and how many of them are notes.
int PerMoment(Flood kind, bool underAChord) {
    const int notes = platform::kMaxNotesAtOnce - (underAChord ? kChordNotes : 0);
    switch (kind) {
        case Flood::Notes:
        case Flood::Sustain:
        case Flood::DataEntry:
            return notes;
        case Flood::Sysex:
        case Flood::Resets:
        case Flood::Tunings:
            return platform::kMaxSystemExclusiveAtOnce;
        case Flood::Busiest:
            return platform::kMaxSystemExclusiveAtOnce + notes;
        default:
            return INT32_MAX;
    }
}

std::vector<std::uint8_t> FloodOf(Flood kind, std::size_t bytes, bool underAChord) {
    std::vector<std::uint8_t> track;
    if (underAChord)
        for (std::uint8_t key = 36; key < 100; ++key) track.insert(track.end(), {0, 0x90, key, 100, 0, 0x91, key, 100});
    const std::size_t room = bytes - 22 - 13;
    const int perMoment = PerMoment(kind, underAChord);
    for (int i = 0; track.size() + 16 <= room; ++i) {
        const auto value = static_cast<std::uint8_t>(i % 128);
        const std::size_t start = track.size();
        Flood event = kind;
        if (kind == Flood::Busiest)
            event = i % perMoment < platform::kMaxSystemExclusiveAtOnce ? Flood::Resets : Flood::Notes;
        switch (event) {
            case Flood::Notes:
                track.insert(track.end(), {0, 0x90, value, 100});
                break;
            case Flood::ProgramChanges:
                track.insert(track.end(), {0, 0xc0, value});
                break;
            case Flood::Pressure:
                track.insert(track.end(), {0, 0xd0, value});
                break;
            case Flood::Controllers:  // those that settle
                track.insert(track.end(), {0, 0xb0, static_cast<std::uint8_t>(7 + i % 25), value});
                break;
            case Flood::PitchBend:
                track.insert(track.end(), {0, 0xe0, value, 64});
                break;
            case Flood::Sustain:
                track.insert(track.end(), {0, 0xb0, 64, static_cast<std::uint8_t>(i % 2 * 127)});
                break;
            case Flood::DataEntry:
                track.insert(track.end(), {0, 0xb0, 6, static_cast<std::uint8_t>(i % 13)});
                break;
            case Flood::Sysex:
                track.insert(track.end(), {0, 0xf0, 2, 0x7d, 0xf7});
                break;
            case Flood::Resets:  // General MIDI on and GS reset in turn
                if (i % 2)
                    track.insert(track.end(), {0, 0xf0, 5, 0x7e, 0x7f, 9, 1, 0xf7});
                else
                    track.insert(track.end(), {0, 0xf0, 10, 0x41, 0x10, 0x42, 0x12, 0x40, 0, 0x7f, 0, 0x41, 0xf7});
                break;
            case Flood::Tunings:  // one key of a tuning retuned, in real time
                track.insert(track.end(), {0, 0xf0, 11, 0x7f, 0x7f, 8, 2, static_cast<std::uint8_t>(i % 128 / 8), 1,
                                           value, value, 0, 0, 0xf7});
                break;
            case Flood::Text:
                track.insert(track.end(), {0, 0xff, 1, 0});
                break;
            case Flood::Marker:
                track.insert(track.end(), {0, 0xff, 6, 0});
                break;
            case Flood::Busiest:
                break;
        }
        if (i > 0 && i % perMoment == 0) track[start] = 48;  // 25 ms on, at 480 ticks a beat of half a second
        // Running status: the status byte once.
        if (i > 0 && kind <= Flood::DataEntry)
            track.erase(track.end() - (kind == Flood::ProgramChanges || kind == Flood::Pressure ? 2 : 3));
    }
    return Tune(track);
}

// The audio thread's first buffer of a flood as large as allowed: the synthesiser reads the tune whole there and
// hears its first moment. It must fit in the buffer's 23 ms of sound whatever the kind, in any tune the check allows.
void BM_FirstBuffer(benchmark::State& state, Flood kind, bool underAChord) {
    // The game's synthesiser: the soundfont, its samples read as the tune's instruments are pinned.
    static fluid_synth_t* synth = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, Quiet, nullptr);
        return platform::NewMusicSynth(new_fluid_settings());
    }();
    if (!synth) {
        state.SkipWithError("no soundfont");
        return;
    }
    const std::vector<std::uint8_t> tune = FloodOf(kind, static_cast<std::size_t>(state.range(0)) << 10, underAChord);
    platform::PinTunePresets(synth, tune.data(), tune.size());
    std::int16_t out[2 * 1024];
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::MusicStream stream;
        stream.Start(std::make_unique<platform::TunePlayer>(synth, tune, 1), true);
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        platform::RenderMusic(synth, stream, out, 1024);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
        state.PauseTiming();
        stream.tune.reset();
        fluid_synth_system_reset(synth);
        float quiet[2 * 1024];
        for (int block = 0; block < 16; ++block) fluid_synth_write_float(synth, 1024, quiet, 0, 2, quiet, 1, 2);
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
    platform::MidiMoment busiest;
    state.counters["allowed"] =
        platform::CheckMidi(tune.data(), tune.size(), nullptr, &busiest) == platform::MidiFault::None &&
        busiest.notes <= platform::kMaxNotesAtOnce && busiest.systemExclusive <= platform::kMaxSystemExclusiveAtOnce;
}
#define FIRST_BUFFER(name, kind)                                        \
    BENCHMARK_CAPTURE(BM_FirstBuffer, name, kind, false)                \
        ->Unit(benchmark::kMillisecond)                                 \
        ->Iterations(5)                                                 \
        ->Arg(platform::kMaxTuneFileKiB);                               \
    BENCHMARK_CAPTURE(BM_FirstBuffer, name##_under_a_chord, kind, true) \
        ->Unit(benchmark::kMillisecond)                                 \
        ->Iterations(5)                                                 \
        ->Arg(platform::kMaxTuneFileKiB)
FIRST_BUFFER(notes, Flood::Notes);
FIRST_BUFFER(program_changes, Flood::ProgramChanges);
FIRST_BUFFER(pressure, Flood::Pressure);
FIRST_BUFFER(controllers, Flood::Controllers);
FIRST_BUFFER(pitch_bend, Flood::PitchBend);
FIRST_BUFFER(sustain, Flood::Sustain);
FIRST_BUFFER(data_entry, Flood::DataEntry);
FIRST_BUFFER(sysex, Flood::Sysex);
FIRST_BUFFER(resets, Flood::Resets);
FIRST_BUFFER(tunings, Flood::Tunings);
FIRST_BUFFER(text, Flood::Text);
FIRST_BUFFER(marker, Flood::Marker);
FIRST_BUFFER(busiest, Flood::Busiest);

}  // namespace
