// The PC speaker: channel 2 of the 8254 and port 0x61 into the captured output.
#include "platform/devices/pc_speaker.h"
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

// Programs timer channel 2 with a divisor and opens the speaker through port 0x61, as a DOS
// program would. One test reads the frequency back from the device while switching the two enable
// bits; the other records the output to a file and counts zero crossings in it. The capture
// variable must be set before the reset that starts the recording, and the file is read only after
// a second reset has ended it.
void tone(int divisor) {
    outp(0x43, 0xB6);
    outp(0x42, divisor & 0xFF);
    outp(0x42, divisor >> 8);
    outp(0x61, inp(0x61) | 3);
}

TEST(PcSpeaker, GateAndDataBitsTurnTheToneOnAndOff) {
    pc::reset_machine();
    auto& speaker = pc::machine().device<devices::PcSpeaker>();
    tone(2712);
    // Integer division: 439.96 becomes 439.
    EXPECT_EQ(speaker.frequency_hz(), 1'193'182 / 2712);
    outp(0x61, inp(0x61) & ~2);
    EXPECT_EQ(speaker.frequency_hz(), 0);
    // Puts the data bit back and clears the gate bit, so each bit is shown to silence the tone
    // alone.
    outp(0x61, (inp(0x61) | 2) & ~1);
    EXPECT_EQ(speaker.frequency_hz(), 0);
}

// Divisor 2712 is 440 Hz: half a second crosses zero 440 times, and the speaker turned off is silent.
TEST(PcSpeaker, ToneIsCapturedAtItsPitch) {
    std::string path = test_support::unique_temp_path("speaker", ".wav");
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    pc::reset_machine();
    pc::machine().device<devices::PcSpeaker>();
    tone(2712);
    pc::wait_for(1'000'000'000);
    outp(0x61, inp(0x61) & ~3);
    pc::wait_for(500'000'000);
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");
    std::vector<std::int16_t> s = test_support::read_capture_left(path);
    std::remove(path.c_str());
    ASSERT_GT(s.size(), 60'000u);
    // Samples 22,050 to 44,100 are the second half of the first second, clear of the tone's start.
    EXPECT_NEAR(test_support::zero_crossings(s, 22'050, 44'100), 440, 4);
    // Sample 55,000 is about 1.25 s in, well after the tone stops at 1 s.
    for (std::size_t i = 55'000; i < 60'000; i++)
        ASSERT_EQ(s[i], 0) << i;
}

} // namespace
