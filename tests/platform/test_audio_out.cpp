// The audio output: streams resampled and mixed to 44,100 Hz as the clock passes, captured to a WAV
// file by the headless host (QX_AUDIO_CAPTURE, read when the output opens).
#include "platform/pc/audio_out.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Plays constant levels and ramps into the audio output, lets the machine's clock run for a set
// time and compares the captured samples one by one. capture wraps a test body between two machine
// resets, and read_wav turns the finished file into a Capture. A file that is missing or whose
// sizes disagree gives an empty Capture with rate 0, so the checks on rate or length fail. Samples
// are interleaved: frame n has its left value at 2n and its right value at 2n + 1.
struct Capture {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned first, because shifting a value of 0x80 or more by 24
    // would overflow a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Capture read_wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Capture c;
    // Expects a plain 44-byte header: the data size at 40 must equal the rest of the file, and the
    // RIFF size at 4 the whole file less 8 bytes. This also catches a header whose sizes were
    // never filled in at closing.
    if (bytes.size() < 44 || le32(bytes, 40) != bytes.size() - 44 || le32(bytes, 4) != bytes.size() - 8)
        return c;
    c.channels = bytes[22];
    c.rate = static_cast<int>(le32(bytes, 24));
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        c.samples.push_back(static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8)));
    return c;
}

// Runs `play` on a machine whose output is captured, then closes it and reads the file back.
template <class Play> Capture capture(const std::string& name, Play play) {
    std::string path = ::testing::TempDir() + name;
    ::setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    // The variable must be set before this reset, because the output reads it when it opens.
    pc::reset_machine();
    play(pc::machine().device<pc::AudioOut>());
    // Closes the output so that the file is complete; reading it before this could find unfinished
    // sizes.
    pc::reset_machine();
    ::unsetenv("QX_AUDIO_CAPTURE");
    Capture c = read_wav(path);
    std::remove(path.c_str());
    return c;
}

std::vector<std::int16_t> constant(int frames, std::int16_t left, std::int16_t right) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < frames; ++i) {
        v.push_back(left);
        v.push_back(right);
    }
    return v;
}

TEST(AudioOut, CapturedStreamHasTheClockLengthAndItsLevel) {
    Capture c = capture("level.wav", [](pc::AudioOut& out) {
        int stream = out.open_stream(22050);
        ASSERT_GE(stream, 0);
        out.push(stream, constant(11025, 1000, -2000)); // half a second
        // The stream lasts half of this time, yet the file must cover the whole second, with
        // silence after the stream's end.
        pc::wait_until(pc::nanos_per_second);
    });
    EXPECT_EQ(c.rate, 44100);
    EXPECT_EQ(c.channels, 2);
    ASSERT_EQ(c.samples.size(), 2u * 44100);
    for (int frame : {10, 10000, 22000}) {
        EXPECT_EQ(c.samples[2 * frame], 1000) << frame;
        EXPECT_EQ(c.samples[2 * frame + 1], -2000) << frame;
    }
    // 11025 frames at 22050 Hz fill 22050 output frames, so these positions lie past the end of
    // the stream.
    for (int frame : {22060, 30000, 44099})
        EXPECT_EQ(c.samples[2 * frame], 0) << "run dry at " << frame;
}

TEST(AudioOut, ResamplesWithLinearSteps) {
    // A 11,025 Hz ramp: each input step spreads over four output frames.
    Capture c = capture("ramp.wav", [](pc::AudioOut& out) {
        int stream = out.open_stream(11025);
        std::vector<std::int16_t> ramp;
        // One input step of 8 becomes four output steps of 2, so output frame n holds 2n. The 2000
        // input frames would fill 8000 output frames, and a tenth of a second takes 4410, so the
        // ramp does not run out.
        for (int i = 0; i < 2000; ++i) {
            ramp.push_back(static_cast<std::int16_t>(i * 8));
            ramp.push_back(static_cast<std::int16_t>(-i * 8));
        }
        out.push(stream, ramp);
        pc::wait_until(pc::nanos_per_second / 10);
    });
    ASSERT_GE(c.samples.size(), 2u * 4000);
    for (int frame = 0; frame < 4000; ++frame) {
        ASSERT_EQ(c.samples[2 * frame], frame * 2) << frame;
        ASSERT_EQ(c.samples[2 * frame + 1], -frame * 2) << frame;
    }
}

TEST(AudioOut, StreamsSumAndClip) {
    Capture c = capture("mix.wav", [](pc::AudioOut& out) {
        int a = out.open_stream(44100);
        // 8000 Hz does not divide 44100, but a constant level makes the interpolation between
        // frames irrelevant to the sum.
        int b = out.open_stream(8000);
        out.push(a, constant(4410, 30000, -100));
        out.push(b, constant(800, 30000, 300));
        pc::wait_until(pc::nanos_per_second / 20);
    });
    ASSERT_GE(c.samples.size(), 2u * 2000);
    // 30000 + 30000 = 60000 is held at the 16-bit limit instead of wrapping to a negative value;
    // on the right, -100 + 300 = 200 passes unchanged.
    EXPECT_EQ(c.samples[2 * 1000], 32767);
    EXPECT_EQ(c.samples[2 * 1000 + 1], 200);
}

TEST(AudioOut, BadStreamsAreRefused) {
    pc::reset_machine();
    pc::AudioOut& out = pc::machine().device<pc::AudioOut>();
    EXPECT_EQ(out.open_stream(0), -1);
    EXPECT_EQ(out.open_stream(1'000'000), -1);
    int stream = out.open_stream(22050);
    out.push(stream + 5, constant(10, 1, 1)); // unknown: ignored
    out.push(-1, constant(10, 1, 1));
    out.close_stream(stream);
    // A push to a closed stream is dropped and must not bring the slot back into use, or the next
    // open would get another number.
    out.push(stream, constant(10, 1, 1));
    EXPECT_EQ(out.open_stream(22050), stream) << "a closed stream's slot is reused";
}

} // namespace
