// The PC speaker: driven by the 8254's channel 2 (a square wave at 1,193,182 / divisor) when port
// 0x61 has both its gate (bit 0) and its data bit (bit 1) set. The timer's state is sampled each
// millisecond and rendered at 44,100 Hz into the machine's audio output.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>

namespace devices {

class PcSpeaker : public pc::Device {
  public:
    explicit PcSpeaker(pc::Machine& m);
    ~PcSpeaker() override;

    static constexpr int rate_hz = 44'100;
    static constexpr std::int16_t level = 8'000;

    // The tone now sounding in hertz, 0 when the speaker is off.
    int frequency_hz() const;

  private:
    void tick();

    pc::Machine& machine_;
    pc::EventId tick_event_ = 0;
    int stream_ = -1;
    bool sounding_ = false;
    std::int64_t phase_ = 0; // position in the wave, in 1/(rate_hz) of a timer input period
    std::int64_t frames_due_ = 0;
    pc::Nanos last_ = 0;
};

} // namespace devices
