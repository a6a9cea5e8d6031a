/*
 * Turns samples queued at each device's rate into one stereo flow for the host, paced by the
 * machine's clock. The first stream to open also opens the host output and starts a repeating
 * tick. Each tick works out how many frames have fallen due, has the open streams add their share
 * to a 32-bit sum, then clamps and writes the block. Opening, pushing and closing hold the bus
 * lock, as they change the queues that mixing drains.
 */
#include "platform/pc/audio_out.h"

#include "platform/host/host.h"

#include <algorithm>
#include <mutex>

namespace pc {

namespace {

constexpr Nanos tick_period = 5'000'000;
constexpr int lowest_rate = 1'000;
constexpr int highest_rate = 192'000;

// The output frame that falls due at machine time `t`.
std::int64_t frame_at(Nanos t) {
    // Nanoseconds times 44,100 pass 64 bits after about 58 hours, hence the wider product.
    // Counting from absolute time stops rounding from adding up: a 5 ms tick is 220.5 frames, so
    // punctual blocks hold 220 or 221.
    return static_cast<std::int64_t>(static_cast<__int128>(t) * audio_output_hz / nanos_per_second);
}

} // namespace

AudioOut::AudioOut(Machine& m) : machine_(m) {}

AudioOut::~AudioOut() {
    if (!started_) return;
    // The tick holds `this`, so it goes first; the frames due since it last ran are then written
    // before the host output closes.
    machine_.clock().cancel(tick_event_);
    mix(frame_at(machine_.clock().now()) - start_frame_ - written_);
    host::current().audio_close();
}

int AudioOut::open_stream(int rate_hz) {
    if (rate_hz < lowest_rate || rate_hz > highest_rate) return -1;
    std::lock_guard guard(machine_.bus_lock());
    start_output();
    // Closed slots are reused and none is removed, so a stream's index stays good while others
    // come and go.
    auto free = std::find_if(streams_.begin(), streams_.end(), [](const Stream& s) { return !s.open; });
    if (free == streams_.end()) free = streams_.insert(streams_.end(), Stream{});
    *free = Stream{};
    free->open = true;
    free->rate_hz = rate_hz;
    return static_cast<int>(free - streams_.begin());
}

void AudioOut::push(int stream, std::span<const std::int16_t> frames) {
    std::lock_guard guard(machine_.bus_lock());
    if (stream < 0 || stream >= static_cast<int>(streams_.size()) || !streams_[stream].open) return;
    Stream& s = streams_[stream];
    s.queued.insert(s.queued.end(), frames.begin(), frames.begin() + (frames.size() & ~std::size_t{1}));
    // One second of samples, two per frame. Limit and queue size are both even, so trimming drops
    // whole frames and left stays left.
    std::size_t limit = static_cast<std::size_t>(s.rate_hz) * 2;
    if (s.queued.size() > limit)
        s.queued.erase(s.queued.begin(),
                       s.queued.begin() + static_cast<std::ptrdiff_t>(s.queued.size() - limit));
}

void AudioOut::close_stream(int stream) {
    std::lock_guard guard(machine_.bus_lock());
    if (stream >= 0 && stream < static_cast<int>(streams_.size())) streams_[stream] = Stream{};
}

void AudioOut::start_output() {
    if (started_) return;
    started_ = true;
    start_frame_ = frame_at(machine_.clock().now());
    host::current().audio_open(audio_output_hz);
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

void AudioOut::tick() {
    machine_.note_quiet_event();
    mix(frame_at(machine_.clock().now()) - start_frame_ - written_);
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

void AudioOut::mix(std::int64_t frames) {
    if (frames <= 0) return;
    sum_.assign(static_cast<std::size_t>(frames) * 2, 0);
    for (Stream& s : streams_)
        if (s.open) mix_stream(s, sum_);
    out_.resize(sum_.size());
    std::transform(sum_.begin(), sum_.end(), out_.begin(),
                   [](std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); });
    host::current().audio_write(out_);
    written_ += frames;
}

// Moves the stream on by one input frame; false when it has run dry.
bool AudioOut::take_frame(Stream& s) {
    if (s.queued.size() < 2) return false;
    s.current[0] = s.next[0];
    s.current[1] = s.next[1];
    s.next[0] = s.queued[0];
    s.next[1] = s.queued[1];
    s.queued.erase(s.queued.begin(), s.queued.begin() + 2);
    return true;
}

void AudioOut::mix_stream(Stream& s, std::vector<std::int32_t>& sum) {
    // 220 samples at 11,025 Hz. Even the lowest rate needs 10 frames, so both takes below succeed.
    std::size_t prebuffer = static_cast<std::size_t>(s.rate_hz / 100) * 2;
    if (!s.playing) {
        if (s.queued.size() < prebuffer) return;
        s.playing = true;
        s.phase = 0;
        take_frame(s);
        take_frame(s);
    }
    for (std::size_t i = 0; i < sum.size(); i += 2) {
        for (int c = 0; c < 2; ++c)
            sum[i + c] += s.current[c] +
                          static_cast<std::int32_t>((s.next[c] - s.current[c]) * s.phase / audio_output_hz);
        s.phase += s.rate_hz;
        // At 192,000 Hz one output frame uses up four or five input frames; at 22,050 Hz an input
        // frame lasts for two output frames.
        while (s.phase >= audio_output_hz) {
            s.phase -= audio_output_hz;
            if (!take_frame(s)) {
                s.playing = false;
                return;
            }
        }
    }
}

} // namespace pc
