// Real-mode far calls into a device's resident code, the DOS memory it reserves, and the Pro
// AudioSpectrum's resident driver reached through them.
#include "platform/devices/pas.h"
#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Seen {
    std::uint16_t cs, ip, bx, cx;
};
std::vector<Seen> seen;

// Answers entry 0x10 only: BX comes back doubled, the carry set.
bool resident(std::uint16_t cs, std::uint16_t ip, dos::Registers& r) {
    // The call is logged before the entry is checked, so refused entries show up in the list too.
    // Returning false makes the whole far call fail.
    seen.push_back({cs, ip, r.bx(), r.cx()});
    if (ip != 0x10) return false;
    r.set_bx(static_cast<std::uint16_t>(r.bx() * 2));
    r.carry = true;
    return true;
}

struct FarCallTest : ::testing::Test {
    void SetUp() override { start(nullptr); }
    // The variable is set before the reset so that the new machine is built with the cards it
    // names. The block is allocated after the reset, since the old machine's memory goes with it.
    void start(const char* cards) {
        if (cards)
            setenv("QX_CARDS", cards, 1);
        else
            unsetenv("QX_CARDS");
        pc::reset_machine();
        seen.clear();
        dos::Registers block;
        block.eax = 0x0100;
        block.ebx = 4;
        dos::int386(0x31, block);
        where = static_cast<std::uint32_t>(block.ax()) << 4;
    }
    void TearDown() override { unsetenv("QX_CARDS"); }

    // DPMI 0301h on a structure holding CS:IP, BX and CX; the structure comes back in `call`.
    bool far_call(std::uint16_t cs, std::uint16_t ip, std::uint16_t bx, std::uint16_t cx = 0) {
        auto* structure = reinterpret_cast<dos::RealModeCall*>(dos::linear(where, sizeof call));
        std::memset(structure, 0, sizeof *structure);
        structure->cs = cs;
        structure->ip = ip;
        structure->ebx = bx;
        structure->ecx = cx;
        dos::Registers r;
        r.eax = 0x0301;
        r.es = dos::data_selector;
        r.edi = where;
        dos::int386(0x31, r);
        std::memcpy(&call, structure, sizeof call);
        // This carry tells whether the call reached any code. A carry set by the called code
        // itself is found in call.flags, so a call can succeed here and still have that bit set.
        return !r.carry;
    }
    std::uint32_t where = 0;
    dos::RealModeCall call{};
};

TEST_F(FarCallTest, RegisteredSegmentReachesItsCode) {
    dos::set_far_call_target(0x5000, resident);
    ASSERT_TRUE(far_call(0x5000, 0x10, 21, 7));
    EXPECT_EQ(call.ebx, 42u);
    EXPECT_EQ(call.flags & 1, 1) << "the code's carry comes back in the structure";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].cs, 0x5000);
    EXPECT_EQ(seen[0].cx, 7);
    EXPECT_FALSE(far_call(0x5000, 0x14, 21)) << "not an entry point";
    EXPECT_EQ(call.ebx, 21u) << "a refused call leaves the structure";
    EXPECT_FALSE(far_call(0x5001, 0x10, 21)) << "another segment";
    dos::set_far_call_target(0x5000, nullptr);
    EXPECT_FALSE(far_call(0x5000, 0x10, 21));
    dos::set_far_call_target(0x5000, resident);
    // The restart clears the log as well, so an empty list at the end shows that the routine was
    // not entered again.
    start(nullptr);
    EXPECT_FALSE(far_call(0x5000, 0x10, 21)) << "a new machine has no resident code";
    EXPECT_TRUE(seen.empty());
}

TEST_F(FarCallTest, ReservedMemoryIsNeverHandedOutOrFreed) {
    // This allocator stands apart from the machine's own, so nothing but the reservation below is
    // in it.
    dos::DosMemory memory;
    ASSERT_TRUE(memory.reserve(0x2000, 0x100));
    struct Case {
        std::uint16_t segment, paragraphs;
    };
    // Refused in turn: a paragraph inside the block, a range that runs one paragraph into it
    // (1F00h + 101h = 2001h), one that starts on its last paragraph, one below the arena, one past
    // its end (9FFFh + 2 = A001h), and one of no size.
    for (Case c : {Case{0x2000, 1}, Case{0x1F00, 0x101}, Case{0x20FF, 4}, Case{0x0B00, 4}, Case{0x9FFF, 2},
                   Case{0x3000, 0}})
        EXPECT_FALSE(memory.reserve(c.segment, c.paragraphs)) << std::hex << c.segment;
    EXPECT_FALSE(memory.free(0x2000));
    EXPECT_FALSE(memory.resize(0x2000, 0x80));
    // Fill the arena in small blocks: none of them overlaps the reserved one.
    while (auto segment = memory.allocate(0x300))
        EXPECT_TRUE(*segment + 0x300 <= 0x2000 || *segment >= 0x2100) << std::hex << *segment;
    EXPECT_EQ(memory.size_of(0x2000), 0x100);
    // Blocks of 300h cannot fill the arena evenly. Above the reservation there are 7F00h
    // paragraphs, room for 42 blocks with 100h left over, so a single paragraph still fits.
    auto first = memory.allocate(1);
    ASSERT_TRUE(first.has_value()) << "the gaps left are smaller than 0x300";
    ASSERT_TRUE(memory.free(*first));
}

// The card's driver: its tables in reserved memory, its interrupt 2Fh functions beside other
// multiplex services, and its mixer entries through DPMI 0301h.
TEST_F(FarCallTest, ProAudioSpectrumDriverIsResident) {
    start("pas16");
    auto& pas = pc::machine().device<devices::ProAudioSpectrum>();
    constexpr std::uint16_t segment = devices::ProAudioSpectrum::driver_segment;
    EXPECT_EQ(pc::machine().device<dos::Dos>().memory().size_of(segment),
              devices::ProAudioSpectrum::driver_paragraphs);
    dos::Registers r;
    r.eax = 0x4800;
    // No block can be this large, so the call fails and reports the largest free one in BX. That
    // run starts after the fixture's four paragraphs and ends where the driver's memory begins.
    r.ebx = 0xFFFF;
    dos::int386(0x21, r);
    EXPECT_EQ(r.bx(), segment - (where >> 4) - 4) << "the largest block ends below the driver";

    dos::set_multiplex_service(0x15, [](dos::Registers& m) { m.set_bx(0x77); });
    r = {};
    r.eax = 0x1500;
    dos::int386(0x2F, r);
    EXPECT_EQ(r.bx(), 0x77) << "the driver leaves the other multiplex services";
    r = {};
    r.eax = 0xBC03;
    dos::int386(0x2F, r);
    ASSERT_EQ(r.ax(), 0x4D56);
    const std::uint8_t* table = dos::linear((static_cast<std::uint32_t>(r.dx()) << 4) + r.bx(), 32);
    // Each entry takes four bytes, so entry 4 starts at byte 16. Only the first two are used here,
    // as the offset, low byte first.
    auto entry_ip = [table](int entry) {
        return static_cast<std::uint16_t>(table[entry * 4] | table[entry * 4 + 1] << 8);
    };

    // Entry 0 sets the level in BX for the channel in CX, and entry 4 reads it back into BL. An
    // address one byte past an entry must be refused.
    ASSERT_TRUE(far_call(segment, entry_ip(0), 60, 6));
    EXPECT_EQ(pas.mixer_level(6), 60);
    ASSERT_TRUE(far_call(segment, entry_ip(4), 0, 6));
    EXPECT_EQ(call.ebx & 0xFF, 60u);
    EXPECT_FALSE(far_call(segment, static_cast<std::uint16_t>(entry_ip(0) + 1), 0, 6));
}

} // namespace
