/*
 * A table of 256 handlers, indexed by the low byte of the interrupt number, links set_service to
 * int386.
 */
#include "platform/dos/regs.h"

#include "platform/pc/interrupts.h"

#include <array>
#include <atomic>

namespace dos {

namespace {

std::array<std::atomic<InterruptService>, 256> services{};

} // namespace

void set_service(int number, InterruptService service) {
    services[number & 0xFF].store(service);
}

void int386(int number, Registers& regs) {
    pc::poll();
    // One load serves both test and call.
    InterruptService service = services[number & 0xFF].load();
    if (!service) {
        regs.carry = true;
        return;
    }
    service(regs);
}

} // namespace dos
