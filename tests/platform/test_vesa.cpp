// The VESA BIOS as callers reach it: blocks in conventional memory at ES:DI, the mode list, the mode
// information and the linear frame buffer.
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Calls the VBE functions of int 10h on the emulated machine and checks the registers and memory
// blocks that come back. vbe() loads the registers, points ES at the transfer buffer and raises
// the interrupt; a test then reads AX for the outcome and decodes the buffer with word() and
// dword(). AX is 0x004F for success and 0x014F for a refused call. SetUp resets the shared
// machine, so no mode or palette carries over between tests.
constexpr std::uint16_t buffer_segment = 0x9000; // a transfer buffer in conventional memory

class VesaTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    // Segment 0x9000 is linear 0x90000, and 512 bytes cover the larger, VBE 2.0 form of the
    // controller block.
    std::uint8_t* buffer() { return pc::machine().memory().at(pc::real_to_linear(buffer_segment, 0), 512); }
};

// DI is left as Registers starts it, and the tests read the block at offset 0 of the segment, so
// that start value has to be zero.
dos::Registers vbe(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    dos::Registers r;
    r.set_ax(ax);
    r.set_bx(bx);
    r.set_cx(cx);
    r.set_dx(dx);
    r.es = buffer_segment;
    dos::int386(0x10, r);
    return r;
}

// Joins the bytes low first, whatever the host's byte order or the pointer's alignment: 0x01 then
// 0x41 gives 0x4101.
std::uint16_t word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t dword(const std::uint8_t* p) {
    return word(p) | (static_cast<std::uint32_t>(word(p + 2)) << 16);
}

std::vector<std::uint16_t> mode_list_of(const std::uint8_t* info) {
    // The list is reached through a real-mode far pointer, offset word first and segment word
    // after it.
    std::uint32_t at = pc::real_to_linear(word(info + 0x10), word(info + 0x0E));
    std::vector<std::uint16_t> modes;
    // 0xFFFF ends the list; the limit of 256 stops the walk when that mark is absent.
    for (const std::uint8_t* p = pc::machine().memory().at(at, 2); word(p) != 0xFFFF && modes.size() < 256;
         p += 2)
        modes.push_back(word(p));
    return modes;
}

TEST_F(VesaTest, ControllerInfoListsTheModesInConventionalMemory) {
    for (bool vbe2 : {true, false}) {
        // The 0xEE fill shows which bytes the call wrote, which the check of byte 511 depends on.
        std::memset(buffer(), 0xEE, 512);
        // The signature goes in before the call because it is the request for the 512-byte block.
        if (vbe2) std::memcpy(buffer(), "VBE2", 4);
        ASSERT_EQ(vbe(0x4F00).ax(), 0x004F);
        EXPECT_EQ(std::memcmp(buffer(), "VESA", 4), 0);
        EXPECT_EQ(word(buffer() + 4), 0x0200);
        // The block gives the memory size in units of 64 KB, hence the factor 0x10000.
        EXPECT_GE(word(buffer() + 0x12) * 0x10000u, pc::lfb_size);
        std::vector<std::uint16_t> expected;
        for (const pc::VesaMode& m : pc::vesa_modes)
            expected.push_back(m.number);
        EXPECT_EQ(mode_list_of(buffer()), expected);
        EXPECT_EQ(buffer()[511], vbe2 ? 0 : 0xEE) << "a plain request fills 256 bytes only";
        const char* oem = reinterpret_cast<const char*>(
            pc::machine().memory().at(pc::real_to_linear(word(buffer() + 8), word(buffer() + 6)), 1));
        EXPECT_GT(std::strlen(oem), 0u);
    }
}

TEST_F(VesaTest, ReportedVersionAndModesCanBeSet) {
    pc::Vesa& card = pc::machine().device<pc::Vga>().vesa();
    card.report_version(0x0102);
    std::vector<std::uint16_t> many;
    // 120 numbers are more than the block can hold: its 222 reserved bytes are 111 words, 110
    // modes and the end mark.
    for (std::uint16_t i = 0; i < 120; ++i)
        many.push_back(static_cast<std::uint16_t>(0x200 + i));
    card.report_modes(many);
    std::memcpy(buffer(), "VBE2", 4);
    ASSERT_EQ(vbe(0x4F00).ax(), 0x004F);
    EXPECT_EQ(word(buffer() + 4), 0x0102);
    std::vector<std::uint16_t> listed = mode_list_of(buffer());
    ASSERT_EQ(listed.size(), 110u); // what the reserved area holds with its end mark
    // The first 110 are kept in order, 0x200 to 0x26D, and the last ten are dropped.
    EXPECT_TRUE(std::equal(listed.begin(), listed.end(), many.begin()));
    EXPECT_EQ(vbe(0x4F01, 0, 0x200).ax(), 0x014F); // a listed number the card lacks
}

TEST_F(VesaTest, ModeInfoDescribesEachListedMode) {
    for (const pc::VesaMode& m : pc::vesa_modes) {
        ASSERT_EQ(vbe(0x4F01, 0, m.number).ax(), 0x004F);
        const std::uint8_t* info = buffer();
        EXPECT_EQ(word(info) & 0x81, 0x81) << "supported, with a linear frame buffer";
        EXPECT_EQ(word(info + 0x10), m.width);
        // At one byte a pixel the bytes per line equal the width, so rows have no padding.
        EXPECT_EQ(word(info + 0x12), m.width);
        EXPECT_EQ(word(info + 0x14), m.height);
        EXPECT_EQ(info[0x18], 1);
        EXPECT_EQ(info[0x19], 8);
        EXPECT_EQ(info[0x1B], 4);
        EXPECT_EQ(dword(info + 0x28), pc::lfb_address);
    }
    EXPECT_EQ(vbe(0x4F01, 0, 0x111).ax(), 0x014F); // a 16-bit colour mode: not on this card
}

TEST_F(VesaTest, SetModeMapsTheLinearFrameBufferAndShowsIt) {
    // 0x4000 in the mode number asks for the linear frame buffer; 0x101 is the 640x480 mode.
    ASSERT_EQ(vbe(0x4F02, 0x4101).ax(), 0x004F);
    EXPECT_EQ(vbe(0x4F03).bx(), 0x4101);
    std::uint8_t* lfb = pc::machine().memory().at(pc::lfb_address, pc::lfb_size);
    ASSERT_NE(lfb, nullptr);
    // Touches the last pixel of the first frame, offset 307199.
    lfb[479 * 640 + 639] = 15;
    std::string path = test_support::unique_temp_path("vesa", ".png");
    pc::Vga& vga = pc::machine().device<pc::Vga>();
    EXPECT_TRUE(vga.save_screenshot(path));
    std::remove(path.c_str());

    // The display start moves what is shown; one past the memory is refused.
    EXPECT_EQ(vbe(0x4F07, 0x0000, 0, 480).ax(), 0x004F);
    // BL = 1 reads the display start back, with the first line in DX.
    dos::Registers r = vbe(0x4F07, 0x0001);
    EXPECT_EQ(r.dx(), 480);
    EXPECT_EQ(vga.vesa().shown_pixels(), lfb + 640 * 480);
    EXPECT_EQ(vbe(0x4F07, 0x0000, 0, 6100).ax(), 0x014F);

    // Back to text through the BIOS leaves the VESA mode.
    vbe(0x0003);
    EXPECT_FALSE(vga.vesa().active());
    EXPECT_EQ(vbe(0x4F03).bx(), 0x0003);
}

TEST_F(VesaTest, SetModeRefusals) {
    EXPECT_EQ(vbe(0x4F02, 0x0101).ax(), 0x014F) << "banked access is not offered";
    EXPECT_EQ(vbe(0x4F02, 0x4102).ax(), 0x014F) << "not in the list";
    EXPECT_EQ(vbe(0x4F02, 0x0013).ax(), 0x004F) << "a VGA mode through VBE";
    EXPECT_EQ(pc::machine().device<pc::Vga>().mode(), 0x13);
    // AL still holds the 5 passed in, where an answered call would put 0x4F.
    EXPECT_EQ(vbe(0x4F05).al(), 0x05) << "an unknown function is not answered";
}

TEST_F(VesaTest, PaletteCallsUseBlueGreenRedEntries) {
    std::uint8_t* table = buffer();
    const std::uint8_t entries[] = {1, 2, 3, 0, 0xFF, 5, 6, 0};
    std::memcpy(table, entries, sizeof entries);
    // Loads two entries, 254 and 255, from four-byte records.
    ASSERT_EQ(vbe(0x4F09, 0x0000, 2, 254).ax(), 0x004F);
    outp(0x3C7, 254);
    // The ports give red first, so each record comes out reversed, and 0xFF is cut to the six bits
    // the DAC keeps.
    for (int expected : {3, 2, 1, 6, 5, 0x3F})
        EXPECT_EQ(inp(0x3C9), expected);

    // With the table overwritten, the values below can come from the call alone; byte 4 keeping
    // 0xAA shows that one entry writes four bytes.
    std::memset(table, 0xAA, 8);
    ASSERT_EQ(vbe(0x4F09, 0x0001, 1, 254).ax(), 0x004F);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[2], 3);
    EXPECT_EQ(table[3], 0);
    EXPECT_EQ(table[4], 0xAA);

    EXPECT_EQ(vbe(0x4F09, 0x0000, 2, 255).ax(), 0x014F) << "past entry 255";
    // BL = 1 asks for the DAC width; the 8 passed in BH comes back as 6.
    EXPECT_EQ(vbe(0x4F08, 0x0801).bh(), 6);
}

} // namespace
