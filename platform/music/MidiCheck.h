// Whether a Standard MIDI File can be played: the tune check reads a file as
// the synthesiser's own reader (FluidSynth 2.3) does, byte for byte, so that
// what it accepts the synthesiser plays to its end and what the synthesiser
// plays it accepts. The synthesiser's looping player spins for ever on a tune
// it cannot read or one that lasts no time, so such a tune is refused when it
// is loaded. It is the one reader of Standard MIDI Files here: what else is
// learnt of a tune (its instruments) is heard as the check reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class MidiFault {
    None,
    Header,     // no "MThd" header of length 6, a format above 2, SMPTE timing, or more tracks than the player holds
    NotATrack,  // a chunk other than "MTrk" where a track is read (the synthesiser's reader may loop for ever there)
    Event,      // a track cut short, or an event the reader refuses
    NoTime,     // no tracks, or every track ends at tick 0
};

// The most events the synthesiser hears one by one (notes struck and
// released, pedals, channel modes, and of a controller's, pressure's or
// bend's values at a tick on a channel those the player makes), and the most
// system-exclusive messages, within one audio buffer's time of the tune (1024
// frames at 44.1 kHz, at the tune's own tempo): each costs the audio thread
// as it is heard, so a tune too dense there stalls the sound.
struct MidiMoment {
    int notes = 0;
    int systemExclusive = 0;
};

// A controller whose last value at a tick is all that counts: not a bank or
// parameter select, data entry, a pedal (whose order with notes counts) nor a
// channel mode message.
inline bool ControllerSettles(int control) {
    switch (control) {
        case 0:
        case 6:
        case 32:
        case 38:
        case 64:
        case 66:
        case 96:
        case 97:
        case 98:
        case 99:
        case 100:
        case 101:
            return false;
        default:
            return control < 120;
    }
}

// A channel message as the synthesiser's reader hands it to its player.
struct MidiMessage {
    int track;                   // from 0, in the file's order
    std::uint8_t status;         // 0x80-0xEF: the kind and the channel
    std::uint8_t first, second;  // the data bytes; `second` 0 where there is one
};

// Hears each channel message of a file as it is read, track by track.
class MidiListener {
public:
    virtual void Heard(const MidiMessage& message) = 0;

protected:
    ~MidiListener() = default;
};

// Reads the file as the synthesiser does; `listener`, if any, hears every
// channel message read before the verdict, a fault included; `busiest`, if
// any, gets the tune's busiest moment when it plays.
MidiFault CheckMidi(const std::uint8_t* data, std::size_t size, MidiListener* listener = nullptr,
                    MidiMoment* busiest = nullptr);
inline bool IsPlayableMidi(const std::uint8_t* data, std::size_t size) {
    return CheckMidi(data, size) == MidiFault::None;
}

}  // namespace platform
