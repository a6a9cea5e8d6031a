// The virtual PC: one object holding the clock, the port bus, the interrupt controllers, memory and
// every device, reached through machine(). Tests start each case on a fresh one with reset_machine().
#pragma once

#include "platform/pc/interrupts.h"
#include "platform/pc/memory.h"
#include "platform/pc/pic.h"
#include "platform/pc/ports.h"
#include "platform/pc/time.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pc {

struct MachineConfig {
    TimeMode time_mode = TimeMode::virtual_time;
    Nanos poll_step = 1'000; // virtual time one poll point costs
};

// The configuration the environment asks for (QX_HOST, QX_TIME, QX_POLL_STEP_NS; see README).
MachineConfig config_from_environment();

class Machine;

// Virtual time in a game of several programs, each on a virtual clock of its own: before the clock
// moves from `now` toward `when`, the gate says how far it may go (past `now`), holding the program
// on the host's clock until it may move at all.
class ClockGate {
  public:
    virtual ~ClockGate() = default;
    virtual Nanos pass(Nanos now, Nanos when) = 0;
};

// Each device type's place in a machine's table of devices, given out on first use.
std::size_t new_device_slot();
template <class D> std::size_t device_slot() {
    static const std::size_t slot = new_device_slot();
    return slot;
}

// A device lives as long as its machine; it claims its ports and schedules its events when made.
class Device {
  public:
    virtual ~Device() = default;
};

class Machine {
  public:
    explicit Machine(MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const MachineConfig& config() const { return config_; }
    Scheduler& clock() { return clock_; }
    PortBus& ports() { return ports_; }
    Pic& pic() { return pic_; }
    VectorTable& vectors() { return vectors_; }
    PhysicalMemory& memory() { return memory_; }

    // Guards device state against the other thread (port accesses, events, host input).
    std::recursive_mutex& bus_lock() { return bus_lock_; }
    // The processor's interrupt flag: held while interrupts are off or a handler runs.
    std::recursive_mutex& interrupt_lock() { return interrupt_lock_; }

    // The device of type D, made on first use with D(Machine&); devices go in reverse order.
    template <class D> D& device();
    template <class D> D* find_device();

    // Real time: wakes the interrupt thread (an IRQ was unmasked, acknowledged or raised).
    void wake();

    // Real time: something the program can see changed (a handler ran, host input came in); wakes a
    // program sleeping in idle_wait.
    void note_activity();
    std::uint64_t activity() const { return activity_.load(std::memory_order_acquire); }
    // An event that changed nothing the program can see (a housekeeping tick): a round of the
    // interrupt thread that ran only such events does not wake a waiting program.
    void note_quiet_event() { quiet_events_.fetch_add(1, std::memory_order_relaxed); }
    // Rounds of the interrupt thread that ran an event the program may see.
    std::uint64_t rounds() const { return serviced_.load(std::memory_order_acquire); }
    // Real time: the program thread, polling with nothing due, sleeps until activity or rounds move
    // past what it has seen, at most `longest`.
    void idle_wait(std::uint64_t activity_seen, std::uint64_t round_seen, Nanos longest);

    // Virtual time: the gate the clock asks before it moves, or none (null).
    void set_clock_gate(ClockGate* gate) { clock_gate_.store(gate, std::memory_order_release); }
    ClockGate* clock_gate() const { return clock_gate_.load(std::memory_order_acquire); }

    // A fatal exit raised at interrupt time is carried to the program's thread.
    void post_exit(std::exception_ptr e);
    void rethrow_posted_exit();

    // The host's window was closed: the program reads this as its own quit.
    bool quit_requested() const { return quit_requested_.load(); }
    void request_quit() { quit_requested_.store(true); }

  private:
    void interrupt_thread_main();
    void notify_idle(std::atomic<std::uint64_t>& counter);

    MachineConfig config_;
    Scheduler clock_;
    PortBus ports_;
    Pic pic_;
    VectorTable vectors_;
    PhysicalMemory memory_;
    std::recursive_mutex bus_lock_;
    std::recursive_mutex interrupt_lock_;
    std::vector<std::pair<std::size_t, std::unique_ptr<Device>>>
        devices_;                  // slot and device, in the order made
    std::vector<Device*> by_slot_; // by device_slot<D>(): found without a search

    std::atomic<ClockGate*> clock_gate_{nullptr};
    std::atomic<bool> quit_requested_{false};
    std::atomic<bool> stopping_{false};
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::mutex exit_mutex_;
    std::exception_ptr posted_exit_;
    std::atomic<bool> has_posted_exit_{false};
    std::atomic<std::uint64_t> activity_{0};
    std::atomic<std::uint64_t> serviced_{0}; // rounds of the interrupt thread
    std::atomic<int> idle_waiters_{0};
    std::atomic<std::uint64_t> quiet_events_{0};
    std::mutex idle_mutex_;
    std::condition_variable idle_;
    std::thread interrupt_thread_;
};

Machine& machine();
// Replaces the machine with a fresh one (tests).
void reset_machine(MachineConfig config = {});
void install_standard_devices(Machine& m);

// The one exit hook: every program exit, fatal or not, unwinds to the host's program runner.
struct ProgramExit {
    int code;
};
[[noreturn]] void exit_program(int code);

template <class D> D& Machine::device() {
    if (D* found = find_device<D>()) return *found;
    auto made = std::make_unique<D>(*this);
    D& ref = *made;
    std::size_t slot = device_slot<D>();
    if (by_slot_.size() <= slot) by_slot_.resize(slot + 1, nullptr);
    by_slot_[slot] = &ref;
    devices_.emplace_back(slot, std::move(made));
    return ref;
}

template <class D> D* Machine::find_device() {
    std::size_t slot = device_slot<D>();
    return slot < by_slot_.size() ? static_cast<D*>(by_slot_[slot]) : nullptr;
}

} // namespace pc
