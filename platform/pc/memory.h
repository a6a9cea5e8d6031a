// Physical memory as the programs and DMA see it: the first megabyte (with the HMA), the VGA window
// and text screens inside it, and linear frame buffers mapped above it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pc {

constexpr std::uint32_t conventional_size = 0x110000; // 1 MiB and the 64 KiB high memory area

class PhysicalMemory {
  public:
    PhysicalMemory();

    // Host pointer to [address, address + length), or nullptr when any byte lies outside memory.
    std::uint8_t* at(std::uint32_t address, std::uint32_t length = 1);

    // Adds a region (a frame buffer) at a physical address above the first megabyte.
    void map(std::uint32_t address, std::span<std::uint8_t> bytes);
    void unmap(std::uint32_t address);

  private:
    struct Region {
        std::uint32_t address;
        std::span<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> low_;
    std::vector<Region> regions_;
};

// Real-mode segment:offset to a linear address.
constexpr std::uint32_t real_to_linear(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(segment) << 4) + offset;
}

} // namespace pc
