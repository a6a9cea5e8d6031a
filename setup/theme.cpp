/*
 * Builds a short song as a MIDI file at compile time from three note lists. MakeTheme writes the
 * file header, a tempo track and one track for each entry of Voices, with Track giving each chunk
 * its length. It is evaluated twice: first into an empty Image that only counts, to find the size,
 * then into an array of exactly that size.
 */
#include "setup/theme.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::uint32_t Quarter = 144;
constexpr std::uint32_t Eighth = Quarter / 2;
constexpr std::uint32_t Tempo = 428571; // microseconds a quarter note: 140 beats a minute

struct Note {
    std::uint8_t key; // 0: a rest
    std::uint32_t ticks;
};

struct Voice {
    std::uint8_t channel;
    std::uint8_t program;
    std::uint8_t velocity;
    const Note* notes;
    std::size_t count;
};

// Each of the three lists lasts 32 eighths, four bars of 4/4, so the voices end together; a change
// of length in one must be matched in the others to keep that.
constexpr Note Lead[] = {
    {64, Quarter}, {67, Eighth},  {69, Eighth},  {71, Quarter},     {69, Quarter},
    {67, Eighth},  {64, Eighth},  {62, Quarter}, {64, Quarter * 2}, {0, Eighth},
    {71, Eighth},  {74, Quarter}, {72, Eighth},  {71, Eighth},      {69, Quarter},
    {67, Quarter}, {69, Eighth},  {71, Eighth},  {64, Quarter * 2},
};
constexpr Note Bass[] = {
    {40, Eighth}, {40, Eighth}, {52, Eighth}, {40, Eighth}, {43, Eighth},      {43, Eighth},
    {55, Eighth}, {43, Eighth}, {45, Eighth}, {45, Eighth}, {57, Eighth},      {45, Eighth},
    {47, Eighth}, {47, Eighth}, {59, Eighth}, {47, Eighth}, {40, Eighth},      {40, Eighth},
    {52, Eighth}, {40, Eighth}, {43, Eighth}, {43, Eighth}, {55, Eighth},      {43, Eighth},
    {45, Eighth}, {47, Eighth}, {45, Eighth}, {43, Eighth}, {40, Quarter * 2},
};
constexpr Note Drums[] = {
    {36, Eighth}, {42, Eighth}, {38, Eighth}, {42, Eighth}, {36, Eighth},      {36, Eighth},
    {38, Eighth}, {42, Eighth}, {36, Eighth}, {42, Eighth}, {38, Eighth},      {42, Eighth},
    {36, Eighth}, {36, Eighth}, {38, Eighth}, {38, Eighth}, {36, Eighth},      {42, Eighth},
    {38, Eighth}, {42, Eighth}, {36, Eighth}, {36, Eighth}, {38, Eighth},      {42, Eighth},
    {36, Eighth}, {42, Eighth}, {38, Eighth}, {38, Eighth}, {49, Quarter * 2},
};

// Channels count from 0, so 9 is General MIDI's drum channel, where the key picks the drum.
constexpr Voice Voices[] = {
    {0, 30, 100, Lead, std::size(Lead)},
    {1, 33, 110, Bass, std::size(Bass)},
    {9, 0, 100, Drums, std::size(Drums)},
};

// Bytes written into a fixed array, counted past its end so that a first pass can size it.
template <std::size_t N> struct Image {
    std::array<std::uint8_t, N> bytes{};
    std::size_t size = 0;

    constexpr void put(std::uint32_t b) {
        if (size < N) bytes[size] = static_cast<std::uint8_t>(b);
        ++size;
    }
    constexpr void put32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            put(v >> shift & 0xFF);
    }
    // A variable-length number: seven bits a byte, high group first, bit 7 set on all but the
    // last. 144 is packed as 0x1081 and written low byte first as 81 10. Four groups fit, so v
    // must stay below 2 to the 28th.
    constexpr void delta(std::uint32_t v) {
        std::uint32_t groups = v & 0x7F;
        while (v >>= 7)
            groups = groups << 8 | 0x80 | (v & 0x7F);
        for (;; groups >>= 8) {
            put(groups & 0xFF);
            if (!(groups & 0x80)) break;
        }
    }
    constexpr void end_of_track() {
        delta(0);
        put(0xFF);
        put(0x2F);
        put(0);
    }
};

template <std::size_t N> constexpr void TempoEvents(Image<N>& out) {
    out.delta(0);
    out.put(0xFF);
    out.put(0x51);
    out.put(3);
    // The three bytes go out high first: 428571 is 06 8A 1B.
    for (int shift = 16; shift >= 0; shift -= 8)
        out.put(Tempo >> shift & 0xFF);
    out.delta(0);
    for (std::uint32_t b : {0xFFu, 0x58u, 4u, 4u, 2u, 24u, 8u}) // 4/4
        out.put(b);
    out.end_of_track();
}

template <std::size_t N> constexpr void VoiceEvents(Image<N>& out, const Voice& v) {
    out.delta(0);
    out.put(0xC0 | v.channel);
    out.put(v.program);
    std::uint32_t rest = 0;
    for (std::size_t i = 0; i < v.count; ++i) {
        const Note& n = v.notes[i];
        // A rest writes nothing; its ticks become the delay before the next note, so the eighth
        // rest in Lead gives a delta of 72.
        if (n.key == 0) {
            rest += n.ticks;
            continue;
        }
        out.delta(rest);
        out.put(0x90 | v.channel);
        out.put(n.key);
        out.put(v.velocity);
        out.delta(n.ticks);
        out.put(0x80 | v.channel);
        out.put(n.key);
        out.put(0);
        rest = 0;
    }
    out.end_of_track();
}

// A track chunk: its events sized by a counting pass, then written.
template <std::size_t N, class Events> constexpr void Track(Image<N>& out, Events events) {
    Image<0> count;
    events(count);
    out.put32(0x4D54726B); // "MTrk"
    out.put32(static_cast<std::uint32_t>(count.size));
    events(out);
}

template <std::size_t N> constexpr Image<N> MakeTheme() {
    Image<N> out;
    out.put32(0x4D546864); // "MThd"
    out.put32(6);
    // Format 1, four tracks (tempo and three voices), 144 ticks a quarter note, each high byte
    // first.
    for (std::uint32_t word : {1u, static_cast<std::uint32_t>(std::size(Voices) + 1), Quarter}) {
        out.put(word >> 8);
        out.put(word & 0xFF);
    }
    Track(out, [](auto& o) { TempoEvents(o); });
    for (const Voice& v : Voices)
        Track(out, [&v](auto& o) { VoiceEvents(o, v); });
    return out;
}

constexpr std::size_t ThemeSize = MakeTheme<0>().size;
// Being constinit and not constexpr keeps the array writable, as the non-const pointer in theme
// needs.
constinit Image<ThemeSize> Theme = MakeTheme<ThemeSize>();

} // namespace

std::uint8_t* const theme = Theme.bytes.data();
const std::uint32_t themelength = ThemeSize;
