/*
 * Turns elapsed machine time into audio frames. A wake opens the stream if needed and starts a
 * tick that schedules itself again; each tick renders what is due, until the quiet limit passes.
 * The stream stays open through a sleep, and rendering while asleep does nothing.
 */
#include "platform/devices/clocked_output.h"

#include "platform/pc/audio_out.h"

#include <utility>

namespace devices {

namespace {

constexpr pc::Nanos tick_period = 10'000'000;

} // namespace

ClockedOutput::ClockedOutput(pc::Machine& m, int rate_hz, pc::Nanos quiet_limit, std::size_t cushion_frames,
                             Generate generate)
    : machine_(m), rate_hz_(rate_hz), quiet_limit_(quiet_limit), cushion_frames_(cushion_frames),
      generate_(std::move(generate)) {}

ClockedOutput::~ClockedOutput() {
    // The pending tick holds this object's address, so it must be cancelled before the object
    // goes.
    machine_.clock().cancel(tick_event_);
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

void ClockedOutput::wake() {
    pc::Nanos now = machine_.clock().now();
    quiet_since_ = now;
    if (ticking_) return;
    if (stream_ < 0) stream_ = machine_.device<pc::AudioOut>().open_stream(rate_hz_);
    ticking_ = true;
    rendered_to_ = now;
    frames_done_ = 0;
    if (cushion_frames_)
        machine_.device<pc::AudioOut>().push(stream_, std::vector<std::int16_t>(cushion_frames_ * 2, 0));
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

void ClockedOutput::render() {
    if (!ticking_) return;
    pc::Nanos now = machine_.clock().now();
    // Counted from the wake, not from the last render, so rounding doesn't add up: at 44100 Hz, 5
    // ms gives 220 frames and the next 5 ms gives 221, making 441.
    std::int64_t due = (now - rendered_to_) * rate_hz_ / pc::nanos_per_second - frames_done_;
    if (due <= 0) return;
    std::vector<std::int16_t> frames(static_cast<std::size_t>(due) * 2);
    if (generate_(frames)) quiet_since_ = now;
    frames_done_ += due;
    machine_.device<pc::AudioOut>().push(stream_, frames);
}

void ClockedOutput::tick() {
    machine_.note_quiet_event();
    render();
    if (machine_.clock().now() - quiet_since_ >= quiet_limit_) {
        ticking_ = false;
        return;
    }
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

} // namespace devices
