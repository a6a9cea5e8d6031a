#include "platform/devices/pc_speaker.h"

#include "platform/pc/audio_out.h"
#include "platform/pc/pit.h"

#include <vector>

namespace devices {

namespace {

constexpr pc::Nanos tick_period = 1'000'000;
// A silent speaker in real time looks less often, so an idle machine lets the host sleep.
constexpr pc::Nanos silent_tick_period_real = 50'000'000;

} // namespace

PcSpeaker::PcSpeaker(pc::Machine& m) : machine_(m) {
    last_ = m.clock().now();
    tick_event_ = m.clock().after(tick_period, [this] { tick(); });
}

PcSpeaker::~PcSpeaker() {
    machine_.clock().cancel(tick_event_);
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

int PcSpeaker::frequency_hz() const {
    auto* pit = machine_.find_device<pc::Pit>();
    if (!pit || !pit->speaker_gate() || !pit->speaker_data()) return 0;
    return static_cast<int>(pc::pit_input_hz / pit->divisor(2));
}

// Renders the millisecond that just passed with the timer as it stands now.
void PcSpeaker::tick() {
    pc::Nanos now = machine_.clock().now();
    frames_due_ += (now - last_) * rate_hz;
    last_ = now;
    std::int64_t frames = frames_due_ / pc::nanos_per_second;
    frames_due_ %= pc::nanos_per_second;
    auto* pit = machine_.find_device<pc::Pit>();
    bool on = pit && pit->speaker_gate() && pit->speaker_data();
    bool slow = !on && machine_.config().time_mode == pc::TimeMode::real_time;
    tick_event_ = machine_.clock().after(slow ? silent_tick_period_real : tick_period, [this] { tick(); });
    bool starting = on && !sounding_;
    sounding_ = on;
    machine_.note_quiet_event();
    if (!on || frames <= 0) return;
    if (stream_ < 0) stream_ = machine_.device<pc::AudioOut>().open_stream(rate_hz);
    // A cushion when the tone starts, so the output does not run dry between ticks.
    if (starting)
        machine_.device<pc::AudioOut>().push(stream_, std::vector<std::int16_t>(rate_hz / 50 * 2, 0));
    // One wave period is `divisor` timer counts; a frame advances pit_input_hz / rate_hz counts.
    std::int64_t period = static_cast<std::int64_t>(pit->divisor(2)) * rate_hz;
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t i = 0; i < frames; i++) {
        std::int16_t v = phase_ * 2 < period ? level : static_cast<std::int16_t>(-level);
        out[static_cast<std::size_t>(i) * 2] = out[static_cast<std::size_t>(i) * 2 + 1] = v;
        phase_ = (phase_ + pc::pit_input_hz) % period;
    }
    machine_.device<pc::AudioOut>().push(stream_, out);
}

} // namespace devices
