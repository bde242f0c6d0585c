#include "TunePlayer.h"

#include "MidiCheck.h"

namespace platform {
namespace {

constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// What the synthesiser plays for a preset the soundfont lacks, as it picks it:
// the standard kit for drums, else the bank-0 program, else the piano.
TunePreset PresetPlayed(fluid_sfont_t* sfont, TunePreset preset) {
    if (fluid_sfont_get_preset(sfont, preset.bank, preset.program)) return preset;
    if (preset.bank == kDrumBank) return {kDrumBank, 0};
    return fluid_sfont_get_preset(sfont, 0, preset.program) ? TunePreset{0, preset.program} : TunePreset{0, 0};
}

}  // namespace

std::vector<TunePreset> PinTunePresets(fluid_synth_t* synth, const std::uint8_t* data, std::size_t size,
                                       const std::function<bool()>& cancelled) {
    std::vector<TunePreset> pinned;
    fluid_sfont_t* sfont = fluid_synth_get_sfont(synth, 0);
    if (!sfont) return pinned;
    const int font = fluid_sfont_get_id(sfont);
    for (const TunePreset& asked : PresetsOfTune(data, size)) {
        if (cancelled()) break;
        // Only presets the soundfont holds are asked for: the synthesiser
        // reports a missing one as a fault, though it plays the tune rightly.
        const TunePreset preset = PresetPlayed(sfont, asked);
        if (fluid_synth_pin_preset(synth, font, preset.bank, preset.program) == FLUID_OK) pinned.push_back(preset);
    }
    return pinned;
}

TunePlayer::TunePlayer(fluid_synth_t* synth, const std::vector<std::uint8_t>& tune, int plays) : synth_(synth) {
    player_ = new_fluid_player(synth);
    if (!player_) return;
    if (fluid_player_set_playback_callback(player_, &TunePlayer::Hear, this) != FLUID_OK ||
        fluid_player_add_mem(player_, tune.data(), tune.size()) != FLUID_OK ||
        fluid_player_set_loop(player_, plays) != FLUID_OK || fluid_player_play(player_) != FLUID_OK) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
}

TunePlayer::~TunePlayer() {
    if (player_) delete_fluid_player(player_);
}

// On the audio thread, for each event the player sends.
int TunePlayer::Hear(void* data, fluid_midi_event_t* event) {
    TunePlayer& self = *static_cast<TunePlayer*>(data);
    // Each play starts on a reset synthesiser: nothing of the last play waits.
    const int tick = fluid_player_get_current_tick(self.player_);
    if (tick < self.lastTick_) {
        for (int channel = 0; channel < 16; ++channel)
            self.banks_[channel] = 0, self.waiting_[channel] = {}, self.settings_[channel] = {};
        self.anyWaiting_ = false;
    } else if (tick > self.lastTick_) {
        self.MakeWaiting();
    }
    self.lastTick_ = tick;

    const int channel = fluid_midi_event_get_channel(event);
    const int type = fluid_midi_event_get_type(event);
    if (channel >= 0 && channel < 16 && type >= 0x80 && type < 0xF0) {
        switch (type) {
            case 0xB0: {
                const int control = fluid_midi_event_get_control(event);
                // Kept here alone, so the synthesiser's bank is the one of the preset it plays.
                if (control == 0) {
                    self.banks_[channel] = fluid_midi_event_get_value(event);
                    return FLUID_OK;
                }
                if (control == 121)
                    self.MakeWaiting(channel);  // the controllers' reset acts on what came before it
                else if (ControllerSettles(control) && self.Wait(channel, control, fluid_midi_event_get_value(event)))
                    return FLUID_OK;
                break;
            }
            case 0xD0:
                if (self.Wait(channel, kPressure, fluid_midi_event_get_program(event))) return FLUID_OK;
                break;
            case 0xE0:
                if (self.Wait(channel, kBend, fluid_midi_event_get_pitch(event))) return FLUID_OK;
                break;
            case 0xC0:
                self.waiting_[channel] = {channel == kDrumChannel ? kDrumBank : self.banks_[channel],
                                          fluid_midi_event_get_program(event)};
                return FLUID_OK;
            default:
                // A note or key pressure hears the channel as the tune left it.
                self.MakeWaiting(channel);
                if (type == 0x90 && fluid_midi_event_get_velocity(event) > 0) self.Select(channel);
                break;
        }
    } else if (type == 0xF0) {
        self.MakeWaiting();  // a system exclusive message may reset any channel
    }
    return fluid_synth_handle_midi_event(self.synth_, event);
}

bool TunePlayer::Wait(int channel, int setting, int value) {
    Waiting& waiting = settings_[channel];
    if (waiting.heardAt[setting] != lastTick_ + 1) {
        waiting.heardAt[setting] = lastTick_ + 1;
        return false;
    }
    waiting.value[setting] = value + 1;
    waiting.any = anyWaiting_ = true;
    return true;
}

void TunePlayer::Flush() {
    // A play that started again since left nothing to make: the synthesiser was reset.
    if (player_ && fluid_player_get_current_tick(player_) >= lastTick_) MakeWaiting();
}

void TunePlayer::MakeWaiting() {
    if (!anyWaiting_) return;
    anyWaiting_ = false;
    for (int channel = 0; channel < 16; ++channel) MakeWaiting(channel);
}

void TunePlayer::MakeWaiting(int channel) {
    Waiting& waiting = settings_[channel];
    if (!waiting.any) return;
    waiting.any = false;
    for (int setting = 0; setting < kSettings; ++setting) {
        const int value = waiting.value[setting] - 1;
        if (value < 0) continue;
        waiting.value[setting] = 0;
        if (setting == kPressure)
            fluid_synth_channel_pressure(synth_, channel, value);
        else if (setting == kBend)
            fluid_synth_pitch_bend(synth_, channel, value);
        else
            fluid_synth_cc(synth_, channel, setting, value);
    }
}

void TunePlayer::Select(int channel) {
    const Program wanted = waiting_[channel];
    if (wanted.program < 0) return;
    waiting_[channel] = {};
    int font = 0, bank = 0, program = 0;
    fluid_synth_get_program(synth_, channel, &font, &bank, &program);
    if (bank == wanted.bank && program == wanted.program) return;
    if (channel != kDrumChannel) fluid_synth_bank_select(synth_, channel, wanted.bank);
    fluid_synth_program_change(synth_, channel, wanted.program);
}

}  // namespace platform
