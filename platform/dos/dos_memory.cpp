/*
 * Tracks memory blocks in one map ordered by starting segment and works out free space from the
 * gaps between them, so there is no free list to keep in step. Allocation, growth and reservation
 * measure a gap before they touch the map, which keeps blocks from overlapping. Reserved blocks
 * sit in the same map and are also named in a set that freeing and resizing consult.
 */
#include "platform/dos/dos_memory.h"

#include <algorithm>
#include <iterator>

namespace dos {

// A block starting exactly at `segment` counts as the next one, giving 0. One that starts lower
// and reaches past `segment` goes unseen, so callers pass a block's end or check the block before
// it.
std::uint32_t DosMemory::gap_after(std::uint32_t segment) const {
    auto next = blocks_.lower_bound(static_cast<std::uint16_t>(std::min<std::uint32_t>(segment, 0xFFFF)));
    std::uint32_t end = next == blocks_.end() ? arena_end_segment : next->first;
    return end > segment ? end - segment : 0;
}

std::optional<std::uint16_t> DosMemory::allocate(std::uint16_t paragraphs) {
    if (paragraphs == 0) return std::nullopt;
    std::uint32_t start = arena_first_segment;
    for (;;) {
        if (gap_after(start) >= paragraphs) {
            auto segment = static_cast<std::uint16_t>(start);
            blocks_[segment] = paragraphs;
            return segment;
        }
        // The gap is too small, so the search resumes where the block after it ends.
        auto next = blocks_.lower_bound(static_cast<std::uint16_t>(start));
        if (next == blocks_.end()) return std::nullopt;
        start = static_cast<std::uint32_t>(next->first) + next->second;
    }
}

bool DosMemory::free(std::uint16_t segment) {
    return !reserved_.contains(segment) && blocks_.erase(segment) == 1;
}

bool DosMemory::resize(std::uint16_t segment, std::uint16_t paragraphs) {
    auto block = blocks_.find(segment);
    if (block == blocks_.end() || paragraphs == 0 || reserved_.contains(segment)) return false;
    // Only growth needs room: going from 10h to 18h paragraphs needs 8 free ones after the block's
    // present end.
    if (paragraphs > block->second && gap_after(static_cast<std::uint32_t>(segment) + block->second) <
                                          static_cast<std::uint32_t>(paragraphs - block->second))
        return false;
    block->second = paragraphs;
    return true;
}

bool DosMemory::reserve(std::uint16_t segment, std::uint16_t paragraphs) {
    if (paragraphs == 0 || segment < arena_first_segment) return false;
    auto after = blocks_.upper_bound(segment);
    // The gap check looks forward only, so the block starting at or below `segment` must be shown
    // to end by then.
    if (after != blocks_.begin()) {
        auto before = std::prev(after);
        if (static_cast<std::uint32_t>(before->first) + before->second > segment) return false;
    }
    if (gap_after(segment) < paragraphs) return false;
    blocks_[segment] = paragraphs;
    reserved_.insert(segment);
    return true;
}

std::uint16_t DosMemory::largest_free() const {
    std::uint32_t largest = 0;
    std::uint32_t start = arena_first_segment;
    for (const auto& [segment, paragraphs] : blocks_) {
        largest = std::max(largest, segment > start ? segment - start : 0u);
        // With a block at 0C00h of 10h paragraphs, the next gap is measured from 0C10h.
        start = std::max(start, static_cast<std::uint32_t>(segment) + paragraphs);
    }
    largest = std::max(largest, arena_end_segment > start ? arena_end_segment - start : 0u);
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(largest, 0xFFFF));
}

std::optional<std::uint16_t> DosMemory::size_of(std::uint16_t segment) const {
    auto block = blocks_.find(segment);
    if (block == blocks_.end()) return std::nullopt;
    return block->second;
}

std::uint16_t DosMemory::largest_for(std::uint16_t segment) const {
    auto block = blocks_.find(segment);
    if (block == blocks_.end()) return 0;
    std::uint32_t most = block->second + gap_after(static_cast<std::uint32_t>(segment) + block->second);
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(most, 0xFFFF));
}

} // namespace dos
