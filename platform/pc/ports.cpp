#include "platform/pc/ports.h"

#include "platform/pc/machine.h"

#include <algorithm>

namespace pc {

ClaimId PortBus::claim(Port first, int count, PortHandlers handlers) {
    ClaimId id = next_id_++;
    claims_.push_back(Claim{id, first, count, std::move(handlers)});
    owner_stale_ = true;
    return id;
}

void PortBus::release(ClaimId id) {
    std::erase_if(claims_, [id](const Claim& c) { return c.id == id; });
    owner_stale_ = true;
}

void PortBus::index_ports() {
    owner_.assign(std::size_t{1} << 16, -1);
    // In claim order, so the later claim of a port wins.
    for (std::size_t i = 0; i < claims_.size(); ++i)
        for (int k = 0; k < claims_[i].count && claims_[i].first + k < (1 << 16); ++k)
            owner_[claims_[i].first + k] = static_cast<std::int32_t>(i);
    owner_stale_ = false;
}

const PortBus::Claim* PortBus::find(Port port) {
    if (owner_stale_) index_ports();
    std::int32_t i = owner_[port];
    return i >= 0 ? &claims_[static_cast<std::size_t>(i)] : nullptr;
}

std::uint32_t PortBus::read(Port port, Width width) {
    const Claim* claim = find(port);
    std::uint32_t all_ones = width == Width::byte ? 0xFFu : width == Width::word ? 0xFFFFu : 0xFFFFFFFFu;
    if (!claim || !claim->handlers.read) return all_ones;
    return claim->handlers.read(port, width) & all_ones;
}

void PortBus::write(Port port, std::uint32_t value, Width width) {
    const Claim* claim = find(port);
    if (claim && claim->handlers.write) claim->handlers.write(port, value, width);
}

PortClaim& PortClaim::operator=(PortClaim&& o) noexcept {
    if (this != &o) {
        if (bus_) bus_->release(id_);
        bus_ = o.bus_;
        id_ = o.id_;
        o.bus_ = nullptr;
    }
    return *this;
}

namespace {

// Real time: an ISA port access took about a microsecond on the PC, and delay loops made of port
// reads (the FM chip's timer check, the DSP reset) count on it, so each access waits out the bus
// time of the one before. Virtual time charges the poll step instead.
constexpr Nanos isa_access_ns = 1'000;

thread_local Nanos bus_free_at = 0;

void pay_bus_time(Machine& m) {
    if (m.config().time_mode != TimeMode::real_time) return;
    Nanos now = m.clock().now();
    if (bus_free_at > now + isa_access_ns) bus_free_at = now; // a new machine's clock starts at 0
    while (now < bus_free_at)
        now = m.clock().now();
    bus_free_at = now + isa_access_ns;
}

std::uint32_t bus_read(unsigned port, Width width) {
    poll();
    Machine& m = machine();
    pay_bus_time(m);
    std::lock_guard guard(m.bus_lock());
    return m.ports().read(static_cast<Port>(port), width);
}

void bus_write(unsigned port, std::uint32_t value, Width width) {
    poll();
    Machine& m = machine();
    pay_bus_time(m);
    if (m.config().time_mode == TimeMode::real_time) note_program_busy();
    {
        std::lock_guard guard(m.bus_lock());
        m.ports().write(static_cast<Port>(port), value, width);
    }
    // A write may unmask or acknowledge an IRQ (or start a device that raises one at once).
    deliver_interrupts();
}

} // namespace

} // namespace pc

int inp(unsigned port) {
    return static_cast<int>(pc::bus_read(port, pc::Width::byte));
}
unsigned inpw(unsigned port) {
    return pc::bus_read(port, pc::Width::word);
}
unsigned inpd(unsigned port) {
    return pc::bus_read(port, pc::Width::dword);
}

int outp(unsigned port, int value) {
    pc::bus_write(port, static_cast<std::uint32_t>(value) & 0xFF, pc::Width::byte);
    return value;
}

unsigned outpw(unsigned port, unsigned value) {
    pc::bus_write(port, value & 0xFFFF, pc::Width::word);
    return value;
}

unsigned outpd(unsigned port, unsigned value) {
    pc::bus_write(port, value, pc::Width::dword);
    return value;
}
