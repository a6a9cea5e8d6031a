// The interrupt vector table, the processor's interrupt flag, and interrupt delivery.
//
// The flag is one lock: while the program has interrupts off no handler runs, on whichever thread
// the machine delivers interrupts (the program's own at poll points in virtual time, an interrupt
// thread in real time). Handlers run with the flag off and never nest.
#pragma once

#include "platform/pc/time.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace pc {

using InterruptHandler = void (*)();

class VectorTable {
  public:
    InterruptHandler get(int vector) const { return vectors_[vector & 0xFF].load(); }
    void set(int vector, InterruptHandler handler) { vectors_[vector & 0xFF].store(handler); }

  private:
    std::array<std::atomic<InterruptHandler>, 256> vectors_{};
};

// The flag of the calling thread. Saving and restoring nest as pushf/cli ... popf do.
bool interrupts_enabled();
void disable_interrupts();
void enable_interrupts();
bool save_and_disable_interrupts(); // returns the flag as it was
void restore_interrupts(bool enabled);
bool in_interrupt_handler();

// Marks the calling thread as the one that delivers interrupts in real time.
void become_interrupt_thread();

// Runs the handlers of every deliverable IRQ now, when the flag allows (virtual time), or wakes the
// interrupt thread (real time).
void deliver_interrupts();

// A poll point: in virtual time advances the clock by one step and delivers what fell due. In real
// time a program thread that keeps polling with nothing happening sleeps until the next event.
void poll();
// Real time: the program did something (wrote a port), so its polling so far was no wait.
void note_program_busy();

// Lets virtual time pass up to `when`, delivering interrupts on the way; in real time waits for it.
void wait_until(Nanos when);
void wait_for(Nanos duration);

// A variable that interrupt handlers write and the program reads in wait loops. Every read by the
// program is a poll point, so a loop that reads nothing else still lets time pass.
template <class T> class Polled {
  public:
    constexpr Polled() = default;
    constexpr Polled(T value) : value_(value) {}
    Polled(const Polled&) = delete;
    Polled& operator=(const Polled&) = delete;

    operator T() const {
        poll();
        return value_.load(std::memory_order_acquire);
    }
    // Read without a poll point (handlers, and code that must not let time pass).
    T peek() const { return value_.load(std::memory_order_acquire); }

    Polled& operator=(T value) {
        value_.store(value, std::memory_order_release);
        return *this;
    }
    T operator++() { return static_cast<T>(value_.fetch_add(1) + 1); }
    T operator++(int) { return value_.fetch_add(1); }
    T operator--() { return static_cast<T>(value_.fetch_sub(1) - 1); }
    T operator--(int) { return value_.fetch_sub(1); }
    Polled& operator+=(T v) {
        value_.fetch_add(v);
        return *this;
    }
    Polled& operator-=(T v) {
        value_.fetch_sub(v);
        return *this;
    }

  private:
    std::atomic<T> value_{};
};

} // namespace pc

// The runtime's flag calls.
inline void _disable() {
    pc::disable_interrupts();
}
inline void _enable() {
    pc::enable_interrupts();
}
