// The cache: blocks owned by a pointer slot and a lock byte. A lock of 200 or more pins a block;
// lower ones are evicted oldest first when the budget is reached, and eviction nulls the owner's slot.
#include "engine/build.h"
#include "engine/engine.h"
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>

namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int32_t size;
    void* slot;
    void (*clear)(void*);
    std::uint8_t* lock;
};

std::list<Block> blocks; // oldest first
std::int64_t budget = 16 << 20, used = 0;

// Frees unpinned blocks, oldest first, until size more bytes fit; false when they cannot.
bool make_room(std::int64_t size) {
    for (auto it = blocks.begin(); it != blocks.end() && used + size > budget;) {
        if (*it->lock >= 200) {
            ++it;
            continue;
        }
        it->clear(it->slot);
        used -= it->size;
        it = blocks.erase(it);
    }
    return used + size <= budget;
}

// A slot that already owns a block gives it up first.
void release_slot(void* slot) {
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if (it->slot == slot) {
            used -= it->size;
            blocks.erase(it);
            return;
        }
}

} // namespace

void* allocache_slot(void* handle, void (*clear)(void*), std::int32_t size, std::uint8_t* lockbyte) {
    release_slot(handle);
    std::int32_t n = std::max<std::int32_t>(size, 1);
    if (!make_room(n)) {
        std::fprintf(stderr, "Cache space all locked up: %d bytes wanted\n", static_cast<int>(size));
        pc::exit_program(1);
    }
    blocks.push_back(
        {std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(n)), n, handle, clear, lockbyte});
    used += n;
    return blocks.back().bytes.get();
}

void engine::set_cache_size(std::int64_t bytes) {
    budget = std::max<std::int64_t>(bytes, 1);
}
std::int64_t engine::cache_used() {
    return used;
}
