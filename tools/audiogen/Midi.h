#pragma once
// Standard MIDI Files from a list of timed events: one track (format 0), all channels in it.

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

struct MidiEvent {
    enum Kind { TEMPO, PROGRAM, CONTROL, NOTE_OFF, NOTE_ON };
    uint32_t tick = 0;
    Kind kind = NOTE_ON;
    int channel = 0;  // 0..15; the drums are on 9
    int a = 0;        // key, program or controller; microseconds per quarter for TEMPO
    int b = 0;        // velocity or controller value
};

// Sorts events by tick; at one tick tempo and programs come first and note-offs before note-ons,
// so a key struck again right where it ends is released and then struck.
void SortEvents(std::vector<MidiEvent>& events);

// A variable-length quantity: seven bits a byte, most significant first, high bit on all but the last.
void AppendVarInt(std::vector<uint8_t>& out, uint32_t value);

// The file's bytes: header, one track of the (sorted) events and the end of the track at endTick.
std::vector<uint8_t> WriteStandardMidiFile(const std::vector<MidiEvent>& events, int ticksPerQuarter,
                                           uint32_t endTick);

}  // namespace audiogen
