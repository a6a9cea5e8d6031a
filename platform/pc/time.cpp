/*
 * Keeps the machine's clock and runs timed actions in order. In real time the clock follows the
 * host; in virtual time it moves only through advance_if_idle and step_toward. The event map is
 * ordered by time, and a second map finds an event by id for cancelling. Each change to the events
 * republishes the earliest time, which the lock-free path relies on.
 */
#include "platform/pc/time.h"

#include <chrono>
#include <climits>

namespace pc {

namespace {

std::int64_t host_nanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Scheduler::Scheduler(TimeMode mode) : mode_(mode), real_start_(host_nanos()) {}

Nanos Scheduler::now() const {
    if (mode_ == TimeMode::real_time) return host_nanos() - real_start_;
    return virtual_now_.load(std::memory_order_acquire);
}

void Scheduler::note_earliest() {
    earliest_.store(events_.empty() ? INT64_MAX : events_.begin()->first.when, std::memory_order_release);
}

bool Scheduler::advance_if_idle(Nanos when) {
    if (running_.load(std::memory_order_acquire)) return true;
    // An event due exactly at `when` also needs the locked step, since it has to run.
    if (earliest_.load(std::memory_order_acquire) <= when) return false;
    if (when > virtual_now_.load(std::memory_order_relaxed))
        virtual_now_.store(when, std::memory_order_release);
    return true;
}

EventId Scheduler::at(Nanos when, std::function<void()> action) {
    std::lock_guard guard(lock_);
    EventId id = next_id_++;
    Key key{when, id};
    events_.emplace(key, std::move(action));
    index_.emplace(id, key);
    note_earliest();
    return id;
}

void Scheduler::cancel(EventId id) {
    std::lock_guard guard(lock_);
    auto found = index_.find(id);
    // An id that has already run or been cancelled is ignored.
    if (found == index_.end()) return;
    events_.erase(found->second);
    index_.erase(found);
    note_earliest();
}

Nanos Scheduler::next_due() const {
    std::lock_guard guard(lock_);
    return events_.empty() ? INT64_MAX : events_.begin()->first.when;
}

int Scheduler::run_due() {
    std::lock_guard guard(lock_);
    if (running_) return 0; // an event's own device access must not run later events inside it
    running_ = true;
    int ran = 0;
    // Read once, so in real time a chain of new events cannot keep the loop going as the clock
    // advances.
    Nanos limit = now();
    while (!events_.empty() && events_.begin()->first.when <= limit) {
        auto first = events_.begin();
        // The action is moved out and its entries erased before the call, so it may schedule or
        // cancel events freely.
        std::function<void()> action = std::move(first->second);
        index_.erase(first->first.order);
        events_.erase(first);
        note_earliest();
        action();
        ++ran;
    }
    running_ = false;
    return ran;
}

bool Scheduler::step_toward(Nanos when) {
    std::lock_guard guard(lock_);
    if (mode_ != TimeMode::virtual_time || running_) return true;
    Nanos next = next_due();
    if (next <= when) {
        // An overdue event runs at the current time; the clock never goes back.
        if (next > virtual_now_.load()) virtual_now_.store(next);
        run_due();
        // With events at 10 and 30 and `when` at 20, the first call stops at 10 and returns false,
        // and the second reaches 20 and returns true.
        return virtual_now_.load() >= when && next_due() > when;
    }
    if (when > virtual_now_.load()) virtual_now_.store(when);
    return true;
}

} // namespace pc
