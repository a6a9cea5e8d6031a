// DOS memory blocks through DPMI 0100h-0102h and INT 21h 48h-4Ah.
#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"

#include <gtest/gtest.h>

namespace {

// Exercises the allocator for DOS memory through its two interrupt interfaces, DPMI on INT 31h and
// the DOS calls on INT 21h, which hand out blocks from one shared arena. Each test starts from a
// reset machine, so the first block lies at the arena's first segment and later addresses follow
// by adding paragraph counts. A request loads the registers, issues the interrupt and returns what
// came back, with failure shown in the carry. DPMI names a block by the selector it returned in
// DX, while the DOS calls name it by its segment in ES.
dos::Registers call(int number, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t dx = 0,
                    std::uint16_t es = 0) {
    dos::Registers r;
    r.eax = ax;
    r.ebx = bx;
    r.edx = dx;
    r.es = es;
    dos::int386(number, r);
    return r;
}

constexpr std::uint16_t arena_paragraphs = dos::arena_end_segment - dos::arena_first_segment;

class DosMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
};

TEST_F(DosMemoryTest, BlocksAreFirstFitAndReusedAfterFree) {
    dos::Registers a = call(0x31, 0x0100, 0x100);
    dos::Registers b = call(0x31, 0x0100, 0x100);
    ASSERT_FALSE(a.carry);
    ASSERT_FALSE(b.carry);
    EXPECT_EQ(a.ax(), dos::arena_first_segment);
    EXPECT_EQ(b.ax(), dos::arena_first_segment + 0x100);
    EXPECT_NE(a.dx(), b.dx());

    // Function 0006h returns a selector's base in CX:DX. It must equal the segment times 16,
    // because the selector and the segment describe the same block.
    dos::Registers base = call(0x31, 0x0006, b.dx());
    EXPECT_EQ((static_cast<std::uint32_t>(base.cx()) << 16) | base.dx(), static_cast<std::uint32_t>(b.ax())
                                                                             << 4);

    // Freeing a opens a 100h hole at the start of the arena. c takes 80h of it, so d has to go
    // above b, at 100h + 100h = 200h.
    EXPECT_FALSE(call(0x31, 0x0101, 0, a.dx()).carry);
    dos::Registers c = call(0x31, 0x0100, 0x80);
    EXPECT_EQ(c.ax(), dos::arena_first_segment);
    dos::Registers d = call(0x31, 0x0100, 0x81); // does not fit the 80h paragraphs left below b
    EXPECT_EQ(d.ax(), dos::arena_first_segment + 0x200);
}

TEST_F(DosMemoryTest, FailuresReportTheLargestBlockAndChangeNothing) {
    dos::Registers a = call(0x31, 0x0100, 0x1000);
    dos::Registers too_big = call(0x31, 0x0100, 0xFFFF);
    EXPECT_TRUE(too_big.carry);
    EXPECT_EQ(too_big.ax(), 0x0008);
    EXPECT_EQ(too_big.bx(), arena_paragraphs - 0x1000);
    EXPECT_TRUE(call(0x31, 0x0100, 0).carry);

    // Asking for exactly the reported size must succeed. It fills the arena, so even one paragraph
    // then fails and the largest block is 0.
    dos::Registers rest = call(0x31, 0x0100, too_big.bx());
    EXPECT_FALSE(rest.carry);
    dos::Registers none = call(0x31, 0x0100, 1);
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.bx(), 0);

    struct Bad {
        const char* name;
        std::uint16_t selector;
    };
    // A descriptor from function 0000h is a valid selector but owns no DOS block, so freeing it
    // must fail like an unknown selector.
    dos::Registers descriptor;
    descriptor.eax = 0x0000;
    descriptor.ecx = 1;
    dos::int386(0x31, descriptor);
    ASSERT_FALSE(descriptor.carry);
    for (Bad bad : {Bad{"never given", 0x1234}, Bad{"plain descriptor", descriptor.ax()}}) {
        dos::Registers r = call(0x31, 0x0101, 0, bad.selector);
        EXPECT_TRUE(r.carry) << bad.name;
    }
    EXPECT_FALSE(call(0x31, 0x0101, 0, a.dx()).carry);
    EXPECT_TRUE(call(0x31, 0x0101, 0, a.dx()).carry) << "freed twice";
}

TEST_F(DosMemoryTest, ResizeGrowsOnlyInPlace) {
    dos::Registers a = call(0x31, 0x0100, 0x100);
    dos::Registers b = call(0x31, 0x0100, 0x100);
    // b starts right above a, so a cannot pass its present 100h, and BX reports that limit.
    // Shrinking to 40h leaves a gap of C0h, which lets it grow back.
    dos::Registers grow = call(0x31, 0x0102, 0x101, a.dx());
    EXPECT_TRUE(grow.carry);
    EXPECT_EQ(grow.bx(), 0x100);
    EXPECT_FALSE(call(0x31, 0x0102, 0x40, a.dx()).carry);
    EXPECT_FALSE(call(0x31, 0x0102, 0x100, a.dx()).carry);
    EXPECT_FALSE(call(0x31, 0x0102, 0x200, b.dx()).carry); // free above it
}

TEST_F(DosMemoryTest, DosCallsShareTheArena) {
    dos::Registers a = call(0x21, 0x4800, 0x20);
    ASSERT_FALSE(a.carry);
    dos::Registers b = call(0x31, 0x0100, 0x20);
    EXPECT_EQ(b.ax(), a.ax() + 0x20);
    EXPECT_FALSE(call(0x21, 0x4A00, 0x10, 0, a.ax()).carry);
    EXPECT_FALSE(call(0x21, 0x4900, 0, 0, a.ax()).carry);
    dos::Registers bad = call(0x21, 0x4900, 0, 0, a.ax());
    EXPECT_TRUE(bad.carry);
    EXPECT_EQ(bad.ax(), 0x0009);
    EXPECT_TRUE(call(0x21, 0x4A00, 0x10, 0, 0x1234).carry);
    EXPECT_TRUE(call(0x21, 0x7700).carry);
}

TEST_F(DosMemoryTest, BlocksSitBetweenTheDosAreaAndTheVideoWindow) {
    dos::Registers r = call(0x31, 0x0100, arena_paragraphs);
    ASSERT_FALSE(r.carry);
    std::uint8_t* block = dos::linear(static_cast<std::uint32_t>(r.ax()) << 4, arena_paragraphs * 16u);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block, pc::machine().memory().at(0xC000));
    EXPECT_GE(static_cast<std::uint32_t>(r.ax()) << 4, 0x500u + 0x400u);
    // The block starts at C000h, segment 0C00h, so the arena spans 9400h paragraphs: 0C00h + 9400h
    // = A000h.
    EXPECT_EQ((static_cast<std::uint32_t>(r.ax()) + arena_paragraphs) << 4, 0xA0000u);
}

} // namespace
