/*
 * Answers both ports from one reply queue: commands push acknowledgements, data reads pop them,
 * and the status port tells whether any are left. Data bytes count only after command() has
 * switched UART mode on; they then go to the synthesizer or, when recording, to a list.
 */
#include "platform/devices/mpu401.h"

#include <cstdlib>
#include <cstring>

namespace devices {

namespace {

constexpr std::uint8_t acknowledge = 0xFE;
constexpr std::uint8_t input_empty = 0x80;

} // namespace

Mpu401::Mpu401(pc::Machine& m) : synth_(m) {
    const char* synth = std::getenv("QX_MIDI_SYNTH");
    recording_ = synth && std::strcmp(synth, "none") == 0;
    pc::PortHandlers h;
    h.read = [this](pc::Port port, pc::Width) { return read(port); };
    h.write = [this](pc::Port port, std::uint32_t value, pc::Width) {
        write(port, static_cast<std::uint8_t>(value));
    };
    claim_ = pc::PortClaim(m.ports(), default_port, 2, std::move(h));
}

std::uint32_t Mpu401::read(pc::Port port) {
    if (port == default_port + 1) return input_.empty() ? input_empty : 0;
    // With nothing queued the read gives FFh; popping an empty deque would be undefined.
    if (input_.empty()) return 0xFF;
    std::uint8_t value = input_.front();
    input_.pop_front();
    return value;
}

void Mpu401::write(pc::Port port, std::uint8_t value) {
    if (port == default_port + 1) {
        command(value);
        return;
    }
    if (!uart_) return;
    if (recording_)
        recorded_.push_back(value);
    else
        synth_.byte(value);
}

void Mpu401::command(std::uint8_t value) {
    commands_.push_back(value);
    if (value == 0xFF) {
        uart_ = false;
        // An ignored reset still leaves UART mode: only its acknowledgement is withheld, and each
        // one uses up one of the count.
        if (ignored_resets_ > 0)
            ignored_resets_--;
        else
            input_.push_back(acknowledge);
    } else if (uart_) {
        return; // UART mode takes no command but the reset
    } else if (value == 0x3F) {
        uart_ = true;
        if (!ignore_uart_) input_.push_back(acknowledge);
    } else {
        input_.push_back(acknowledge);
    }
}

} // namespace devices
