#include "TunePresets.h"

#include "MidiCheck.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// Lists each preset once, in the order first heard: a table of those seen,
// so a tune of millions of program changes is listed in one pass.
class PresetList final : public MidiListener {
public:
    PresetList() {
        Add({0, 0});
        Add({kDrumBank, 0});
    }

    void Heard(const MidiMessage& message) override {
        if (message.track != track_) {  // a bank select holds within its own track
            track_ = message.track;
            bank_.fill(0);
        }
        const int channel = message.status & 0x0f, kind = message.status & 0xf0;
        // The synthesiser's default bank select ("gs") takes the bank from controller 0 alone.
        if (kind == 0xb0 && message.first == 0) bank_[channel] = message.second & 0x7f;
        if (kind == 0xc0) Add({channel == kDrumChannel ? kDrumBank : bank_[channel], message.first & 0x7f});
    }

    std::vector<TunePreset> presets;

private:
    void Add(TunePreset preset) {
        bool& seen = seen_[preset.bank * 128 + preset.program];
        if (!seen) presets.push_back(preset);
        seen = true;
    }

    std::array<bool, (kDrumBank + 1) * 128> seen_{};
    std::array<int, 16> bank_{};
    int track_ = 0;
};

}  // namespace

std::vector<TunePreset> PresetsOfTune(const std::uint8_t* data, std::size_t size) {
    PresetList list;
    CheckMidi(data, size, &list);
    return std::move(list.presets);
}

}  // namespace platform
