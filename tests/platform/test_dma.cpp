// The 8237 pair programmed with the port sequence the sound drivers use.
#include "platform/pc/dma.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Programs the DMA controllers through their I/O ports as a driver would, then pulls bytes with
// Dma::transfer and checks data, position, count, status and masks. ports_of gives the port
// numbers for a channel, setup_transfer writes a full transfer to them, and current_position and
// count_register read the progress back. Address and count registers pass 16 bits through one
// 8-bit port, low byte first, so the chip's byte flip-flop must stand at low before a pair of
// accesses. Channels 4 to 7 count in 16-bit words, the lower ones in bytes.
struct Ports {
    unsigned mask, mode, clear, page, address, count;
};

Ports ports_of(int channel) {
    static const unsigned pages[8] = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
    // The first chip's registers lie one port apart, the second's two apart: channel 5 has its
    // address at 0xC4 and its count at 0xC6.
    if (channel < 4) return {0x0A, 0x0B, 0x0C, pages[channel], 2u * channel, 2u * channel + 1};
    unsigned c = static_cast<unsigned>(channel & 3);
    return {0xD4, 0xD6, 0xD8, pages[channel], 0xC0 + 4 * c, 0xC2 + 4 * c};
}

// Mode 0x48 single-cycle play, 0x58 auto-initialised play.
void setup_transfer(int channel, std::uint32_t address, std::uint32_t length, int mode) {
    Ports p = ports_of(channel);
    bool sixteen = channel >= 4;
    // The chip counts transfers less one: 4096 bytes are 2047 on a 16-bit channel and 4095 on an
    // 8-bit one. An odd length is rounded up to a whole word. The length must not be 0, which
    // would wrap to the largest count.
    std::uint32_t count = sixteen ? (length + 1) / 2 - 1 : length - 1;
    // A 16-bit channel takes a word address: 0x12000 becomes 0x9000, sent as 0x00 and then 0x90.
    std::uint32_t start = sixteen ? address >> 1 : address;
    // Masked first, so that the channel cannot run on half-written registers; the last write
    // unmasks it.
    outp(p.mask, (channel & 3) | 4);
    outp(p.clear, 0);
    outp(p.mode, (channel & 3) | mode);
    outp(p.address, start & 0xFF);
    outp(p.address, (start >> 8) & 0xFF);
    // The page comes from the byte address, not from the halved one.
    outp(p.page, (address >> 16) & 0xFF);
    outp(p.count, count & 0xFF);
    outp(p.count, (count >> 8) & 0xFF);
    outp(p.mask, channel & 3);
}

// Does not reset the flip-flop itself, so the caller must clear it first or the two bytes come
// back swapped.
std::uint32_t current_position(int channel) {
    Ports p = ports_of(channel);
    std::uint32_t low = static_cast<std::uint32_t>(inp(p.address));
    std::uint32_t high = static_cast<std::uint32_t>(inp(p.address));
    std::uint32_t page = static_cast<std::uint32_t>(inp(p.page));
    // Turns words back into bytes: 0x90 << 9 is 0x12000. Bit 16 is then present in the offset and
    // in the page as well, which the OR below tolerates and an addition would not.
    std::uint32_t offset = channel >= 4 ? (high << 9) | (low << 1) : (high << 8) | low;
    return offset | (page << 16);
}

std::uint32_t count_register(int channel) {
    Ports p = ports_of(channel);
    outp(p.clear, 0);
    std::uint32_t low = static_cast<std::uint32_t>(inp(p.count));
    return low | (static_cast<std::uint32_t>(inp(p.count)) << 8);
}

void fill_pattern(std::uint32_t address, std::uint32_t length) {
    std::uint8_t* p = pc::machine().memory().at(address, length);
    // Since 7 is odd, 256 bytes in a row are all different, so a read from a slightly wrong offset
    // shows up.
    for (std::uint32_t i = 0; i < length; ++i)
        p[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

class DmaTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    pc::Dma& dma() { return pc::machine().device<pc::Dma>(); }
};

TEST_F(DmaTest, SixteenBitTransferProgramsCountWordAddressAndPage) {
    setup_transfer(5, 0x12000, 4096, 0x48);
    EXPECT_EQ(count_register(5), 2047u);
    EXPECT_EQ(dma().current_count(5), 2047);
    EXPECT_EQ(inp(0x8B), 0x01);
    outp(0xD8, 0);
    EXPECT_EQ(inp(0xC4), 0x00);
    EXPECT_EQ(inp(0xC4), 0x90);
    outp(0xD8, 0);
    EXPECT_EQ(current_position(5), 0x12000u);
    EXPECT_FALSE(dma().masked(5));
    // The channel's low two bits are merged into the mode: 0x48 | 1.
    EXPECT_EQ(dma().mode(5), 0x49);
}

TEST_F(DmaTest, SingleCycleReadsTheBufferThenStopsMasked) {
    fill_pattern(0x12000, 4096);
    setup_transfer(5, 0x12000, 4096, 0x48);
    // Larger than the 4096-byte buffer, to show that a single cycle stops at its count and reports
    // the shorter length.
    std::vector<std::uint8_t> out(6000, 0xEE);
    EXPECT_EQ(dma().transfer(5, out), 4096u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 4096, pc::machine().memory().at(0x12000, 4096)));
    EXPECT_TRUE(dma().terminal_count(5));
    EXPECT_TRUE(dma().masked(5));
    EXPECT_EQ(dma().transfer(5, out), 0u);
    EXPECT_EQ(inp(0xD0) & 0x02, 0x02); // channel 5 is bit 1 of the second chip's status
    EXPECT_EQ(inp(0xD0) & 0x02, 0x00); // reading the status clears it
}

TEST_F(DmaTest, AutoInitRingIsReadAtTheExpectedPositions) {
    constexpr std::uint32_t base = 0x20000, size = 256;
    fill_pattern(base, size);
    setup_transfer(1, base, size, 0x58);
    struct Step {
        std::size_t chunk;
        std::uint32_t position; // after the chunk
        std::uint32_t count;
        bool wrapped;
    };
    std::uint32_t offset = 0;
    // The third chunk crosses the end: 300 - 256 = 44, with 255 - 44 = 211 left. The fourth ends
    // exactly on it, 44 + 212 = 256, and the registers are already reloaded to the base and 255.
    for (Step s : {Step{100, base + 100, 155, false}, Step{100, base + 200, 55, false},
                   Step{100, base + 44, 211, true}, Step{212, base + 0, 255, true}}) {
        std::vector<std::uint8_t> out(s.chunk);
        ASSERT_EQ(dma().transfer(1, out), s.chunk);
        for (std::size_t i = 0; i < s.chunk; ++i)
            ASSERT_EQ(out[i], static_cast<std::uint8_t>(((offset + i) % size) * 7 + 3)) << i;
        offset = (offset + static_cast<std::uint32_t>(s.chunk)) % size;
        outp(0x0C, 0);
        EXPECT_EQ(current_position(1), s.position);
        EXPECT_EQ(count_register(1), s.count);
        // Reading the status clears it, so each step sees only a wrap of its own.
        EXPECT_EQ((inp(0x08) & 0x02) != 0, s.wrapped);
        EXPECT_FALSE(dma().masked(1)); // auto-initialised: keeps going
    }
}

TEST_F(DmaTest, AddressesWrapInsideTheirPage) {
    struct Case {
        int channel;
        std::uint32_t start, wrapped_to; // 32 bytes from start; the second 16 come from wrapped_to
    };
    // An 8-bit channel wraps within 64K, so 0x2FFF0 + 16 returns to 0x20000. A 16-bit one wraps
    // within 128K: 0x1FFF0 is word 0xFFF8, and eight words later the 16-bit address is 0 again.
    for (Case c : {Case{1, 0x2FFF0, 0x20000}, Case{5, 0x1FFF0, 0x00000}, Case{6, 0x3FFF0, 0x20000}}) {
        SetUp();
        fill_pattern(c.start, 16);
        fill_pattern(c.wrapped_to, 16);
        setup_transfer(c.channel, c.start, 32, 0x48);
        std::vector<std::uint8_t> out(32);
        ASSERT_EQ(dma().transfer(c.channel, out), 32u);
        for (std::size_t i = 0; i < 32; ++i)
            EXPECT_EQ(out[i], static_cast<std::uint8_t>((i % 16) * 7 + 3)) << c.channel << " byte " << i;
    }
}

TEST_F(DmaTest, MasksAndMasterClear) {
    setup_transfer(3, 0x30000, 16, 0x48);
    EXPECT_EQ(inp(0x0F) & 0x0F, 0x07); // 0-2 masked since power-on
    outp(0x0E, 0);
    EXPECT_EQ(inp(0x0F) & 0x0F, 0x00);
    // Writes the four mask bits at once: 0x0A is binary 1010, channels 1 and 3.
    outp(0x0F, 0x0A);
    EXPECT_TRUE(dma().masked(1));
    EXPECT_TRUE(dma().masked(3));
    outp(0x0D, 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(dma().masked(c));
    std::vector<std::uint8_t> out(16);
    EXPECT_EQ(dma().transfer(3, out), 0u);
    // Channel numbers outside 0 to 7 deliver nothing instead of indexing past the table.
    EXPECT_EQ(dma().transfer(8, out), 0u);
    EXPECT_EQ(dma().transfer(-1, out), 0u);
}

} // namespace
