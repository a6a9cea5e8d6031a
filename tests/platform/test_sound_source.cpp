// The Sound Source: the FIFO on the printer port, latched by the control strobe and drained at 7,000
// samples a second into the captured output.
#include "platform/devices/sound_source.h"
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

constexpr int P = 0x378;

void send(int sample) {
    outp(P, sample);
    outp(P + 2, 0x0C);
    outp(P + 2, 0x04);
}

TEST(SoundSource, FifoFillsDrainsAndRefusesWhenFull) {
    setenv("QX_CARDS", "sndsrc", 1);
    pc::reset_machine();
    auto& card = pc::machine().device<devices::SoundSource>();
    EXPECT_EQ(inp(P + 1) & 0x40, 0);
    for (int i = 0; i < 32; i++)
        send(0x80);
    EXPECT_EQ(inp(P + 1) & 0x40, 0x40);
    EXPECT_EQ(card.latched(), 16u) << "a full FIFO takes nothing";
    pc::wait_for(1'000'000); // 7 samples played
    EXPECT_EQ(card.queued(), 9u);
    EXPECT_EQ(inp(P + 1) & 0x40, 0);
    outp(P + 2, 0x04); // a strobe without the off command first latches nothing
    EXPECT_EQ(card.latched(), 16u);
    // Without a card on a port, the status reads all ones: full.
    EXPECT_EQ(inp(0x278 + 1) & 0x40, 0x40);
    unsetenv("QX_CARDS");
}

TEST(SoundSource, SquareWaveIsCapturedAtItsRate) {
    std::string path = test_support::unique_temp_path("sndsrc", ".wav");
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    setenv("QX_CARDS", "sndsrc", 1);
    pc::reset_machine();
    auto& card = pc::machine().device<devices::SoundSource>();
    // 7,000 samples, 35 high then 35 low: 100 Hz when played at 7,000 a second.
    for (int i = 0; i < 7000;) {
        if (card.queued() < devices::SoundSource::fifo_size) {
            send((i / 35) % 2 ? 0x20 : 0xE0);
            i++;
        } else {
            pc::wait_for(100'000);
        }
    }
    pc::wait_for(200'000'000);
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");
    unsetenv("QX_CARDS");
    std::vector<std::int16_t> s = test_support::read_capture_left(path);
    std::remove(path.c_str());
    ASSERT_GE(s.size(), 11'025 + 22'050u);
    EXPECT_NEAR(test_support::zero_crossings(s, 11'025, 11'025 + 22'050), 100, 2)
        << "half a second of 100 Hz";
}

} // namespace
