/*
 * Port writes queue bytes in a FIFO, and a clock event turns them into 16-bit stereo samples for
 * the machine's audio output. The port handlers, queued() and tick() first call drain(), which
 * brings the DAC up to the present moment, so a program sees the FIFO as full as it would be at
 * that instant. The first latch starts the tick, which reschedules itself until the FIFO has
 * stayed empty for idle_limit; a later latch starts it again.
 */
#include "platform/devices/sound_source.h"

#include "platform/devices/machine_cards.h"
#include "platform/pc/audio_out.h"

namespace devices {

namespace {

constexpr pc::Nanos sample_period = pc::nanos_per_second / SoundSource::rate_hz;
constexpr pc::Nanos tick_period = 10'000'000;
constexpr pc::Nanos idle_limit = 100'000'000; // FIFO empty this long: output sleeps

} // namespace

SoundSource::SoundSource(pc::Machine& m)
    : machine_(m), port_(installed_card(CardKind::sound_source).value_or(CardDescription{}).port) {
    pc::PortHandlers h;
    h.read = [this](pc::Port port, pc::Width) { return read(port); };
    h.write = [this](pc::Port port, std::uint32_t value, pc::Width) {
        write(port, static_cast<std::uint8_t>(value));
    };
    claim_ = pc::PortClaim(m.ports(), static_cast<pc::Port>(port_), 3, std::move(h));
}

SoundSource::~SoundSource() {
    // The pending tick captures this object, so it must not fire after destruction.
    machine_.clock().cancel(tick_event_);
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

std::size_t SoundSource::queued() {
    drain();
    return fifo_.size();
}

std::uint32_t SoundSource::read(pc::Port port) {
    drain();
    switch (port - port_) {
    case 0:
        return data_;
    case 1:
        return fifo_.size() >= fifo_size ? 0x40 : 0x00;
    default:
        return control_;
    }
}

void SoundSource::write(pc::Port port, std::uint8_t value) {
    drain();
    if (port == port_) {
        data_ = value;
        return;
    }
    if (port != port_ + 2) return;
    // The old control_ is needed here, before the new value replaces it: 0x0C then 0x04 latches, a
    // second 0x04 does not.
    bool latch = (control_ & 0x08) && !(value & 0x08);
    control_ = value;
    // A byte latched while the FIFO is full is dropped and not counted in latched_.
    if (!latch || fifo_.size() >= fifo_size) return;
    // After a sleep next_sample_ lies in the past; without this, drain() would play the whole
    // silent gap at once.
    if (fifo_.empty() && !ticking_) next_sample_ = machine_.clock().now() + sample_period;
    fifo_.push_back(data_);
    latched_++;
    if (!ticking_) {
        ticking_ = true;
        idle_since_ = machine_.clock().now();
        if (stream_ < 0) stream_ = machine_.device<pc::AudioOut>().open_stream(rate_hz);
        // A cushion ahead of the samples, so the output does not run dry between ticks.
        machine_.device<pc::AudioOut>().push(stream_, std::vector<std::int16_t>(rate_hz / 50 * 2, 0));
        tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
    }
}

// The DAC takes one byte each sample period; with the FIFO empty it holds its last value.
void SoundSource::drain() {
    if (!ticking_) return;
    pc::Nanos now = machine_.clock().now();
    // Stepping by the fixed period instead of from now keeps the rate even however irregular the
    // calls are; one 10 ms tick yields about 70 samples.
    while (next_sample_ <= now) {
        if (!fifo_.empty()) {
            dac_ = fifo_.front();
            fifo_.pop_front();
            idle_since_ = next_sample_;
        }
        // Unsigned bytes centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512. The
        // value is pushed twice, for left and right.
        auto v = static_cast<std::int16_t>((dac_ - 128) * 256);
        out_.push_back(v);
        out_.push_back(v);
        next_sample_ += sample_period;
    }
}

void SoundSource::tick() {
    drain();
    machine_.device<pc::AudioOut>().push(stream_, out_);
    out_.clear();
    if (fifo_.empty() && machine_.clock().now() - idle_since_ >= idle_limit) {
        ticking_ = false;
        return;
    }
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

} // namespace devices
