// The OPL chip: the timers and status register that chip detection reads, in virtual time, and a
// tone through the emulator into the captured output.
#include "platform/devices/opl.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "tests/support/capture.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void opl_write(int reg, int value, int port = 0x388) {
    outp(port, reg);
    outp(port + 1, value);
}

int status() {
    return inp(0x388);
}

void machine_with(const char* cards) {
    setenv("QX_CARDS", cards, 1);
    pc::reset_machine();
}

// The detection sequence: timers reset, timer 1 at FFh started, 100 reads of delay.
TEST(OplTimers, DetectionSequenceAnswersAsAChip) {
    for (const char* cards : {"adlib", "sb16", "sb"}) {
        machine_with(cards);
        opl_write(4, 0x60);
        opl_write(4, 0x80);
        int s1 = status();
        opl_write(2, 0xFF);
        opl_write(4, 0x21);
        for (int i = 0; i < 100; i++)
            status();
        int s2 = status();
        opl_write(4, 0x60);
        opl_write(4, 0x80);
        EXPECT_EQ(s1 & 0xE0, 0x00) << cards;
        EXPECT_EQ(s2 & 0xE0, 0xC0) << cards;
        EXPECT_EQ(status() & 0xE0, 0x00) << cards;
    }
    unsetenv("QX_CARDS");
}

TEST(OplTimers, OverflowTimesMasksAndChipType) {
    struct Case {
        int reg, value, control; // timer register, start value, register 4
        pc::Nanos before, after; // no flag at `before`, the flag at `after`
        int flag;
    };
    for (Case c : {Case{2, 0xFF, 0x01, 70'000, 90'000, 0xC0}, Case{2, 0xF6, 0x01, 790'000, 810'000, 0xC0},
                   Case{3, 0xFE, 0x02, 630'000, 650'000, 0xA0}}) {
        machine_with("adlib");
        opl_write(4, 0x80);
        opl_write(c.reg, c.value);
        pc::Nanos start = pc::machine().clock().now();
        opl_write(4, c.control);
        pc::wait_until(start + c.before);
        EXPECT_EQ(status() & 0xE0, 0) << c.value;
        pc::wait_until(start + c.after);
        EXPECT_EQ(status() & 0xE0, c.flag) << c.value;
        // A reset clears the flags; the running timer sets them again one period on.
        opl_write(4, 0x80);
        EXPECT_EQ(status() & 0xE0, 0);
    }
    machine_with("adlib");
    opl_write(2, 0xFF);
    opl_write(4, 0x41); // timer 1 masked
    pc::wait_for(1'000'000);
    EXPECT_EQ(status() & 0xE0, 0);
    EXPECT_EQ(status() & 0x06, 0x06) << "an OPL2 reads bits 1 and 2 set";
    machine_with("sb16");
    EXPECT_EQ(status() & 0x06, 0x00) << "an OPL3 reads them clear";
    EXPECT_TRUE(pc::machine().device<devices::Opl>().opl3());
    // The card's own ports reach the same chip.
    opl_write(2, 0xFF, 0x220);
    opl_write(4, 0x21, 0x220);
    pc::wait_for(100'000);
    EXPECT_EQ(inp(0x220) & 0xE0, 0xC0);
    unsetenv("QX_CARDS");
}

// F-number 580 at block 4 is 580 x 49,716 / 2^16 = 440 Hz: a second of it crosses zero 880 times.
TEST(OplOutput, ToneIsCapturedAtItsPitch) {
    std::string path = test_support::unique_temp_path("opl_tone", ".wav");
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    machine_with("adlib");
    const int regs[][2] = {{0x20, 0x01}, {0x23, 0x01}, {0x40, 0x3F}, {0x43, 0x00}, {0x60, 0xF0}, {0x63, 0xF0},
                           {0x80, 0x00}, {0x83, 0x00}, {0xC0, 0x01}, {0xA0, 0x44}, {0xB0, 0x32}};
    for (const auto& r : regs)
        opl_write(r[0], r[1]);
    pc::wait_for(1'500'000'000);
    opl_write(0xB0, 0x12);
    pc::wait_for(500'000'000);
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");
    unsetenv("QX_CARDS");
    std::vector<std::int16_t> s = test_support::read_capture_left(path);
    std::remove(path.c_str());
    ASSERT_GT(s.size(), 44'100u * 3 / 2);
    int n = test_support::zero_crossings(s, 22'050, 22'050 + 44'100);
    EXPECT_NEAR(n, 880, 6);
    int peak = 0;
    for (std::size_t i = 22'050; i < 66'150; i++)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    EXPECT_GT(peak, 2'000);
}

} // namespace
