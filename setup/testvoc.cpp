/*
 * Computes a voice file image at compile time, header first, then one sound block filled sample by
 * sample and a terminator byte, and exports the finished array's address and length.
 */
#include "setup/testvoc.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t Samples = 15000;
constexpr std::size_t HeaderSize = 26;
constexpr std::size_t BlockHeaderSize = 6; // type, 24-bit length, time constant, packing
constexpr std::size_t ImageSize = HeaderSize + BlockHeaderSize + Samples + 1;
constexpr std::uint16_t Version = 0x010A;
constexpr std::uint8_t TimeConstant = 166;

// A two-note chime, a triangle wave of period 25 samples and then 20, each note fading out.
constexpr std::uint8_t Sample(std::size_t i) {
    constexpr std::size_t half = Samples / 2;
    int period = i < half ? 25 : 20;
    int at = static_cast<int>((i < half ? i : i - half) % period);
    int triangle = at < period / 2 ? 4 * at - period : 3 * period - 4 * at; // -period..period
    int fade = static_cast<int>(half - (i < half ? i : i - half));
    // Evaluated left to right in integers: sample 0 gives 128 - 100 * 7500 / 7500 = 28, while the
    // last sample of each note has fade 1 and rounds to the midpoint 128, so a note ends at
    // silence.
    return static_cast<std::uint8_t>(128 + triangle * 100 / period * fade / static_cast<int>(half));
}

constexpr std::array<std::uint8_t, ImageSize> MakeVoc() {
    std::array<std::uint8_t, ImageSize> v{};
    constexpr char id[] = "Creative Voice File\x1A";
    for (std::size_t i = 0; i < 20; ++i)
        v[i] = static_cast<std::uint8_t>(id[i]);
    // The format's check word: the version's complement plus 0x1234, kept to 16 bits, here 0x1129.
    constexpr std::uint16_t check = static_cast<std::uint16_t>(~Version + 0x1234);
    const std::uint16_t words[] = {HeaderSize, Version, check};
    for (std::size_t i = 0; i < 3; ++i) {
        v[20 + 2 * i] = words[i] & 0xFF;
        v[21 + 2 * i] = words[i] >> 8;
    }
    // The block length also counts the time constant and packing bytes: 15002, stored low byte
    // first as 9A 3A 00.
    constexpr std::size_t length = Samples + 2;
    std::size_t p = HeaderSize;
    v[p++] = 1;
    v[p++] = length & 0xFF;
    v[p++] = (length >> 8) & 0xFF;
    v[p++] = (length >> 16) & 0xFF;
    v[p++] = TimeConstant;
    v[p++] = 0;
    for (std::size_t i = 0; i < Samples; ++i)
        v[p++] = Sample(i);
    v[p] = 0; // terminator block
    return v;
}

constexpr std::array<std::uint8_t, ImageSize> Image = MakeVoc();

} // namespace

const std::uint8_t* const testvoc = Image.data();
const std::uint32_t testvoclength = ImageSize;
