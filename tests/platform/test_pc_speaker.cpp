// The PC speaker: channel 2 of the 8254 and port 0x61 into the captured output.
#include "platform/devices/pc_speaker.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void tone(int divisor) {
    outp(0x43, 0xB6);
    outp(0x42, divisor & 0xFF);
    outp(0x42, divisor >> 8);
    outp(0x61, inp(0x61) | 3);
}

std::vector<std::int16_t> read_wav_left(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left;
    for (std::size_t at = 44; at + 3 < b.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(b[at] | b[at + 1] << 8));
    return left;
}

TEST(PcSpeaker, GateAndDataBitsTurnTheToneOnAndOff) {
    pc::reset_machine();
    auto& speaker = pc::machine().device<devices::PcSpeaker>();
    tone(2712);
    EXPECT_EQ(speaker.frequency_hz(), 1'193'182 / 2712);
    outp(0x61, inp(0x61) & ~2);
    EXPECT_EQ(speaker.frequency_hz(), 0);
    outp(0x61, (inp(0x61) | 2) & ~1);
    EXPECT_EQ(speaker.frequency_hz(), 0);
}

// Divisor 2712 is 440 Hz: half a second crosses zero 440 times, and the speaker turned off is silent.
TEST(PcSpeaker, ToneIsCapturedAtItsPitch) {
    std::string path = ::testing::TempDir() + "speaker.wav";
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    pc::reset_machine();
    pc::machine().device<devices::PcSpeaker>();
    tone(2712);
    pc::wait_for(1'000'000'000);
    outp(0x61, inp(0x61) & ~3);
    pc::wait_for(500'000'000);
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");
    std::vector<std::int16_t> s = read_wav_left(path);
    std::remove(path.c_str());
    ASSERT_GT(s.size(), 60'000u);
    int n = 0;
    for (std::size_t i = 22'051; i < 44'100; i++)
        n += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(n, 440, 4);
    for (std::size_t i = 55'000; i < 60'000; i++)
        ASSERT_EQ(s[i], 0) << i;
}

} // namespace
