/*
 * Turns key presses and releases from the host into scan code bytes and hands them to the program
 * one at a time through port 60h with IRQ 1. A key passes from key() through send_key() and send()
 * into queue_, and try_present() moves the front byte to output_ when nothing stands in the way.
 * Reading port 60h empties the buffer and starts the wait for the next byte, so the program's
 * reads and the clock's events together drain the queue.
 */
#include "platform/pc/keyboard_controller.h"

#include <mutex>

namespace pc {

namespace {

constexpr std::uint8_t status_output_full = 0x01;
constexpr std::uint8_t status_idle = 0x14; // system flag, keyboard not inhibited
constexpr std::uint8_t keyboard_ack = 0xFA;
constexpr Nanos in_service_recheck = 50'000;

// Code 148h leaves make 48h and passes; 80h, 100h and 200h all fail the range.
bool valid_code(int code) {
    int make = code & ~key_extended;
    return make >= 0x01 && make <= 0x7F && (code & ~(key_extended | 0x7F)) == 0;
}

} // namespace

KeyboardController::KeyboardController(Machine& m) : machine_(m) {
    data_port_ = PortClaim(m.ports(), 0x60, 1,
                           PortHandlers{[this](Port p, Width) { return read(p); },
                                        [this](Port p, std::uint32_t, Width) { write(p); }});
    status_port_ = PortClaim(m.ports(), 0x64, 1,
                             PortHandlers{[this](Port p, Width) { return read(p); },
                                          [this](Port p, std::uint32_t, Width) { write(p); }});
}

KeyboardController::~KeyboardController() {
    machine_.clock().cancel(present_event_);
    machine_.clock().cancel(repeat_event_);
}

void KeyboardController::key(int code, bool down) {
    std::lock_guard guard(machine_.bus_lock());
    if (code == key_pause) {
        // Pause comes before valid_code(), which would refuse 200h, and never enters held_, so it
        // starts no repeat.
        if (down) send({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
        return;
    }
    if (!valid_code(code)) return;
    if (down) {
        if (!held_.insert(code).second) return; // the host's own repeats: the keyboard makes its own
        send_key(code, true);
        start_repeat(code);
    } else {
        if (held_.erase(code) == 0) return;
        send_key(code, false);
        // Releasing an older key leaves the repeat of the latest one running.
        if (code == repeating_) stop_repeat();
    }
}

void KeyboardController::send_key(int code, bool down) {
    // Bit 7 marks a release: 148h goes out as E0h 48h when pressed and E0h C8h when released.
    auto byte = static_cast<std::uint8_t>((code & 0x7F) | (down ? 0 : 0x80));
    if (code & key_extended)
        send({0xE0, byte});
    else
        send({byte});
}

void KeyboardController::send(std::initializer_list<std::uint8_t> bytes) {
    if (queue_.size() + bytes.size() > keyboard_queue_limit)
        return; // overrun: the whole key is lost, never half a sequence
    queue_.insert(queue_.end(), bytes);
    try_present();
}

void KeyboardController::try_present() {
    // A pending event leads back here by itself, so no second one is scheduled.
    if (output_full_ || queue_.empty() || present_event_) return;
    Nanos now = machine_.clock().now();
    if (now < ready_at_) {
        schedule_present(ready_at_);
        return;
    }
    if (machine_.pic().master().isr & 0x02) {
        schedule_present(now + in_service_recheck); // the handler of the last byte has not ended
        return;
    }
    output_ = queue_.front();
    queue_.pop_front();
    output_full_ = true;
    machine_.pic().raise_irq(1);
    machine_.wake();
}

void KeyboardController::schedule_present(Nanos when) {
    present_event_ = machine_.clock().at(when, [this] {
        // Cleared first, or try_present() would take this event for a pending one and return.
        present_event_ = 0;
        try_present();
    });
}

std::uint32_t KeyboardController::read(Port port) {
    if (port == 0x64) return status_idle | (output_full_ ? status_output_full : 0);
    if (output_full_) {
        output_full_ = false;
        // Set before try_present(), so that the next byte is scheduled and does not replace
        // output_ before it is returned.
        ready_at_ = machine_.clock().now() + keyboard_byte_time;
        try_present();
    }
    return output_;
}

void KeyboardController::write(Port port) {
    if (port == 0x60) send({keyboard_ack}); // LED and rate commands and their arguments are taken and ignored
}

void KeyboardController::start_repeat(int code) {
    stop_repeat();
    repeating_ = code;
    repeat_event_ = machine_.clock().after(typematic_delay, [this] { repeat(); });
}

void KeyboardController::stop_repeat() {
    machine_.clock().cancel(repeat_event_);
    repeat_event_ = 0;
    repeating_ = 0;
}

void KeyboardController::repeat() {
    send_key(repeating_, true);
    repeat_event_ = machine_.clock().after(typematic_period, [this] { repeat(); });
}

} // namespace pc
