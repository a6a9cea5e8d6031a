// The keyboard controller: set-1 bytes through port 60h, one IRQ 1 per byte, typematic repeat.
#include "platform/pc/keyboard_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Keys are pressed and released directly on the controller, and virtual time is then advanced so
// that their bytes can come out one at a time. In most tests an IRQ 1 handler reads port 60h and
// collects the bytes here; two tests mask IRQ 1 and poll ports 64h and 60h instead. The
// `acknowledge` switch lets a test hold the interrupt in service. SetUp restores these globals and
// installs the handler after the reset.
std::vector<std::uint8_t> bytes;
int interrupts = 0;
bool acknowledge = true;

void keyboard_handler() {
    ++interrupts;
    bytes.push_back(static_cast<std::uint8_t>(inp(0x60)));
    if (acknowledge) outp(0x20, 0x20);
}

class KeyboardControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        bytes.clear();
        interrupts = 0;
        acknowledge = true;
        pc::machine().vectors().set(9, keyboard_handler);
    }
    pc::KeyboardController& keyboard() { return pc::machine().device<pc::KeyboardController>(); }
};

TEST_F(KeyboardControllerTest, KeysGiveTheirSetOneBytesOneInterruptEach) {
    struct Event {
        int code;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::uint8_t> expected;
    };
    // A release is the press code with bit 7 set, so 0x39 ends as 0xB9. Pause sends all six bytes
    // on the press and none on the release, and codes outside the valid range send nothing.
    const std::vector<Case> cases = {
        {"ordinary key", {{0x1E, true}, {0x1E, false}}, {0x1E, 0x9E}},
        {"E0 key",
         {{pc::key_extended | 0x48, true}, {pc::key_extended | 0x48, false}},
         {0xE0, 0x48, 0xE0, 0xC8}},
        {"Pause, press only",
         {{pc::key_pause, true}, {pc::key_pause, false}},
         {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"host repeats ignored", {{0x39, true}, {0x39, true}, {0x39, false}, {0x39, false}}, {0x39, 0xB9}},
        {"codes out of range", {{0x00, true}, {0x80, true}, {0x2FF, true}}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const Event& e : c.events) {
            keyboard().key(e.code, e.down);
            // 20 ms is enough for all six bytes of Pause, yet far below the repeat delay, so no
            // typematic byte slips in.
            pc::wait_for(20'000'000);
        }
        EXPECT_EQ(bytes, c.expected) << c.name;
        EXPECT_EQ(interrupts, static_cast<int>(c.expected.size())) << c.name;
    }
}

TEST_F(KeyboardControllerTest, NextByteWaitsForTheReadAndTheAcknowledgement) {
    acknowledge = false;
    keyboard().key(pc::key_pause, true);
    pc::wait_for(50'000'000);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xE1})); // IRQ 1 still in service
    // The handler has already read 0xE1, so only this acknowledgement is still holding back the
    // second byte.
    outp(0x20, 0x20);
    pc::wait_for(5'000'000);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xE1, 0x1D}));
}

TEST_F(KeyboardControllerTest, PolledWithIrqMaskedTheByteStaysUntilRead) {
    // Bit 1 masks IRQ 1, so the handler never runs and the byte waits in the port.
    outp(0x21, 0x02);
    keyboard().key(pc::key_extended | 0x1D, true);
    pc::wait_for(50'000'000);
    // Bit 0 of port 64h says that a byte is waiting; reading port 60h clears it.
    EXPECT_EQ(inp(0x64) & 1, 1);
    EXPECT_EQ(inp(0x60), 0xE0);
    EXPECT_EQ(inp(0x64) & 1, 0);
    EXPECT_EQ(inp(0x60), 0xE0); // read again before the next byte: the same one
    pc::wait_for(5'000'000);
    EXPECT_EQ(inp(0x64) & 1, 1);
    EXPECT_EQ(inp(0x60), 0x1D);
    EXPECT_EQ(interrupts, 0);
}

TEST_F(KeyboardControllerTest, HeldKeyRepeatsAfterTheDelayAtTheRate) {
    keyboard().key(0x1E, true);
    // Stops 1 ms short of the first repeat, so only the press itself has arrived.
    pc::wait_for(pc::typematic_delay - 1'000'000);
    EXPECT_EQ(bytes.size(), 1u);
    // Completes exactly one second: the press and six repeats, the last at about 958 ms, make
    // seven bytes.
    pc::wait_for(pc::nanos_per_second - pc::typematic_delay + 1'000'000);
    // Repeats at 500 ms + k x 91.7 ms inside the first second: k = 0..5.
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(7, 0x1E));
    keyboard().key(0x1E, false);
    pc::wait_for(pc::nanos_per_second);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes.back(), 0x9E);
}

TEST_F(KeyboardControllerTest, OnlyTheLastKeyPressedRepeats) {
    keyboard().key(0x2A, true); // shift held
    pc::wait_for(100'000'000);
    // Pressed at 100 ms, before the shift's own delay has run out, so the shift never gets to
    // repeat.
    keyboard().key(pc::key_extended | 0x4D, true);
    // Half a period past the delay leaves room for exactly one repeat of the E0 pair.
    pc::wait_for(pc::typematic_delay + pc::typematic_period / 2);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x2A, 0xE0, 0x4D, 0xE0, 0x4D}));
    keyboard().key(pc::key_extended | 0x4D, false);
    pc::wait_for(pc::nanos_per_second);
    // The five bytes so far and the two of the arrow's release.
    EXPECT_EQ(bytes.size(), 7u); // the shift, still held, does not start repeating again
}

TEST_F(KeyboardControllerTest, QueueOverrunDropsWholeKeys) {
    outp(0x21, 0x02); // nobody reads
    // Twenty Pauses of six bytes each would come to 120 bytes.
    for (int i = 0; i < 20; ++i)
        keyboard().key(pc::key_pause, true);
    std::vector<std::uint8_t> read;
    while (inp(0x64) & 1) {
        read.push_back(static_cast<std::uint8_t>(inp(0x60)));
        // Gives the next byte time to reach the port; without the wait, the status bit would still
        // be clear and the loop would end early.
        pc::wait_for(2'000'000);
    }
    const std::vector<std::uint8_t> pause{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    ASSERT_FALSE(read.empty());
    // A length that is not a multiple of six would mean a key was cut in the middle.
    ASSERT_EQ(read.size() % pause.size(), 0u);
    // One byte can already be in the port while the queue behind it is full.
    EXPECT_LE(read.size(), pc::keyboard_queue_limit + 1);
    for (std::size_t i = 0; i < read.size(); i += pause.size())
        EXPECT_TRUE(std::equal(pause.begin(), pause.end(), read.begin() + static_cast<long>(i)));
}

} // namespace
