/*
 * Synthesises sound effects as unsigned 8-bit samples, wraps them as Creative voice or wave files,
 * and builds short songs. shape_of picks a kind from words in the name, synth_sound turns that
 * kind into samples, and make_voc or make_wav puts a container round them; make_rts runs that
 * whole path for ten taunts and packs the results into a WAD archive. synth_sound and make_midi
 * seed Random from the name, so the number and order of their draws decide the output: an extra
 * draw changes what follows it.
 */
#include "tools/lib/sounds_gen.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace sample {
namespace {

// Every sound is one of a few kinds, each with a sound of its own: an item's chime rises, a door's or
// lift's rumble is low noise that swells and fades, water is bubbling noise, a loop (machinery, wind,
// fire) a steady hum.
enum class Shape { blip, burst, cry, shot, hum, chime, rumble, water };

// The doors' and lifts' start and stop sounds the sample levels name, besides the named door sounds.
constexpr std::string_view mover_sounds[] = {"SND190.VOC", "SND206.VOC", "SND207.VOC", "SND209.VOC"};

// The first match wins, so the order of the tests is a priority: looping beats any word in the
// name, and a name holding both DOOR and KEY rumbles rather than chimes. TAUNT01 holds none of the
// words and becomes a blip.
Shape shape_of(std::string_view name, bool looping) {
    auto has = [&](std::string_view k) { return name.find(k) != std::string_view::npos; };
    if (looping) return Shape::hum;
    for (std::string_view m : mover_sounds)
        if (name == m) return Shape::rumble;
    if (has("DOOR") || has("LIFT") || has("VATOR")) return Shape::rumble;
    if (has("KEY") || has("ITEM") || has("COIN") || has("PEARL")) return Shape::chime;
    if (has("SPLASH") || has("SWIM") || has("DRIP") || has("BUBL") || has("STSPL")) return Shape::water;
    if (has("EXP") || has("BRK") || has("BOMB") || has("GIBS")) return Shape::burst;
    if (has("SCRM") || has("PAIN") || has("DIE") || has("DETH") || has("SCREAM") || has("CRY"))
        return Shape::cry;
    if (has("FIR") || has("SHOOT") || has("SHOT") || has("M60") || has("THROW") || has("ATCK"))
        return Shape::shot;
    return Shape::blip;
}

// Triangle wave of the phase (16.16 turns), -64..64.
int triangle(std::uint32_t phase) {
    // Bits 8 to 15 give the place within a turn of 65536 units. For p = 0, 127, 128 and 255 the
    // result is -64, 63, 63 and -64, so the wave doesn't jump at its middle or at the wrap.
    int p = static_cast<int>((phase >> 8) & 0xFF);
    return p < 128 ? p - 64 : 191 - p;
}

} // namespace

Bytes synth_sound(std::string_view name, bool looping) {
    Random r(name_seed(name));
    Shape shape = shape_of(name, looping);
    bool long_one = shape == Shape::hum || shape == Shape::rumble;
    int length = long_one ? sound_rate / 2 : sound_rate / 8 + r.range(sound_rate / 4);
    std::uint32_t step = 0x100000u / 64 * static_cast<std::uint32_t>(2 + r.range(12)); // 190-1300 Hz
    if (shape == Shape::chime) step = 0x100000u / 64 * 8;                              // 700 Hz, then up
    std::uint32_t phase = 0;
    int low = 0; // the rumble's and water's smoothed noise
    Bytes out(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        // Full strength is 64. A hum stays there, a rumble climbs from 0 to 64 at sample 2756 of
        // 5512 and falls again, and the other kinds fade in a straight line from the start.
        int env = shape == Shape::hum ? 64 : 64 * (length - i) / length;
        if (shape == Shape::rumble) env = 64 * std::min(i, length - i) / (length / 2);
        int v = 0;
        switch (shape) {
        case Shape::burst:
            v = static_cast<int>(r.next() % 129) - 64;
            break;
        case Shape::shot:
            v = i < length / 6 ? static_cast<int>(r.next() % 129) - 64 : triangle(phase) / 2;
            break;
        case Shape::cry:
            v = triangle(phase);
            step -= step / 4096;
            break;
        case Shape::hum:
            v = (triangle(phase) + triangle(phase * 2 + phase / 2)) / 2;
            break;
        case Shape::chime:
            v = triangle(phase);
            if (i == length / 3) step += step / 2; // a fifth up
            break;
        case Shape::rumble:
            // low moves an eighth of the way towards a new random value per sample, which takes
            // out the fast changes and leaves dull noise; water moves a third of the way and keeps
            // more of them.
            low += (static_cast<int>(r.next() % 129) - 64 - low) / 8;
            v = low * 2 + triangle(phase / 4) / 3;
            break;
        case Shape::water:
            low += (static_cast<int>(r.next() % 129) - 64 - low) / 3;
            v = low + triangle(phase * static_cast<std::uint32_t>(1 + (i / 300) % 3)) / 3;
            break;
        case Shape::blip:
            v = triangle(phase);
            break;
        }
        phase += step / 16;
        // A value of 64 at full envelope becomes 64 * 64 / 40 = 102. A rumble's doubled noise can
        // go past 127, so the clamp keeps the stored byte within 1 to 255 instead of letting it
        // wrap.
        v = std::clamp(v * env / 40, -127, 127);
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(128 + v);
    }
    // The last 32 samples have their distance from the middle value 128 halved: 200 becomes 164.
    if (shape == Shape::hum) // whole periods, so the loop has no click
        for (std::size_t i = 0; i < out.size() && i < 32; ++i)
            out[out.size() - 1 - i] = static_cast<std::uint8_t>((out[out.size() - 1 - i] + 128) / 2);
    return out;
}

Bytes make_voc(const Bytes& samples, bool looping) {
    Bytes v;
    put_text(v, "Creative Voice File\x1A");
    put16(v, 26);
    put16(v, 0x010A);
    // The format's check word, the inverted version plus 0x1234: 0x1129 for version 0x010A.
    put16(v, static_cast<std::uint16_t>(~0x010A + 0x1234));
    // Block 6 opens a repeat and block 7 closes it, so both tests of looping must agree. A count
    // of 0xFFFF means repeat without end.
    if (looping) {
        put8(v, 6);
        put8(v, 2), put16(v, 0);
        put16(v, 0xFFFF);
    }
    // The block length is 24 bits, low byte first, and counts the rate and codec bytes besides the
    // samples: 1378 samples give 1380, written 64 05 00.
    std::uint32_t length = static_cast<std::uint32_t>(samples.size()) + 2;
    put8(v, 1);
    put8(v, length), put16(v, length >> 8);
    // The rate is stored as a divisor: 1000000 / 11025 is 90 in whole numbers, so the byte is 166.
    put8(v, 256 - 1000000 / sound_rate);
    put8(v, 0);
    v.insert(v.end(), samples.begin(), samples.end());
    if (looping) {
        put8(v, 7);
        put8(v, 0), put16(v, 0);
    }
    put8(v, 0);
    return v;
}

Bytes make_wav(const Bytes& samples) {
    Bytes w;
    std::uint32_t n = static_cast<std::uint32_t>(samples.size());
    put_text(w, "RIFF");
    // The 36 bytes are the WAVE tag, the format chunk and the data chunk's header. An odd sample
    // count gets a pad byte, which counts here but not in the data chunk's own length.
    put32(w, 36 + n + (n & 1));
    put_text(w, "WAVEfmt ");
    put32(w, 16);
    put16(w, 1), put16(w, 1);
    put32(w, sound_rate), put32(w, sound_rate);
    put16(w, 1), put16(w, 8);
    put_text(w, "data");
    put32(w, n);
    w.insert(w.end(), samples.begin(), samples.end());
    if (n & 1) put8(w, 0x80);
    return w;
}

Bytes make_rts() {
    struct Lump {
        std::string name;
        Bytes data;
    };
    std::vector<Lump> lumps;
    lumps.push_back({"RTSINFO", text_bytes("Sample remote-ridicule sounds\r\n")});
    for (int n = 1; n <= 10; ++n) {
        char name[9];
        std::snprintf(name, sizeof name, "TAUNT%02d", n);
        Bytes s = synth_sound(name, false);
        lumps.push_back({name, n & 1 ? make_voc(s, false) : make_wav(s)});
    }
    Bytes f;
    put_text(f, "IWAD");
    put32(f, static_cast<std::uint32_t>(lumps.size()));
    put32(f, 0); // directory offset, patched below
    std::vector<std::uint32_t> offsets;
    for (const Lump& l : lumps) {
        offsets.push_back(static_cast<std::uint32_t>(f.size()));
        f.insert(f.end(), l.data.begin(), l.data.end());
    }
    // The directory follows the lumps, so its place is known only now; it goes into bytes 8 to 11,
    // low byte first, over the zero written earlier.
    std::uint32_t dir = static_cast<std::uint32_t>(f.size());
    for (int i = 0; i < 4; ++i)
        f[8 + i] = static_cast<std::uint8_t>(dir >> (8 * i));
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        put32(f, offsets[i]);
        put32(f, static_cast<std::uint32_t>(lumps[i].data.size()));
        // Directory entries have a fixed 16 bytes, so the name is filled up to eight with NULs.
        std::string n = lumps[i].name;
        n.resize(8, '\0');
        put_text(f, n);
    }
    return f;
}

namespace {

void put_varlen(Bytes& b, std::uint32_t v) {
    std::uint8_t buf[5];
    int n = 0;
    // Seven bits go in per byte, lowest group first, and are written out in reverse, with the top
    // bit set on all but the last: 200 becomes 81 48. Five bytes are enough for 32 bits.
    buf[n++] = v & 0x7F;
    while (v >>= 7)
        buf[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    while (n--)
        put8(b, buf[n]);
}

void event(Bytes& t, std::uint32_t delta, std::initializer_list<int> bytes) {
    put_varlen(t, delta);
    for (int b : bytes)
        put8(t, static_cast<std::uint32_t>(b));
}

} // namespace

// Builds the track first, because its chunk header needs the length. The bass on channel 2 holds
// for a bar while the melody and the drums on channel 10 play four beats; a bar is 384 ticks, and
// the eight bars make 3072.
Bytes make_midi(std::string_view name) {
    constexpr int ticks = 96; // per quarter note
    constexpr int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    Random r(name_seed(name));
    int root = 45 + r.range(12), program = r.range(80), tempo = 400000 + r.range(300000);
    Bytes t;
    event(t, 0, {0xFF, 0x51, 3, tempo >> 16, (tempo >> 8) & 0xFF, tempo & 0xFF});
    event(t, 0, {0xC0, program});
    event(t, 0, {0xC1, 32 + r.range(8)});
    std::uint32_t pending = 0;
    for (int bar = 0; bar < 8; ++bar) {
        int bass = root - 12 + scale[r.range(4)];
        event(t, pending, {0x91, bass, 80});
        pending = 0;
        for (int beat = 0; beat < 4; ++beat) {
            int note = root + 12 + scale[r.range(8)];
            int len = ticks / (1 + r.range(2));
            event(t, 0, {0x90, note, 90});
            event(t, 0, {0x99, beat == 0 ? 36 : 42, 70});
            event(t, static_cast<std::uint32_t>(len), {0x80, note, 0});
            event(t, 0, {0x89, beat == 0 ? 36 : 42, 0});
            // What is left of the beat after the note, 48 ticks for a half-length note and 0 for a
            // full one. An empty text event carries it on the first three beats, the bass note's
            // end on the fourth.
            pending = static_cast<std::uint32_t>(ticks - len);
            if (beat < 3) {
                event(t, pending, {0xFF, 0x01, 0});
                pending = 0;
            }
        }
        event(t, pending, {0x81, bass, 0});
        pending = 0;
    }
    event(t, 0, {0xFF, 0x2F, 0});
    Bytes f;
    put_text(f, "MThd");
    put32be(f, 6);
    put16be(f, 0), put16be(f, 1), put16be(f, ticks);
    put_text(f, "MTrk");
    put32be(f, static_cast<std::uint32_t>(t.size()));
    f.insert(f.end(), t.begin(), t.end());
    return f;
}

} // namespace sample
