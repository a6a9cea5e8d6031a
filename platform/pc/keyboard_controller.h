// The keyboard controller and the keyboard behind it, in scan code set 1.
//
//   0x60 read:  the byte in the output buffer (the same byte again until the next one arrives)
//   0x60 write: a command to the keyboard, answered with ACK (FAh)
//   0x64 read:  status: bit 0 output buffer full, bit 2 system flag, bit 4 keyboard not inhibited
//
// Each byte raises IRQ 1. The next byte of the queue is presented only once the program has read
// the one before and the interrupt controller no longer has IRQ 1 in service, and no sooner than a
// byte takes on the keyboard's serial line, so a handler always sees one byte per interrupt.
//
// A held key repeats its make code (typematic) after 500 ms, 10.9 times a second, as the BIOS sets
// it at power-on; only the last key pressed repeats.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>
#include <deque>
#include <set>

namespace pc {

// Key codes for key(): a set-1 make code 01h-7Fh, 100h | code for the E0-prefixed keys, and Pause.
constexpr int key_extended = 0x100;
constexpr int key_pause = 0x200;

constexpr Nanos keyboard_byte_time = 1'000'000; // 11 bits at the keyboard's ~11 kHz clock
constexpr Nanos typematic_delay = 500'000'000;
constexpr Nanos typematic_period = nanos_per_second * 10 / 109;
constexpr std::size_t keyboard_queue_limit = 32; // bytes; a key that does not fit is dropped

class KeyboardController : public Device {
  public:
    explicit KeyboardController(Machine& m);
    ~KeyboardController() override;

    // A press or release from the host. Pause sends its sequence on the press and nothing on release.
    void key(int code, bool down);

    bool output_full() const { return output_full_; }
    std::size_t queued() const { return queue_.size(); }

  private:
    std::uint32_t read(Port port);
    void write(Port port);
    void send(std::initializer_list<std::uint8_t> bytes);
    void send_key(int code, bool down);
    void try_present();
    void schedule_present(Nanos when);
    void start_repeat(int code);
    void stop_repeat();
    void repeat();

    Machine& machine_;
    std::deque<std::uint8_t> queue_;
    std::uint8_t output_ = 0;
    bool output_full_ = false;
    Nanos ready_at_ = 0; // the line is free for the next byte from then
    EventId present_event_ = 0;
    std::set<int> held_;
    int repeating_ = 0;
    EventId repeat_event_ = 0;
    PortClaim data_port_;
    PortClaim status_port_;
};

} // namespace pc
