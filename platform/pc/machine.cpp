/*
 * Builds and tears down the machine, runs the interrupt thread used in real time, and passes
 * wake-ups and exits between that thread and the program's. The thread sleeps until the next clock
 * event or a wake(), runs the due events under the bus lock, delivers interrupts, and lets
 * idle_wait() return if the round did something. An exception caught there is kept by post_exit()
 * until rethrow_posted_exit() throws it again. One global instance is made on the first call of
 * machine() or replaced by reset_machine().
 */
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc {

namespace {

std::unique_ptr<Machine> current;

} // namespace

MachineConfig config_from_environment() {
    MachineConfig config;
    // Virtual time wherever the host is headless, named or chosen for want of a display.
    const char* host = std::getenv("QX_HOST");
    bool has_display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    bool headless = host ? std::string_view(host) == "headless" : !has_display;
    config.time_mode = headless ? TimeMode::virtual_time : TimeMode::real_time;
    // QX_TIME overrides the mode chosen from the host; any other text leaves that choice alone.
    if (const char* time = std::getenv("QX_TIME")) {
        if (std::string_view(time) == "virtual")
            config.time_mode = TimeMode::virtual_time;
        else if (std::string_view(time) == "real")
            config.time_mode = TimeMode::real_time;
    }
    if (const char* step = std::getenv("QX_POLL_STEP_NS")) {
        // Text that is no number reads as 0, so it keeps the default step just as zero and
        // negative values do.
        long long value = std::atoll(step);
        if (value > 0) config.poll_step = value;
    }
    return config;
}

Machine::Machine(MachineConfig config) : config_(config), clock_(config.time_mode) {
    pic_.attach(ports_);
    // Started last, once the interrupt controllers are on the bus, because the thread uses the
    // members at once.
    if (config_.time_mode == TimeMode::real_time)
        interrupt_thread_ = std::thread([this] { interrupt_thread_main(); });
}

Machine::~Machine() {
    // The thread is stopped and joined before the devices go, since the events and handlers it
    // runs may use them.
    stopping_.store(true);
    wake();
    if (interrupt_thread_.joinable()) interrupt_thread_.join();
    while (!devices_.empty()) {
        by_slot_[devices_.back().first] = nullptr; // gone from the table before its destructor runs
        devices_.pop_back();
    }
}

void Machine::wake() {
    if (config_.time_mode != TimeMode::real_time) return;
    {
        std::lock_guard guard(wake_mutex_);
        // The flag stays set if the thread is not asleep yet, so a wake that comes early still
        // ends its next wait.
        woken_ = true;
    }
    wake_.notify_one();
}

// The count moves before the waiters are counted, and a waiter is counted before it reads the
// count, so a waiter either sees the new count or is woken.
void Machine::notify_idle(std::atomic<std::uint64_t>& counter) {
    counter.fetch_add(1);
    if (idle_waiters_.load() == 0) return;
    { std::lock_guard guard(idle_mutex_); }
    idle_.notify_all();
}

void Machine::note_activity() {
    if (config_.time_mode == TimeMode::real_time) notify_idle(activity_);
}

void Machine::idle_wait(std::uint64_t activity_seen, std::uint64_t round_seen, Nanos longest) {
    ++idle_waiters_;
    std::unique_lock guard(idle_mutex_);
    idle_.wait_for(guard, std::chrono::nanoseconds(longest), [&] {
        return activity_.load() != activity_seen || serviced_.load() != round_seen || stopping_.load() ||
               has_posted_exit_.load();
    });
    --idle_waiters_;
}

void Machine::post_exit(std::exception_ptr e) {
    std::lock_guard guard(exit_mutex_);
    // The first exit is kept, and later ones are dropped until it has been taken.
    if (!posted_exit_) posted_exit_ = e;
    has_posted_exit_.store(true);
}

void Machine::rethrow_posted_exit() {
    if (!has_posted_exit_.load()) return;
    std::exception_ptr e;
    {
        std::lock_guard guard(exit_mutex_);
        e = posted_exit_;
        posted_exit_ = nullptr;
        has_posted_exit_.store(false);
    }
    if (e) std::rethrow_exception(e);
}

void Machine::interrupt_thread_main() {
    // Events the program schedules come with a port write, which wakes this thread.
    constexpr Nanos longest_sleep = 10'000'000;
    become_interrupt_thread();
    while (!stopping_.load()) {
        Nanos next = clock_.next_due();
        Nanos now = clock_.now();
        if (next > now) {
            Nanos sleep = std::min(next - now, longest_sleep);
            std::unique_lock guard(wake_mutex_);
            wake_.wait_for(guard, std::chrono::nanoseconds(sleep),
                           [this] { return woken_ || stopping_.load(); });
            woken_ = false;
        }
        if (stopping_.load()) break;
        std::uint64_t quiet_before = quiet_events_.load(std::memory_order_relaxed);
        int ran;
        {
            std::lock_guard guard(bus_lock_);
            ran = clock_.run_due();
        }
        try {
            deliver_interrupts();
        } catch (...) {
            post_exit(std::current_exception()); // a fatal error inside a handler ends the program
        }
        // Three events of which two were quiet give 3 > 2 and wake the program; two events, both
        // quiet, give 2 > 2 and let it sleep on.
        if (static_cast<std::uint64_t>(ran) > quiet_events_.load(std::memory_order_relaxed) - quiet_before)
            notify_idle(serviced_);
    }
}

std::size_t new_device_slot() {
    // The count is shared by all machines and never restarts, so a device type keeps its slot
    // after reset_machine().
    static std::atomic<std::size_t> next{0};
    return next++;
}

Machine& machine() {
    if (!current) {
        current = std::make_unique<Machine>(config_from_environment());
        // current is already set here, so a call to machine() during the installation finds this
        // object and makes no second one.
        install_standard_devices(*current);
    }
    return *current;
}

void reset_machine(MachineConfig config) {
    current.reset();
    current = std::make_unique<Machine>(config);
    install_standard_devices(*current);
}

[[noreturn]] void exit_program(int code) {
    throw ProgramExit{code};
}

} // namespace pc
