// DOS's conventional-memory allocator over the machine's physical memory below the VGA window.
//
//   0000:0000  vector table        0040:0000  BIOS data area        0050:0000  DOS and its drivers
//   0C00:0000  the arena, in paragraph blocks, up to A000:0000
//
// Blocks are handed out first fit, lowest address first, so the same calls give the same segments.
// A device's resident memory is reserved: never handed out, resized or freed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace dos {

constexpr std::uint16_t arena_first_segment = 0x0C00;
constexpr std::uint16_t arena_end_segment = 0xA000;

class DosMemory {
  public:
    // The segment of a new block of `paragraphs` (at least 1), or nothing when no gap is that large.
    std::optional<std::uint16_t> allocate(std::uint16_t paragraphs);
    bool free(std::uint16_t segment);
    // Grows or shrinks a block in place.
    bool resize(std::uint16_t segment, std::uint16_t paragraphs);
    // Takes [segment, segment + paragraphs) for a device; false when it is outside the arena or in use.
    bool reserve(std::uint16_t segment, std::uint16_t paragraphs);

    std::uint16_t largest_free() const;
    std::optional<std::uint16_t> size_of(std::uint16_t segment) const;
    // The most a block could grow to in place (0 for no block).
    std::uint16_t largest_for(std::uint16_t segment) const;

  private:
    // The free paragraphs from `segment` up to the next block.
    std::uint32_t gap_after(std::uint32_t segment) const;

    std::map<std::uint16_t, std::uint16_t> blocks_; // segment -> paragraphs
    std::set<std::uint16_t> reserved_;
};

} // namespace dos
