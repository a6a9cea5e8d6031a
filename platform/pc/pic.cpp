/*
 * Arbitrates interrupt requests between two chained 8259s. A request raised on a line waits in IRR
 * until acknowledge_next moves it to ISR and returns its vector, and an EOI written through the
 * ports then frees that level. The lowest bit has the highest priority, and slave requests reach
 * the processor only through the master's IRQ 2. Port writes, new requests and acknowledgements
 * refresh the flag that maybe_pending reads without the lock.
 */
#include "platform/pc/pic.h"

#include "platform/pc/ports.h"

namespace pc {

namespace {

constexpr int cascade_irq = 2;

int lowest_bit(std::uint8_t bits) {
    for (int i = 0; i < 8; ++i)
        if (bits & (1u << i)) return i;
    return -1;
}

} // namespace

void Pic8259::write_command(std::uint8_t value) {
    if (value & 0x10) { // ICW1
        init_step = 1;
        expect_icw4 = value & 0x01;
        imr = 0;
        isr = 0;
        read_isr = false;
        return;
    }
    if ((value & 0x18) == 0x08) { // OCW3
        // Bit 1 says whether bit 0 counts: 0x0A selects IRR, 0x0B selects ISR, and other OCW3
        // values leave the choice alone.
        if (value & 0x02) read_isr = value & 0x01;
        return;
    }
    // OCW2: only the EOI forms matter for this configuration.
    switch (value & 0xE0) {
    case 0x20: // non-specific EOI
        end_of_interrupt_nonspecific();
        break;
    case 0x60: // specific EOI
        isr &= static_cast<std::uint8_t>(~(1u << (value & 7)));
        break;
    default:
        break;
    }
}

void Pic8259::write_data(std::uint8_t value) {
    switch (init_step) {
    case 0:
        imr = value;
        return;
    case 1:
        // The low three bits are dropped so that base plus line number stays within one block of
        // eight vectors.
        vector_base = value & 0xF8;
        init_step = 2;
        return;
    case 2: // ICW3: the cascade wiring is fixed
        init_step = expect_icw4 ? 3 : 0;
        return;
    default:
        init_step = 0; // ICW4
        return;
    }
}

// Only a higher priority can interrupt a level in service, so under that nesting the lowest ISR
// bit is the handler entered last. An empty ISR is left as it is.
void Pic8259::end_of_interrupt_nonspecific() {
    int bit = lowest_bit(isr);
    if (bit >= 0) isr &= static_cast<std::uint8_t>(~(1u << bit));
}

int Pic8259::deliverable(std::uint8_t requests) const {
    int request = lowest_bit(requests & static_cast<std::uint8_t>(~imr));
    if (request < 0) return -1;
    int in_service = lowest_bit(isr);
    // Equality blocks too, so a line cannot interrupt its own handler before its EOI. With IRQ 1
    // in service, IRQ 3 waits but IRQ 0 passes.
    if (in_service >= 0 && in_service <= request) return -1;
    return request;
}

Pic::Pic() {
    // As the BIOS leaves them: vectors 08h and 70h, nothing masked.
    master_.vector_base = 0x08;
    slave_.vector_base = 0x70;
}

void Pic::attach(PortBus& bus) {
    auto handlers = [this](Pic8259& chip) {
        return PortHandlers{
            [&chip](Port port, Width) -> std::uint32_t {
                return (port & 1) ? chip.imr : chip.read_command();
            },
            [this, &chip](Port port, std::uint32_t value, Width) {
                if (port & 1)
                    chip.write_data(static_cast<std::uint8_t>(value));
                else
                    chip.write_command(static_cast<std::uint8_t>(value));
                note_pending();
            },
        };
    };
    bus.claim(0x20, 2, handlers(master_));
    bus.claim(0xA0, 2, handlers(slave_));
}

void Pic::raise_irq(int irq) {
    if (irq < 0 || irq > 15) return;
    if (irq < 8)
        master_.irr |= static_cast<std::uint8_t>(1u << irq);
    else
        slave_.irr |= static_cast<std::uint8_t>(1u << (irq - 8));
    note_pending();
}

std::uint8_t Pic::master_requests() const {
    std::uint8_t requests = master_.irr;
    // The cascade request is worked out afresh and never stored in the master's IRR, so it
    // vanishes once the slave has nothing deliverable.
    if (slave_.deliverable(slave_.irr) >= 0) requests |= 1u << cascade_irq;
    return requests;
}

bool Pic::pending() const {
    return master_.deliverable(master_requests()) >= 0;
}

int Pic::acknowledge_next() {
    int irq = master_.deliverable(master_requests());
    if (irq < 0) return -1;
    master_.isr |= static_cast<std::uint8_t>(1u << irq);
    if (irq != cascade_irq || !(slave_.deliverable(slave_.irr) >= 0)) {
        master_.irr &= static_cast<std::uint8_t>(~(1u << irq));
        note_pending();
        return master_.vector_base + irq;
    }
    // Both chips now hold an ISR bit, so the handler owes an EOI to each. IRQ 12 is slave bit 4
    // and returns 0x70 + 4 = 0x74 with the power-on base.
    int slave_irq = slave_.deliverable(slave_.irr);
    slave_.isr |= static_cast<std::uint8_t>(1u << slave_irq);
    slave_.irr &= static_cast<std::uint8_t>(~(1u << slave_irq));
    note_pending();
    return slave_.vector_base + slave_irq;
}

} // namespace pc
