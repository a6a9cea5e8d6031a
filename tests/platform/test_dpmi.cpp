// The DPMI host's INT 31h functions, as the screen, sound and memory layers call them.
#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/runtime.h"
#include "platform/pc/vesa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Drives the DPMI host through INT 31h and checks what each call does to the machine: vectors,
// real-mode calls, callbacks, memory figures, locks, mappings and descriptors, with INT 2Fh
// services at the end. Most calls go through one helper that loads the registers, and failure
// comes back in the carry, at times with a code in AX. Two small functions act as the program's
// own code and record their calls in shared variables, which the fixture clears along with the
// machine. Tests of real-mode calls keep the call structure in DOS memory and pass its address in
// ES:EDI.
std::vector<std::uint16_t> routine_calls;
int handler_calls = 0;

// Plays the program's callback routine. BX = BEEFh and the carry are marks: finding them in the
// caller's structure shows that registers and flags travel back.
void routine(dos::Registers& r) {
    routine_calls.push_back(r.ax());
    r.set_bx(0xBEEF);
    r.carry = true;
}

void handler() {
    ++handler_calls;
}

dos::Registers dpmi(std::uint16_t ax, std::uint32_t bx = 0, std::uint32_t cx = 0, std::uint32_t dx = 0) {
    dos::Registers r;
    r.eax = ax;
    r.ebx = bx;
    r.ecx = cx;
    r.edx = dx;
    dos::int386(0x31, r);
    return r;
}

std::uint32_t dword(const std::uint8_t* p) {
    // The bytes are stored lowest first. The cast on the last one matters: without it, a byte of
    // 80h or more would be shifted into the sign bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

class DpmiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        routine_calls.clear();
        handler_calls = 0;
        // This host variable overrides the free memory figure, so a value from the environment or
        // an earlier test would change results. It is cleared before and after each test.
        unsetenv("QX_FREE_MEMORY");
    }
    void TearDown() override { unsetenv("QX_FREE_MEMORY"); }

    // A call structure in DOS memory, as a caller with a transfer buffer keeps it.
    dos::RealModeCall* structure(dos::Registers& r) {
        // Four paragraphs give 64 bytes. The block is not freed here; the reset before the next
        // test drops it. ES:EDI is set ready for the call, so the test adds only the function
        // number and, for 0300h, the interrupt.
        dos::Registers block = dpmi(0x0100, 4);
        r.es = dos::data_selector;
        r.edi = static_cast<std::uint32_t>(block.ax()) << 4;
        auto* call = reinterpret_cast<dos::RealModeCall*>(dos::linear(r.edi, sizeof(dos::RealModeCall)));
        std::memset(call, 0, sizeof *call);
        return call;
    }
    // Function 0303h takes the routine in DS:ESI and returns a real-mode address in CX:DX. The
    // carry is left for the test to examine, as running out of callbacks is one of the cases.
    dos::Registers callback() {
        dos::Registers r;
        r.eax = 0x0303;
        r.ds = dos::code_selector;
        r.esi = dos::code_offset(routine);
        dos::int386(0x31, r);
        return r;
    }
};

TEST_F(DpmiTest, ProtectedModeVectorsReachTheMachinesTable) {
    dos::Registers r = dpmi(0x0205, 0x0B, dos::code_selector, dos::code_offset(handler));
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(pc::machine().vectors().get(0x0B), handler);
    r = dpmi(0x0204, 0x0B);
    EXPECT_EQ(r.cx(), dos::code_selector);
    EXPECT_EQ(dos::handler_at(r.edx), handler);
    // IRQ 3 arrives at vector 08h + 3 = 0Bh, the one set above. The interrupt is delivered during
    // the poll.
    pc::machine().pic().raise_irq(3);
    pc::poll();
    EXPECT_EQ(handler_calls, 1);

    dos::Registers get;
    // The DOS calls carry the vector number in AL and a 32-bit handler offset, returned in EBX by
    // 35h and taken from EDX by 25h.
    get.eax = 0x3508;
    dos::int386(0x21, get);
    EXPECT_EQ(dos::handler_at(get.ebx), pc::machine().vectors().get(8)); // the BIOS's own handler
    dos::Registers set;
    set.eax = 0x2508;
    set.edx = dos::code_offset(handler);
    dos::int386(0x21, set);
    EXPECT_EQ(dos::get_vector(8), handler);

    // An unknown selector and an offset that belongs to no handler are both refused. The last line
    // of the test checks that the vector kept its earlier handler.
    EXPECT_TRUE(dpmi(0x0205, 0x0B, 0x1234, dos::code_offset(handler)).carry);
    EXPECT_TRUE(dpmi(0x0205, 0x0B, dos::code_selector, 0x12345).carry);
    EXPECT_EQ(dos::routine_at(dos::code_offset(handler)), nullptr); // a handler is not a routine
    EXPECT_EQ(dos::get_vector(0x0B), handler);
}

TEST_F(DpmiTest, RealModeInterruptReachesTheVideoBios) {
    dos::Registers buffer = dpmi(0x0100, 512 / 16);
    std::uint8_t* info = dos::linear(static_cast<std::uint32_t>(buffer.ax()) << 4, 512);
    std::memcpy(info, "VBE2", 4);
    dos::Registers r;
    dos::RealModeCall* call = structure(r);
    call->eax = 0x4F00;
    // The structure describes real mode, so ES takes the block's segment from AX and not its
    // selector from DX.
    call->es = buffer.ax();
    call->edi = 0;
    r.eax = 0x0300;
    r.ebx = 0x10;
    dos::int386(0x31, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(call->eax & 0xFFFF, pc::vbe_ok);
    EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);

    // The same service called directly, without INT 31h. Mouse function 0 answers FFFFh when a
    // driver is present, and DOS does not know function 77h, so it sets the carry, which is bit 0
    // of the flags.
    dos::RealModeCall held{};
    held.eax = 0x0000;
    dos::real_mode_interrupt(0x33, held);
    EXPECT_EQ(held.eax & 0xFFFF, 0xFFFF);
    held.eax = 0x7700;
    dos::real_mode_interrupt(0x21, held);
    EXPECT_EQ(held.flags & 1, 1); // the carry comes back in the flags
}

TEST_F(DpmiTest, CallbacksHaveUniqueAddressesAndReachTheirRoutine) {
    dos::Registers a = callback(), b = callback();
    ASSERT_FALSE(a.carry);
    ASSERT_FALSE(b.carry);
    EXPECT_NE((a.cx() << 16) | a.dx(), (b.cx() << 16) | b.dx());

    dos::Registers r;
    dos::RealModeCall* call = structure(r);
    call->eax = 0x1111;
    // Function 0301h jumps to the CS:IP held in the structure, here the address that the callback
    // was given.
    call->cs = a.cx();
    call->ip = a.dx();
    r.eax = 0x0301;
    dos::int386(0x31, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(routine_calls, (std::vector<std::uint16_t>{0x1111}));
    EXPECT_EQ(call->ebx & 0xFFFF, 0xBEEF);
    EXPECT_EQ(call->flags & 1, 1);

    // An interrupt stub in DOS memory: far call to the callback, IRET.
    dos::Registers stub = dpmi(0x0100, 1);
    std::uint8_t* code = dos::linear(static_cast<std::uint32_t>(stub.ax()) << 4, 6);
    // 9Ah is a far call, followed by the offset and then the segment, each low byte first; CFh is
    // IRET. The stub uses b, so that a can be freed further down.
    const std::uint8_t bytes[] = {0x9A,
                                  static_cast<std::uint8_t>(b.dx()),
                                  static_cast<std::uint8_t>(b.dx() >> 8),
                                  static_cast<std::uint8_t>(b.cx()),
                                  static_cast<std::uint8_t>(b.cx() >> 8),
                                  0xCF};
    std::memcpy(code, bytes, sizeof bytes);
    // Function 0201h takes the new vector in CX:DX, here offset 0 of the stub's block. The old one
    // is read first and put back after the interrupt.
    dos::Registers old = dpmi(0x0200, 0x72);
    ASSERT_FALSE(dpmi(0x0201, 0x72, stub.ax(), 0).carry);
    dos::RealModeCall irq{};
    irq.eax = 0x2222;
    dos::real_mode_interrupt(0x72, irq);
    EXPECT_EQ(routine_calls.back(), 0x2222);
    dpmi(0x0201, 0x72, old.cx(), old.dx());

    EXPECT_FALSE(dpmi(0x0304, 0, a.cx(), a.dx()).carry);
    EXPECT_TRUE(dpmi(0x0304, 0, a.cx(), a.dx()).carry);
    // The registers and structure of the first call are used again, so the only difference is that
    // the callback has been freed.
    r.eax = 0x0301;
    dos::int386(0x31, r);
    EXPECT_TRUE(r.carry) << "a freed callback answers no far call";
}

TEST_F(DpmiTest, CallbacksRunOutAndNeedARoutine) {
    int made = 0;
    // Callbacks are made until one is refused. The refused one is not counted, and the next
    // attempt must give 8015h, callback unavailable.
    while (!callback().carry)
        ++made;
    EXPECT_EQ(made, 16);
    EXPECT_EQ(callback().ax(), 0x8015);
    dos::Registers none;
    none.eax = 0x0303;
    none.esi = 0x4321;
    dos::int386(0x31, none);
    EXPECT_TRUE(none.carry);
}

TEST_F(DpmiTest, FreeMemoryIsClampedAndNeverWrittenThroughAStrayPointer) {
    std::uint8_t info[0x30];
    struct Case {
        const char* env;
        std::uint32_t largest;
    };
    // The second figure is too large even for 64 bits and must end at 7FFFFFFFh instead of
    // wrapping. Zero is a valid setting and not the same as having none.
    for (Case c : {Case{"5000000", 5000000}, Case{"99999999999999999999", 0x7FFFFFFF}, Case{"0", 0}}) {
        setenv("QX_FREE_MEMORY", c.env, 1);
        std::memset(info, 0, sizeof info);
        dos::Registers r;
        r.eax = 0x0500;
        r.edi = dos::data_address(info, sizeof info);
        dos::int386(0x31, r);
        ASSERT_FALSE(r.carry);
        EXPECT_EQ(dword(info), c.largest) << c.env;
        // FFFFFFFFh is how DPMI marks a field the host cannot supply.
        EXPECT_EQ(dword(info + 0x20), 0xFFFFFFFFu);
    }
    setenv("QX_FREE_MEMORY", "12abc", 1); // damaged: the host's figure, clamped
    EXPECT_LE(dos::free_memory(), 0x7FFFFFFFu);

    // Low memory holds the interrupt vectors and BIOS data, just where a null pointer would write.
    // The call below is given no buffer, so it must fail and leave these 500h bytes as they were.
    std::vector<std::uint8_t> vectors(dos::linear(0, 0x500), dos::linear(0, 0x500) + 0x500);
    dos::Registers stray = dpmi(0x0500);
    EXPECT_TRUE(stray.carry);
    EXPECT_TRUE(std::equal(vectors.begin(), vectors.end(), dos::linear(0, 0x500)));
}

TEST_F(DpmiTest, LocksAlwaysSucceedAndAreCounted) {
    auto& locks = dos::dos_state().dpmi().locks;
    EXPECT_FALSE(dpmi(0x0600, 0x0012, 0x3456, 0).carry);
    dos::Registers r;
    r.eax = 0x0600;
    r.ebx = 0x0012;
    r.ecx = 0x3456;
    r.esi = 0;
    r.edi = 0x100;
    dos::int386(0x31, r);
    dos::int386(0x31, r);
    // Locks are counted by linear address and size. BX:CX = 0012h:3456h gives 00123456h and SI:DI
    // gives 100h; two locks make 2, and one unlock brings it to 1.
    EXPECT_EQ((locks[{0x00123456, 0x100}]), 2);
    r.eax = 0x0601;
    dos::int386(0x31, r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ((locks[{0x00123456, 0x100}]), 1);
    r.eax = 0x0601;
    r.edi = 0x999; // never locked: unlocking still succeeds
    dos::int386(0x31, r);
    EXPECT_FALSE(r.carry);
}

TEST_F(DpmiTest, PhysicalMappingGivesTheFrameBufferItsOwnAddress) {
    dos::Registers info;
    info.eax = 0x4F03;
    dos::int386(0x10, info); // any VESA call puts the frame buffer on the bus
    dos::Registers r;
    r.eax = 0x0800;
    // The physical address goes in BX:CX and the size in SI:DI. Passing 0 in DI works because the
    // size is a multiple of 64 KB.
    r.ebx = pc::lfb_address >> 16;
    r.ecx = pc::lfb_address & 0xFFFF;
    r.esi = pc::lfb_size >> 16;
    r.edi = 0;
    dos::int386(0x31, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ((static_cast<std::uint32_t>(r.bx()) << 16) | r.cx(), pc::lfb_address);
    EXPECT_NE(dos::linear(pc::lfb_address, pc::lfb_size), nullptr);
    r.eax = 0x0800;
    r.ebx = 0x5000;
    r.ecx = 0;
    dos::int386(0x31, r);
    EXPECT_TRUE(r.carry) << "nothing there";
}

TEST_F(DpmiTest, DescriptorsKeepTheirBaseAndLimit) {
    dos::Registers a = dpmi(0x0000, 0, 2);
    ASSERT_FALSE(a.carry);
    // Two descriptors were asked for in one call, and only the first selector is returned. The
    // second is found by adding the increment from function 0003h.
    std::uint16_t increment = dpmi(0x0003).ax();
    EXPECT_FALSE(dpmi(0x0007, a.ax() + increment, 0x00E0, 0x1000).carry);
    EXPECT_FALSE(dpmi(0x0008, a.ax() + increment, 0x003F, 0xFFFF).carry);
    EXPECT_FALSE(dpmi(0x0009, a.ax() + increment, 0x8092).carry);
    dos::Registers base = dpmi(0x0006, a.ax() + increment);
    EXPECT_EQ(base.cx(), 0x00E0);
    EXPECT_EQ(base.dx(), 0x1000);
    EXPECT_FALSE(dpmi(0x0001, a.ax()).carry);
    EXPECT_TRUE(dpmi(0x0006, a.ax()).carry);
    // Asking twice for the same segment must give the same selector. Its base is B800h * 16 =
    // B8000h, so the low word is 8000h.
    EXPECT_EQ(dpmi(0x0002, 0xB800).ax(), dpmi(0x0002, 0xB800).ax());
    EXPECT_EQ(dpmi(0x0006, dpmi(0x0002, 0xB800).ax()).dx(), 0x8000);
    EXPECT_EQ(dpmi(0x0000, 0, 0).ax(), 0x8011);
    dos::Registers unknown = dpmi(0x0A00);
    EXPECT_TRUE(unknown.carry);
    EXPECT_EQ(unknown.ax(), 0x8001);
}

TEST_F(DpmiTest, MultiplexServicesAnswerTheirFunctionOnly) {
    dos::set_multiplex_service(0x15, [](dos::Registers& r) { r.set_bx(1); });
    dos::Registers cd;
    cd.eax = 0x1500;
    dos::int386(0x2F, cd);
    EXPECT_EQ(cd.bx(), 1);
    // AH = 16h has no service, so the call must leave the registers as they were. AX and BX are
    // both checked.
    dos::Registers other;
    other.eax = 0x1600;
    other.ebx = 0x5555;
    dos::int386(0x2F, other);
    EXPECT_EQ(other.ax(), 0x1600);
    EXPECT_EQ(other.bx(), 0x5555);
    pc::reset_machine(); // a fresh machine has none
    dos::Registers again;
    again.eax = 0x1500;
    dos::int386(0x2F, again);
    EXPECT_EQ(again.bx(), 0);
}

} // namespace
