// The runtime's clock, environment and exit hook.
#include "platform/dos/dos.h"
#include "platform/dos/regs.h"
#include "platform/dos/runtime.h"

#include "platform/pc/bios.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class DosRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
};

TEST_F(DosRuntimeTest, ClockCountsHundredthsFromTheBiosTick) {
    EXPECT_EQ(dos::clock(), 0);
    pc::wait_for(50'000'000); // less than a tick
    EXPECT_EQ(dos::clock(), 0);
    pc::wait_for(pc::nanos_per_second - 50'000'000);
    EXPECT_EQ(dos::clock(), 18 * 65536 * 100 / 1193182); // 18 ticks in the first second
    _disable();
    long held = dos::clock();
    pc::wait_for(pc::nanos_per_second);
    EXPECT_EQ(dos::clock(), held); // the tick stands still while interrupts are off
    _enable();
    EXPECT_GT(dos::clock(), held);
}

TEST_F(DosRuntimeTest, EnvironmentPrefersDosVariablesThenTheHosts) {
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
    setenv("Qx_Runtime_Exact", "mixed", 1);
    EXPECT_STREQ(dos::getenv("Qx_Runtime_Exact"), "mixed");
    unsetenv("QX_RUNTIME_CASE");
    unsetenv("qx_runtime_exact");
    unsetenv("Qx_Runtime_Exact");
}

TEST_F(DosRuntimeTest, ExitUnwindsWithItsCode) {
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
    r.eax = 0x4C07;
    EXPECT_THROW(dos::int386(0x21, r), pc::ProgramExit);
}

TEST_F(DosRuntimeTest, BiosKeyboardBufferStartsEmpty) {
    pc::Bios& bios = pc::machine().device<pc::Bios>();
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_head), 0x001E);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_tail), 0x001E);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_buffer_start), 0x001E);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_buffer_end), 0x003E);
}

} // namespace
