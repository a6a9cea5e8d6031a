// The runtime's clock, environment, exit hook and heap.
#include "platform/dos/dos.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"

#include "platform/pc/bios.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the runtime's clock, environment lookup, program exit and heap, and the BIOS keyboard
// pointers a program finds at start. The fixture resets the machine before each test, which brings
// the clock back to zero and drops variables set on the DOS side. Host variables outlive a reset,
// so tests that set them also remove them. The heap tests run without the fixture and share one
// heap, so each has to leave it empty for the next.
class DosRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
};

TEST_F(DosRuntimeTest, ClockCountsHundredthsFromTheBiosTick) {
    EXPECT_EQ(dos::clock(), 0);
    pc::wait_for(50'000'000); // less than a tick
    EXPECT_EQ(dos::clock(), 0);
    // Both waits add up to exactly one second. A tick takes 65536 counts at 1193182 Hz, about 55
    // ms, so 18 whole ticks have passed and the clock reads 117964800 / 1193182 = 98, rounded
    // down.
    pc::wait_for(pc::nanos_per_second - 50'000'000);
    EXPECT_EQ(dos::clock(), 18 * 65536 * 100 / 1193182); // 18 ticks in the first second
    _disable();
    long held = dos::clock();
    pc::wait_for(pc::nanos_per_second);
    EXPECT_EQ(dos::clock(), held); // the tick stands still while interrupts are off
    _enable();
    // No time is waited here: a tick held back while interrupts were off must arrive once they are
    // on again.
    EXPECT_GT(dos::clock(), held);
}

TEST_F(DosRuntimeTest, EnvironmentPrefersDosVariablesThenTheHosts) {
    // The unqualified setenv changes the host's environment, the dos:: one the DOS variables. The
    // DOS value hides the host's until the reset below removes it.
    setenv("QX_RUNTIME_TEST", "host", 1);
    EXPECT_EQ(std::string(dos::getenv("QX_RUNTIME_TEST")), "host");
    dos::setenv("qx_runtime_test", "dos");
    EXPECT_EQ(std::string(dos::getenv("QX_RUNTIME_TEST")), "dos");
    EXPECT_EQ(std::string(dos::getenv("Qx_Runtime_Test")), "dos");
    EXPECT_EQ(dos::getenv("QX_RUNTIME_TEST_UNSET"), nullptr);
    EXPECT_EQ(dos::getenv(nullptr), nullptr);
    pc::reset_machine();
    EXPECT_EQ(std::string(dos::getenv("QX_RUNTIME_TEST")), "host");
    unsetenv("QX_RUNTIME_TEST");
}

// A host variable is found whatever case the program asks in; an exact match wins.
TEST_F(DosRuntimeTest, HostVariablesMatchInAnyCase) {
    setenv("QX_RUNTIME_CASE", "upper", 1);
    setenv("qx_runtime_exact", "lower", 1);
    struct Case {
        const char* name;
        const char* value;
    };
    // The last two names are one character short and one too long, so a match on a prefix alone
    // would fail here.
    for (Case c : {Case{"qx_runtime_case", "upper"}, Case{"Qx_Runtime_Case", "upper"},
                   Case{"QX_RUNTIME_CASE", "upper"}, Case{"QX_RUNTIME_EXACT", "lower"},
                   Case{"qx_runtime_exact", "lower"}, Case{"qx_runtime_cas", nullptr},
                   Case{"qx_runtime_case_", nullptr}}) {
        const char* found = dos::getenv(c.name);
        if (c.value)
            EXPECT_STREQ(found, c.value) << c.name;
        else
            EXPECT_EQ(found, nullptr) << c.name;
    }
    // Two host names now differ only in case. The exact spelling must win, though the other one
    // was set earlier.
    setenv("Qx_Runtime_Exact", "mixed", 1);
    EXPECT_STREQ(dos::getenv("Qx_Runtime_Exact"), "mixed");
    unsetenv("QX_RUNTIME_CASE");
    unsetenv("qx_runtime_exact");
    unsetenv("Qx_Runtime_Exact");
}

TEST_F(DosRuntimeTest, ExitUnwindsWithItsCode) {
    // dos::exit leaves by throwing pc::ProgramExit, so the code can be read in the handler.
    // Getting past the try block means that it returned.
    try {
        dos::exit(3);
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
        return;
    }
    ADD_FAILURE() << "exit returned";
}

TEST_F(DosRuntimeTest, DosExitCallEndsTheProgram) {
    dos::Registers r;
    // AH = 4Ch ends the program and AL = 07h is its return code; only the throw is checked.
    r.eax = 0x4C07;
    EXPECT_THROW(dos::int386(0x21, r), pc::ProgramExit);
}

TEST_F(DosRuntimeTest, BiosKeyboardBufferStartsEmpty) {
    pc::Bios& bios = pc::machine().device<pc::Bios>();
    // Head equal to tail means an empty buffer. The ring runs from 1Eh up to 3Eh, which is 32
    // bytes or 16 two-byte keys.
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_head), 0x001E);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_tail), 0x001E);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_buffer_start), 0x001E);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_buffer_end), 0x003E);
}

// The blocks a walk visits, as (address, size).
std::vector<std::pair<const void*, std::size_t>> walked(dos::HeapStatus* status) {
    // A walk can stop early, so the result comes in two parts: the blocks visited before the stop,
    // and through the pointer the status that tells why it ended.
    std::vector<std::pair<const void*, std::size_t>> blocks;
    *status = dos::heap_walk([&](const dos::HeapBlock& b) {
        EXPECT_TRUE(b.used);
        blocks.emplace_back(b.address, b.size);
    });
    return blocks;
}

TEST(DosHeap, CheckAndWalkSeeEveryBlockInOrder) {
    dos::HeapStatus status;
    // The walk is compared with an exact list further down, so no block may be left from before.
    ASSERT_EQ(dos::heap_check(), dos::HeapStatus::empty);
    walked(&status);
    EXPECT_EQ(status, dos::HeapStatus::empty);

    auto* a = static_cast<char*>(dos::malloc(10));
    auto* b = static_cast<char*>(dos::calloc(3, 7));
    void* empty = dos::malloc(0);
    ASSERT_TRUE(a && b && empty);
    EXPECT_EQ(std::count(b, b + 21, 0), 21);
    std::memset(a, 'x', 10); // the whole block, no further
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::ok);
    using Blocks = std::vector<std::pair<const void*, std::size_t>>;
    EXPECT_EQ(walked(&status), (Blocks{{a, 10}, {b, 21}, {empty, 0}}));
    EXPECT_EQ(status, dos::HeapStatus::end);

    // A block resized (and moved, most likely) keeps its bytes and its place.
    a = static_cast<char*>(dos::realloc(a, 100000));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::count(a, a + 10, 'x'), 10);
    EXPECT_EQ(walked(&status), (Blocks{{a, 100000}, {b, 21}, {empty, 0}}));
    dos::free(b);
    EXPECT_EQ(walked(&status), (Blocks{{a, 100000}, {empty, 0}}));
    dos::free(a);
    dos::free(empty);
    dos::free(nullptr);
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::empty);
}

TEST(DosHeap, DamageIsFoundAndImpossibleSizesRefused) {
    auto* a = static_cast<unsigned char*>(dos::malloc(8));
    auto* b = static_cast<unsigned char*>(dos::malloc(8));
    ASSERT_TRUE(a && b);
    dos::HeapStatus status;

    // A byte written past the end of a block.
    unsigned char kept = a[8];
    // a[8] is the first byte past the eight asked for, and the heap check watches it. Its old
    // value is kept so that the heap can be repaired. As a is the first block, the walk below
    // reports none.
    a[8] = 0;
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::damaged);
    EXPECT_EQ(walked(&status).size(), 0u);
    EXPECT_EQ(status, dos::HeapStatus::damaged);
    a[8] = kept;

    // A header overwritten: the walk stops at it, and the block is neither resized nor given back.
    unsigned char header[16];
    // The test relies on the block's header starting 32 bytes below its address. Sixteen bytes are
    // saved and eight overwritten; if the header layout changes, these offsets must follow.
    std::memcpy(header, b - 32, sizeof header);
    std::memset(b - 32, 0x55, 8);
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::bad_node);
    EXPECT_EQ(walked(&status).size(), 1u);
    EXPECT_EQ(status, dos::HeapStatus::bad_node);
    EXPECT_EQ(dos::realloc(b, 16), nullptr);
    // This free must do nothing. The block has to survive so that its header can be restored and
    // the final free can release it.
    dos::free(b);
    std::memcpy(b - 32, header, sizeof header);
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::ok);

    // Sizes this large wrap around: the first once the heap adds its own bytes, the second in the
    // product of count and size. A wrapped size would yield a block far smaller than asked for.
    EXPECT_EQ(dos::malloc(SIZE_MAX - 8), nullptr);
    EXPECT_EQ(dos::calloc(SIZE_MAX / 2, 3), nullptr);
    EXPECT_EQ(dos::realloc(a, SIZE_MAX), nullptr);
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::ok) << "a refused size leaves the heap as it was";
    dos::free(a);
    dos::free(b);
    EXPECT_EQ(dos::heap_check(), dos::HeapStatus::empty);
}

} // namespace
