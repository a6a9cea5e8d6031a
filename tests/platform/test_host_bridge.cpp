// The host bridge with the headless host: an input script (QX_INPUT) becomes set-1 bytes at the
// keyboard port at the script's machine times, and a quit keeps pressing rounds of Escapes, each
// then Enter.
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test writes a script to a temporary file, points QX_INPUT at it and resets the machine. As
// the test then waits on the machine clock, the script plays, and an IRQ 1 handler stores each
// byte from port 60h with its arrival time in `received`. The assertions compare those bytes and
// times with the script. A script that cannot be parsed shows up as an exception out of `start`.
struct Byte {
    int value;
    pc::Nanos at;
};
std::vector<Byte> received;

void record_key() {
    received.push_back({inp(0x60), pc::machine().clock().now()});
    // Without this end of interrupt, IRQ 1 stays in service and no further byte is delivered.
    outp(0x20, 0x20);
}

class HostBridgeTest : public ::testing::Test {
  protected:
    // Runs after a refused script too. The variable goes before the reset, so the next machine
    // starts without a script.
    void TearDown() override {
        ::unsetenv("QX_INPUT");
        pc::reset_machine();
        if (!path_.empty()) std::remove(path_.c_str());
    }
    void start(const std::string& script) {
        path_ = test_support::unique_temp_path("input_script", ".txt");
        std::ofstream(path_) << script;
        ::setenv("QX_INPUT", path_.c_str(), 1);
        // QX_INPUT must be set before this reset, and the handler installed after it, so that it
        // lands in the new machine's vector table.
        pc::reset_machine();
        received.clear();
        pc::machine().vectors().set(0x09, record_key);
    }
    std::string path_;
};

constexpr pc::Nanos ms = 1'000'000;

TEST_F(HostBridgeTest, ScriptKeysArriveAtTheirMachineTimes) {
    start("# a key, then an 0xE0 key pressed by name\n"
          "10 key a down\n"
          "25 key 0x1E up\n"
          "40 press up\n");
    pc::wait_until(200 * ms);
    std::vector<int> values;
    for (const Byte& b : received)
        values.push_back(b.value);
    EXPECT_EQ(values, (std::vector<int>{0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8}));
    ASSERT_EQ(received.size(), 6u);
    // Indices 0, 1, 2 and 4 are the first bytes of the four key events; 3 and 5 only complete E0
    // pairs. The release at 90 ms shows that `press` at 40 ms holds its key for 50 ms.
    for (auto [index, due] : {std::pair{0, 10 * ms}, {1, 25 * ms}, {2, 40 * ms}, {4, 90 * ms}}) {
        EXPECT_GE(received[index].at, due) << index;
        EXPECT_LT(received[index].at, due + 2 * ms) << index;
    }
}

TEST_F(HostBridgeTest, QuitRequestsTheMachinesQuitAndFeedsRoundsOfEscapesThenEnter) {
    start("30 quit\n");
    pc::wait_until(29 * ms);
    EXPECT_FALSE(pc::machine().quit_requested());
    pc::wait_until(410 * ms);
    EXPECT_TRUE(pc::machine().quit_requested());
    std::vector<int> values;
    for (const Byte& b : received)
        values.push_back(b.value);
    // The rounds grow: one Escape and Enter, then two Escapes and Enter, then a third round that
    // has reached three Escapes by 410 ms.
    EXPECT_EQ(values, (std::vector<int>{0x01, 0x81, 0x1C, 0x9C, 0x01, 0x81, 0x01, 0x81, 0x1C, 0x9C, 0x01,
                                        0x81, 0x01, 0x81, 0x01, 0x81}));
}

TEST_F(HostBridgeTest, BadScriptIsRefusedNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (Case c : {Case{"10 key a down\n20 jump\n", "line 2: unknown event \"jump\""},
                   Case{"20 key a down\n10 key a up\n", "line 2: time goes back"},
                   Case{"10 key 0x200 down\n", "line 1: unknown key"},
                   Case{"10 key a sideways\n", "line 1: expected down or up"},
                   Case{"10 screenshot ../x.png\n", "line 1: a screenshot is named without a folder"}}) {
        try {
            start(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
