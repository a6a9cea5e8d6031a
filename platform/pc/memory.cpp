/*
 * Turns physical addresses into host pointers, looking in the low block first and then in the
 * mapped regions, whose bytes it refers to but does not own.
 */
#include "platform/pc/memory.h"

#include <algorithm>

namespace pc {

PhysicalMemory::PhysicalMemory() : low_(conventional_size, 0) {}

std::uint8_t* PhysicalMemory::at(std::uint32_t address, std::uint32_t length) {
    // Summed in 64 bits: FFFFFFFFh + 2 stays 100000001h and does not wrap to 1, which would pass
    // the test below.
    std::uint64_t end = static_cast<std::uint64_t>(address) + length;
    if (end <= low_.size()) return low_.data() + address;
    for (Region& region : regions_)
        if (address >= region.address &&
            end <= region.address + static_cast<std::uint64_t>(region.bytes.size()))
            return region.bytes.data() + (address - region.address);
    return nullptr;
}

void PhysicalMemory::map(std::uint32_t address, std::span<std::uint8_t> bytes) {
    // Mapping an address again replaces its region.
    unmap(address);
    regions_.push_back(Region{address, bytes});
}

void PhysicalMemory::unmap(std::uint32_t address) {
    std::erase_if(regions_, [address](const Region& r) { return r.address == address; });
}

} // namespace pc
