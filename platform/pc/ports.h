// The I/O port bus: devices claim port ranges; an unclaimed port reads all ones.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pc {

using Port = std::uint16_t;

enum class Width { byte = 1, word = 2, dword = 4 };

struct PortHandlers {
    // Reads return the value in the low bits of the width asked for.
    std::function<std::uint32_t(Port, Width)> read;
    std::function<void(Port, std::uint32_t, Width)> write;
};

using ClaimId = std::uint32_t;

class PortBus {
  public:
    // Claims [first, first + count). A later claim of the same port wins until it is released.
    ClaimId claim(Port first, int count, PortHandlers handlers);
    void release(ClaimId id);

    std::uint32_t read(Port port, Width width);
    void write(Port port, std::uint32_t value, Width width);

  private:
    struct Claim {
        ClaimId id;
        Port first;
        int count;
        PortHandlers handlers;
    };
    const Claim* find(Port port);
    void index_ports();

    std::vector<Claim> claims_;
    ClaimId next_id_ = 1;
    // The claim each port goes to (an index into claims_, -1 for none), remade after a claim changes,
    // so an access finds its device without a search.
    std::vector<std::int32_t> owner_;
    bool owner_stale_ = true;
};

// RAII claim for devices: released when the device goes away.
class PortClaim {
  public:
    PortClaim() = default;
    PortClaim(PortBus& bus, Port first, int count, PortHandlers handlers)
        : bus_(&bus), id_(bus.claim(first, count, std::move(handlers))) {}
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;
    PortClaim(PortClaim&& o) noexcept : bus_(o.bus_), id_(o.id_) { o.bus_ = nullptr; }
    PortClaim& operator=(PortClaim&& o) noexcept;
    ~PortClaim() {
        if (bus_) bus_->release(id_);
    }

  private:
    PortBus* bus_ = nullptr;
    ClaimId id_ = 0;
};

} // namespace pc

// The runtime's port calls, as the system's own code uses them. Each is a poll point.
int inp(unsigned port);
unsigned inpw(unsigned port);
unsigned inpd(unsigned port);
int outp(unsigned port, int value);
unsigned outpw(unsigned port, unsigned value);
unsigned outpd(unsigned port, unsigned value);
