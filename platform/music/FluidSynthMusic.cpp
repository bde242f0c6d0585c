// Music for players: one FluidSynth synthesiser with the General MIDI soundfont,
// made once for the run, renders the playing tune into SDL_mixer's music
// stream. Without a device, a soundfont or a synthesiser, every step still
// succeeds and nothing is heard. It loads only the tunes its player can play
// to their end (the tune check); a tune the synthesiser fails on while it
// plays ends the music, never the audio thread's next buffer.
#include "PlayerBackends.h"

#include "BoundedRead.h"
#include "MidiCheck.h"
#include "MusicRender.h"
#include "MusicSegment.h"
#include "SdlAudio.h"
#include "TunePlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace platform {
namespace {

// The mixer has no measures; a short fade ends the tune about as softly.
constexpr int kMeasureFadeMs = 300;
// More repeats than any session lasts: loop for ever.
constexpr std::uint32_t kEndlessRepeats = 1000;

// FluidSynth reports a failure on every retry, on the audio thread: the first
// line of each tune is enough.
std::atomic<bool> synthesiserSpoke{false};

void LogSynthesiserError(int, const char* message, void*) {
    if (!synthesiserSpoke.exchange(true)) std::fprintf(stderr, "Torvane: music: synthesiser: %s\n", message);
}

// The synthesiser holds the soundfont for the whole run, so a stage change only
// reads a small MIDI file and the samples of instruments no tune played before.
// Reading the soundfont takes a while: it starts on a thread of its own when the music service is made,
// overlapping the display's set-up, and is waited for by the thread that starts the first tune.
class Synthesiser {
public:
    Synthesiser()
        : loader_([this] {
              if (access(kMusicSoundFont, R_OK) != 0) return;
              fluid_set_log_function(FLUID_WARN, nullptr, nullptr);  // its notes are no business of the game's
              fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
              fluid_set_log_function(FLUID_ERR, LogSynthesiserError, nullptr);
              fluid_set_log_function(FLUID_PANIC, LogSynthesiserError, nullptr);
              settings_ = new_fluid_settings();
              if (!settings_) return;
              synth_ = NewMusicSynth(settings_);
          }) {}
    ~Synthesiser() {
        Ready();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }
    fluid_synth_t* Ready() {
        if (loader_.joinable()) loader_.join();
        return synth_;
    }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::thread loader_;  // last: it starts once the fields above exist
};

// A loaded tune: the file's bytes, read at load as the stage change asks,
// shared with the thread that starts it.
struct Tune {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

Tune* TuneOf(MusicSegment* segment) { return static_cast<Tune*>(segment->native); }

// The player spins for ever on a tune it cannot read or one that lasts no
// time, and a tune too dense at one moment stalls the sound: only a tune that
// passes the check is read in.
bool ReadPlayableMidi(const std::string& path, std::vector<std::uint8_t>& bytes, TuneRefusal& refusal) {
    const bool read = ReadFilePrefix(path, kMaxTuneFileBytes + 1, bytes);
    refusal = read && bytes.size() > kMaxTuneFileBytes ? TuneRefusal::TooLarge : TuneRefusal::Unplayable;
    MidiMoment busiest;
    if (read && bytes.size() <= kMaxTuneFileBytes &&
        CheckMidi(bytes.data(), bytes.size(), nullptr, &busiest) == MidiFault::None) {
        if (busiest.notes <= kMaxNotesAtOnce && busiest.systemExclusive <= kMaxSystemExclusiveAtOnce) return true;
        refusal = TuneRefusal::TooDense;
    }
    bytes.clear();
    return false;
}

class FluidSynthMusic final : public Music {
public:
    ~FluidSynthMusic() override {
        ReleasePerformance();
        for (MusicSegment* segment : segments_) {
            delete TuneOf(segment);
            delete segment;
        }
        for (MusicSegmentState* state : states_) delete state;
    }

    bool InitialisePerformance() override {
        if (audio_) return true;
        audio_ = AcquireSdlAudio();
        if (audio_) Mix_HookMusic(&FluidSynthMusic::Render, this);
        return true;
    }

    void SetSearchDirectory(const std::string& directory) override { searchDirectory_ = directory; }

    MusicSegment* LoadSegment(const std::string& fileName) override {
        const std::string path = JoinPath(searchDirectory_, fileName);
        // The player gets the very bytes checked.
        std::vector<std::uint8_t> bytes;
        if (!ReadPlayableMidi(path, bytes, refusal_)) return nullptr;
        auto* tune = new Tune{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))};
        auto* segment = new MusicSegment{.file = fileName, .native = tune};
        segments_.insert(segment);
        return segment;
    }

    TuneRefusal LastRefusal() const override { return refusal_; }

    // A tune fading out keeps playing from its own copy until the fade ends.
    void ReleaseSegment(MusicSegment* segment) override {
        if (!Known(segment)) return;
        segments_.erase(segment);
        delete TuneOf(segment);
        delete segment;
    }

    // Only the whole tune loops here; other loop points are kept but not used.
    void SetLoopPoints(MusicSegment* segment, std::uint32_t start, std::uint32_t end) override {
        if (!Known(segment)) return;
        segment->loopStart = start;
        segment->loopEnd = end;
    }

    void SetRepeats(MusicSegment* segment, std::uint32_t repeats) override {
        if (Known(segment)) segment->repeats = repeats;
    }

    MusicSegmentState* Play(MusicSegment* segment) override {
        if (!Known(segment)) return nullptr;
        if (audio_) SwitchTo(TuneOf(segment)->bytes, segment->repeats);  // a tune still fading ends now
        auto* state = new MusicSegmentState{segment};
        states_.insert(state);
        return state;
    }

    void ReleaseState(MusicSegmentState* state) override {
        if (states_.erase(state)) delete state;
    }

    bool StopAll(bool atNextMeasure) override {
        if (!atNextMeasure) {
            Halt();
            return true;
        }
        ++jobs_;  // a tune not yet heard has no measure to end at
        std::lock_guard lock(mixing_);
        MusicFade& fade = stream_.fade;
        if (stream_.tune && fade.length == 0) fade.left = fade.length = kSdlAudioRate * kMeasureFadeMs / 1000;
        return true;
    }

    bool CloseDown() override {
        Halt();
        return true;
    }

    // The tunes go with the device; segments still held stay valid and silent.
    void ReleasePerformance() override {
        if (!audio_) return;
        Mix_HookMusic(nullptr, nullptr);  // returns once the mixer no longer renders
        Halt();
        FinishWork();
        ReleaseSdlAudio();
        audio_ = false;
    }

private:
    MusicSegment* Known(MusicSegment* segment) const { return segments_.contains(segment) ? segment : nullptr; }

    // Ends the playing tune at once; the synthesiser is left silent for the next.
    void Halt() { SwitchTo(nullptr, 0); }

    // The synthesiser's slow work is done on a thread of its own, one job after
    // the other, while the audio thread renders nothing: the last tune freed
    // (a large one holds a quarter of a million events) and the synthesiser
    // reset, then the samples of the next tune's instruments read (and the
    // soundfont, for the first), its opening heard ahead for its loudness and
    // its player made. No frame waits for them; the tune is heard a moment
    // after the stage change instead (0.15 s for one naming every instrument,
    // 20-40 ms for the game's own tunes, under 0.25 s for the loudest).
    void SwitchTo(std::shared_ptr<const std::vector<std::uint8_t>> next, std::uint32_t repeats) {
        const unsigned job = ++jobs_;  // a tune still being started is not started
        std::unique_ptr<TunePlayer> last;
        {
            std::lock_guard lock(mixing_);
            std::swap(last, stream_.tune);
            stream_.fade = {};
        }
        if (!last && !next) return;
        // The player counts plays, not repeats; 0 and 1 both play once. It
        // never loops for ever by itself: a tune it fails to read or that
        // ends at once would be retried inside one buffer without end.
        // An endless tune is granted one more play a chunk instead.
        const bool endless = repeats >= kEndlessRepeats;
        const int plays = endless ? 1 : static_cast<int>(repeats) + 1;
        worker_ = std::thread([this, before = std::move(worker_), last = std::move(last), next = std::move(next), job,
                               endless, plays]() mutable {
            if (before.joinable()) before.join();
            if (last) {
                last.reset();
                fluid_synth_system_reset(synth_.Ready());
            }
            fluid_synth_t* synth = next ? synth_.Ready() : nullptr;
            if (!synth) return;
            const auto dropped = [&] { return jobs_ != job; };
            PinTunePresets(synth, next->data(), next->size(), dropped);
            const float loudness = HearOpening(synth, *next, plays, endless, dropped);
            if (dropped()) return;
            auto tune = std::make_unique<TunePlayer>(synth, *next, plays);
            if (!tune->Player()) return;
            std::lock_guard lock(mixing_);
            if (dropped()) return;
            synthesiserSpoke = false;
            stream_.Start(std::move(tune), endless, loudness);
        });
    }

    void FinishWork() {
        if (worker_.joinable()) worker_.join();
    }

    // The mixer's music stream, on the audio thread.
    static void Render(void* self, Uint8* stream, int bytes) {
        static_cast<FluidSynthMusic*>(self)->Render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
    }

    void Render(std::int16_t* out, int samples) {
        std::memset(out, 0, samples * sizeof *out);
        std::lock_guard lock(mixing_);
        const MusicFade& fade = stream_.fade;
        if (!stream_.tune || (fade.length && fade.left == 0)) return;
        RenderMusic(synth_.Ready(), stream_, out, samples / 2);
        // Faded out: the tune ends, as a stop at the measure would.
        if (fade.length && fade.left == 0) fluid_player_stop(stream_.tune->Player());
    }

    bool audio_ = false;
    std::string searchDirectory_;
    TuneRefusal refusal_ = TuneRefusal::Unplayable;
    std::set<MusicSegment*> segments_;
    std::set<MusicSegmentState*> states_;
    Synthesiser synth_;
    std::mutex mixing_;  // the stream, shared with the audio thread and the synthesiser's own
    MusicStream stream_;
    std::thread worker_;             // the last job given to the synthesiser's own thread
    std::atomic<unsigned> jobs_{0};  // jobs given: a tune's start is dropped once another is given
};

}  // namespace

std::unique_ptr<Music> MakeFluidSynthMusic() { return std::make_unique<FluidSynthMusic>(); }

}  // namespace platform
