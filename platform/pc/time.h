// Virtual time: the one clock every device of the virtual PC schedules on.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace pc {

using Nanos = std::int64_t;

constexpr Nanos nanos_per_second = 1'000'000'000;

enum class TimeMode {
    virtual_time, // advances only at poll points; runs are repeatable (tests, headless)
    real_time,    // follows the host clock; an interrupt thread delivers (play)
};

using EventId = std::uint64_t;

// Events run in (time, order of scheduling): two runs of the same program see the same order.
class Scheduler {
  public:
    explicit Scheduler(TimeMode mode);

    TimeMode mode() const { return mode_; }
    Nanos now() const;

    EventId at(Nanos when, std::function<void()> action);
    EventId after(Nanos delay, std::function<void()> action) { return at(now() + delay, std::move(action)); }
    void cancel(EventId id);

    // Time of the earliest pending event, or INT64_MAX.
    Nanos next_due() const;

    // Runs every event due at the current time (events may schedule more); returns how many ran.
    int run_due();

    // Virtual time only: moves the clock to the next event or to `when`, whichever is first, and runs
    // what is then due. Returns true once the clock stands at `when`. Callers deliver interrupts
    // between the steps, so no IRQ is lost when two fall in one advance.
    bool step_toward(Nanos when);

    // Virtual time only, without the lock: when no event falls due by `when`, moves the clock there
    // (as step_toward would) and returns true; false when the locked step is needed.
    bool advance_if_idle(Nanos when);

  private:
    void note_earliest(); // after any change to events_, under the lock
    struct Key {
        Nanos when;
        EventId order;
        bool operator<(const Key& o) const { return when != o.when ? when < o.when : order < o.order; }
    };

    TimeMode mode_;
    std::atomic<Nanos> virtual_now_{0};
    std::atomic<Nanos> earliest_{INT64_MAX}; // time of the first pending event
    std::int64_t real_start_ = 0;
    EventId next_id_ = 1;
    std::map<Key, std::function<void()>> events_;
    std::map<EventId, Key> index_;
    std::atomic<bool> running_{false};
    mutable std::recursive_mutex lock_;
};

} // namespace pc
