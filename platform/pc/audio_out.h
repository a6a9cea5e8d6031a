// The machine's audio output: sound devices open a stream at their own rate and push interleaved
// signed 16-bit stereo as their DMA plays it; each stream is resampled (linear, in integer steps) to
// 44,100 Hz and the streams are summed into the host's output, written as the machine's clock passes,
// so a capture in virtual time is the same every run.
//
// A stream starts sounding once it holds 10 ms, which rides over the bursts a device pushes in; when
// it runs dry it is silent until it holds 10 ms again. More than a second queued drops the oldest.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace pc {

constexpr int audio_output_hz = 44'100;

class AudioOut : public Device {
  public:
    explicit AudioOut(Machine& m);
    ~AudioOut() override;

    // A new stream at `rate_hz` (1,000 to 192,000), or -1 for a rate out of that range.
    int open_stream(int rate_hz);
    // Frames are interleaved left, right; an odd last sample, or an unknown stream, is ignored.
    void push(int stream, std::span<const std::int16_t> frames);
    void close_stream(int stream);

    // Output frames written to the host since the first stream opened.
    std::int64_t frames_written() const { return written_; }

  private:
    struct Stream {
        bool open = false;
        int rate_hz = 0;
        bool playing = false;
        std::deque<std::int16_t> queued; // interleaved
        std::int64_t phase = 0;          // position between `current` and `next`, in 1/44,100 frames
        std::int16_t current[2] = {0, 0};
        std::int16_t next[2] = {0, 0};
    };

    void start_output();
    void tick();
    void mix(std::int64_t frames);
    void mix_stream(Stream& s, std::vector<std::int32_t>& sum);
    bool take_frame(Stream& s);

    Machine& machine_;
    std::vector<Stream> streams_;
    bool started_ = false;
    std::int64_t start_frame_ = 0;
    std::int64_t written_ = 0;
    EventId tick_event_ = 0;
    std::vector<std::int32_t> sum_;
    std::vector<std::int16_t> out_;
};

} // namespace pc
