#include "platform/pc/interrupts.h"

#include "platform/pc/machine.h"

#include <chrono>
#include <thread>

namespace pc {

namespace {

// The flag of this thread's context: the program's, or off inside a handler.
thread_local bool flag_enabled = true;
thread_local bool handler_running = false;
thread_local bool interrupt_thread = false;

void run_handler(Machine& m, int vector) {
    std::lock_guard guard(m.interrupt_lock());
    bool saved = flag_enabled;
    flag_enabled = false;
    handler_running = true;
    struct Restore {
        bool saved;
        ~Restore() {
            handler_running = false;
            flag_enabled = saved;
        }
    } restore{saved};
    if (InterruptHandler handler = m.vectors().get(vector)) handler();
}

void deliver_pending(Machine& m) {
    for (;;) {
        int vector;
        {
            std::lock_guard guard(m.bus_lock());
            vector = m.pic().acknowledge_next();
        }
        if (vector < 0) return;
        run_handler(m, vector);
        m.note_activity();
    }
}

// Real time: a program that has polled for this long with nothing happening is waiting, and sleeps
// until an event it may see has run. Shorter runs of polls are delay loops timed by the bus and are
// left alone. Every event runs on the interrupt thread, which wakes the sleeper; the limit is a
// safety net.
constexpr Nanos idle_after = 200'000;
constexpr Nanos longest_idle_sleep = 50'000'000;

thread_local std::uint64_t idle_seen = 0;
thread_local std::uint64_t idle_round = 0;
thread_local Nanos idle_since = 0;

void sleep_if_idle(Machine& m) {
    Nanos now = m.clock().now();
    std::uint64_t activity = m.activity();
    std::uint64_t round = m.rounds();
    if (activity != idle_seen || now < idle_since) { // the latter: a new machine's clock
        idle_seen = activity;
        idle_since = now;
    }
    // An event ran since the last poll: the program has yet to look at what it changed.
    bool fresh = round != idle_round;
    idle_round = round;
    if (fresh || now - idle_since < idle_after) return;
    m.idle_wait(activity, round, longest_idle_sleep);
}

// Sleeps until the host clock reads `when` (the last stretch in short sleeps, to land close to it).
void sleep_until(Machine& m, Nanos when) {
    for (Nanos left = when - m.clock().now(); left > 0; left = when - m.clock().now()) {
        m.rethrow_posted_exit();
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<Nanos>(left, 1'000'000)));
    }
}

// Virtual time: moves the clock to `when`, running what falls due on the way.
void advance_until(Machine& m, Nanos when) {
    for (;;) {
        // Nothing due and no request waiting: the step is the clock's alone, and no lock is taken.
        if (!m.pic().maybe_pending() && m.clock().advance_if_idle(when)) return;
        bool done;
        {
            std::lock_guard guard(m.bus_lock());
            done = m.clock().step_toward(when);
        }
        deliver_interrupts();
        if (done) return;
    }
}

} // namespace

void become_interrupt_thread() {
    interrupt_thread = true;
}

bool interrupts_enabled() {
    return flag_enabled;
}
bool in_interrupt_handler() {
    return handler_running;
}

void disable_interrupts() {
    if (!flag_enabled || handler_running) return;
    machine().interrupt_lock().lock();
    flag_enabled = false;
}

void enable_interrupts() {
    if (flag_enabled || handler_running)
        return; // handlers never nest: sti inside one is kept for its own iret
    flag_enabled = true;
    machine().interrupt_lock().unlock();
    deliver_interrupts();
}

bool save_and_disable_interrupts() {
    bool was = flag_enabled;
    disable_interrupts();
    return was;
}

void restore_interrupts(bool enabled) {
    if (enabled)
        enable_interrupts();
    else
        disable_interrupts();
}

void deliver_interrupts() {
    Machine& m = machine();
    if (m.config().time_mode == TimeMode::real_time && !interrupt_thread) {
        m.wake(); // the interrupt thread delivers; the program only wakes it
        return;
    }
    if (!flag_enabled || handler_running) return;
    deliver_pending(m);
}

void note_program_busy() {
    idle_since = machine().clock().now();
}

void poll() {
    Machine& m = machine();
    if (m.config().time_mode == TimeMode::real_time) {
        m.rethrow_posted_exit();
        if (!interrupt_thread) sleep_if_idle(m);
        return;
    }
    wait_for(m.config().poll_step);
}

void wait_until(Nanos when) {
    Machine& m = machine();
    if (m.config().time_mode == TimeMode::real_time) {
        sleep_until(m, when);
        return;
    }
    if (ClockGate* gate = m.clock_gate())
        for (Nanos now = m.clock().now(); now < when; now = m.clock().now())
            advance_until(m, gate->pass(now, when));
    advance_until(m, when);
}

void wait_for(Nanos duration) {
    wait_until(machine().clock().now() + duration);
}

} // namespace pc
