/*
 * Hands out tagged blocks from up to eight zones, each with two circular lists: free blocks in
 * address order, and used blocks from least to most recently allocated or touched. Z_Init creates
 * a zone and returns the number Z_Malloc takes. The header in front of the data records that
 * number, so Z_Free, Z_Touch and Z_Realloc find the zone from the pointer alone. When no free
 * block fits, Z_Malloc purges used blocks from the oldest on and sets their owners' pointers to
 * null.
 */
#include "utility/zone.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "utility/debug.h"
#include "utility/util_lib.h"

#include <cstdlib>
#include <cstring>

// Indexed by zone number; a null slot is an inactive zone.
memzone_t* MemoryZone[MAXMEMORYZONES];
std::uint8_t MemInfo[48];

namespace {

constexpr std::uintptr_t USER_NONE = 0;
constexpr std::uintptr_t USER_INUSE = 2;
// Only a user value above this is taken as the address of an owner's variable, so the markers 0
// and 2 are not written through.
constexpr std::uintptr_t USER_OWNERMIN = 0x100;

memblock_t* BlockOf(void* ptr) {
    return reinterpret_cast<memblock_t*>(static_cast<std::uint8_t*>(ptr) - ZONEBLOCKHEADER);
}
void* DataOf(memblock_t* block) {
    return reinterpret_cast<std::uint8_t*>(block) + ZONEBLOCKHEADER;
}
std::uint8_t* EndOf(memblock_t* block) {
    return reinterpret_cast<std::uint8_t*>(block) + block->size;
}

// The sentinel points at itself when its list is empty, so Unlink and LinkBefore need no null
// checks. Being marked in use, it does not count as a free neighbour in the heap checks.
memblock_t* NewSentinel() {
    auto* s = static_cast<memblock_t*>(SafeMalloc(sizeof(memblock_t)));
    *s = memblock_t{0, 0, 0, 0, USER_INUSE, s, s};
    return s;
}

void Unlink(memblock_t* block) {
    block->prev->next = block->next;
    block->next->prev = block->prev;
}

// With a list's sentinel as before, this appends at the tail.
void LinkBefore(memblock_t* block, memblock_t* before) {
    block->next = before;
    block->prev = before->prev;
    before->prev->next = block;
    before->prev = block;
}

// The zone a handed-out pointer belongs to, or fatal with the caller's message.
memzone_t* ActiveZoneOf(void* ptr, const char* message) {
    // The header lies directly below the data, so ptr must be exactly what Z_Malloc returned, not
    // an address inside the block.
    std::int16_t zonenum = BlockOf(ptr)->zone;
    if (zonenum < 0 || zonenum >= MAXMEMORYZONES || !MemoryZone[zonenum]) Error(message, zonenum);
    return MemoryZone[zonenum];
}

memzone_t* ActiveZone(std::int32_t zonenum, const char* message) {
    if (zonenum < 0 || zonenum >= MAXMEMORYZONES || !MemoryZone[zonenum]) Error(message, zonenum);
    return MemoryZone[zonenum];
}

} // namespace

// The block must already be off any list. It goes in by address and is joined to neighbours it
// touches: with free blocks of 64 at offsets 0 and 128, adding 64 at offset 64 grows the first to
// 128, then to 192, and unlinks the last. The result may therefore start below the block passed
// in.
memblock_t* Z_AddFreeBlock(memzone_t* zone, memblock_t* block) {
    memblock_t* freelist = zone->freelist;
    memblock_t* after = freelist->next;
    while (after != freelist && after < block)
        after = after->next;
    memblock_t* before = after->prev;
    if (before != freelist && EndOf(before) == reinterpret_cast<std::uint8_t*>(block)) {
        before->size += block->size;
        block = before;
    } else {
        LinkBefore(block, after);
    }
    if (after != freelist && EndOf(block) == reinterpret_cast<std::uint8_t*>(after)) {
        block->size += after->size;
        Unlink(after);
    }
    block->tag = 0;
    block->user = USER_NONE;
    return block;
}

// Takes a block off the used list. The owner's variable is cleared first, which is how an owner
// learns that its block was purged.
memblock_t* Z_FreeBlock(memzone_t* zone, memblock_t* block) {
    if (block->user == USER_NONE) Error("Z_FreeBlock: freed a freed pointer");
    if (block->user > USER_OWNERMIN) *reinterpret_cast<void**>(block->user) = nullptr;
    block->user = USER_NONE;
    Unlink(block);
    return Z_AddFreeBlock(zone, block);
}

// First fit from the lowest address, not best fit.
memblock_t* Z_FindBlockInFreeList(memzone_t* zone, std::int32_t size) {
    for (memblock_t* b = zone->freelist->next; b != zone->freelist; b = b->next)
        if (b->size >= size) return b;
    return nullptr;
}

// Purges one block at a time, oldest first, and stops once a merged block is large enough. Blocks
// purged on the way stay freed even when the result is null.
memblock_t* Z_FindFreeBlock(memzone_t* zone, std::int32_t size) {
    if (memblock_t* found = Z_FindBlockInFreeList(zone, size)) return found;
    memblock_t* used = zone->usedlist;
    for (memblock_t* b = used->next; b != used;) {
        // Read before freeing, because Z_FreeBlock relinks b into the free list or merges it away.
        memblock_t* next = b->next;
        if (b->tag >= PU_PURGELEVEL) {
            memblock_t* merged = Z_FreeBlock(zone, b);
            if (merged->size >= size) return merged;
        }
        b = next;
    }
    return nullptr;
}

std::int32_t Z_GetFreeZone() {
    for (std::int32_t i = 0; i < MAXMEMORYZONES; ++i)
        if (!MemoryZone[i]) return i;
    Error("Z_GetFreeZone: No inactive zones available.");
}

memzone_t* Z_GetZonePtr(std::int32_t zonenum) {
    if (zonenum < 0 || zonenum >= MAXMEMORYZONES) Error("Z_GetZonePtr: zonenum out of range.");
    return MemoryZone[zonenum];
}

// Only stores the pointer; a zone already in the slot is not released.
void Z_SetZonePtr(std::int32_t zonenum, memzone_t* zone) {
    if (zonenum < 0 || zonenum >= MAXMEMORYZONES) Error("Z_SetZonePtr: zonenum out of range.");
    MemoryZone[zonenum] = zone;
}

// zone->size must be set beforehand, since the single starting free block spans from the zone
// header to that size.
void Z_ClearZone(std::int32_t zonenum, memzone_t* zone) {
    zone->usedlist = NewSentinel();
    zone->freelist = NewSentinel();
    auto* block = reinterpret_cast<memblock_t*>(reinterpret_cast<std::uint8_t*>(zone) + ZONEHEADER);
    *block = memblock_t{
        0, static_cast<std::int16_t>(zonenum), 0, zone->size - ZONEHEADER, USER_NONE, nullptr, nullptr};
    LinkBefore(block, zone->freelist);
}

memzone_t* Z_AllocateZone(std::int32_t zonenum, std::int32_t size) {
    if (size < 2 * ZONEHEADER + ZONEBLOCKHEADER)
        size = 2 * ZONEHEADER + ZONEBLOCKHEADER; // room for the one free block the zone starts with
    auto* zone = static_cast<memzone_t*>(std::malloc(static_cast<std::size_t>(size) + ZONEHEADER));
    if (!zone)
        Error("Z_AllocateZone: Couldn't malloc %i bytes avail=%ld\n", size + ZONEHEADER,
              static_cast<long>(Z_AvailHeap()));
    zone->size = size;
    Z_ClearZone(zonenum, zone);
    return zone;
}

std::int32_t Z_Init(std::int32_t size) {
    std::int32_t zonenum = Z_GetFreeZone();
    Z_SetZonePtr(zonenum, Z_AllocateZone(zonenum, size));
    return zonenum;
}

// Owners' pointers are not cleared here; Z_ShutDownZone purges first for that reason. The
// sentinels were allocated apart from the zone and are released separately.
void Z_FreeZone(std::int32_t zonenum) {
    memzone_t* zone = ActiveZone(zonenum, "Z_FreeZone: Tried to free an inactive Zone %d.");
    SafeFree(zone->usedlist);
    SafeFree(zone->freelist);
    std::free(zone);
    MemoryZone[zonenum] = nullptr;
}

// Frees every used block whatever its tag, not just the purgeable ones. Each pass removes the
// head, so the loop ends when the sentinel points at itself.
void Z_PurgeZone(std::int32_t zonenum) {
    memzone_t* zone = ActiveZone(zonenum, "Z_PurgeZone: Tried to purge an inactive Zone %d.");
    while (zone->usedlist->next != zone->usedlist) {
        memblock_t* block = zone->usedlist->next;
        if (block->user == USER_NONE) Error("Z_PurgeZone: found a free block in the usedlist\n");
        Z_FreeBlock(zone, block);
    }
}

// An inactive or out-of-range number is ignored, so Z_ShutDown can run over every slot and be
// called again.
void Z_ShutDownZone(std::int32_t zonenum) {
    if (zonenum >= 0 && zonenum < MAXMEMORYZONES && MemoryZone[zonenum]) {
        Z_PurgeZone(zonenum);
        Z_FreeZone(zonenum);
    }
}

void Z_ShutDown() {
    for (std::int32_t i = 0; i < MAXMEMORYZONES; ++i)
        Z_ShutDownZone(i);
}

void* Z_Malloc(std::int32_t size, std::int32_t tag, std::int32_t zonenum, void** user) {
    if (zonenum < 0 || zonenum >= MAXMEMORYZONES || !MemoryZone[zonenum])
        Error("Z_Malloc: Tried to allocate %i bytes from inactive zone %d.", size, zonenum);
    memzone_t* zone = MemoryZone[zonenum];
    // The upper limit keeps the header and rounding added below from overflowing 32 bits.
    if (size < 0 || size > 0x7FFFFF00 - ZONEBLOCKHEADER)
        Error("Z_Malloc: failed on allocation of %i bytes", size);
    // With a 24-byte header, a request for 10 bytes becomes 40 and a request for 0 becomes 24.
    size = (size + ZONEBLOCKHEADER + 7) & ~7;
    memblock_t* block = Z_FindFreeBlock(zone, size);
    if (!block) Error("Z_Malloc: failed on allocation of %i bytes", size);
    // A purge is reported only through the owner's variable, so a purgeable block must have one.
    if (!user && tag >= PU_PURGELEVEL) Error("Z_Malloc: an owner is required for purgable blocks");
    std::int32_t extra = block->size - size;
    // A remainder of 64 bytes or less stays in the block instead of becoming a tiny free one.
    if (extra > MINFRAGMENT) {
        auto* rest = reinterpret_cast<memblock_t*>(reinterpret_cast<std::uint8_t*>(block) + size);
        *rest = memblock_t{0, static_cast<std::int16_t>(zonenum), 0, extra, USER_NONE, nullptr, nullptr};
        // The remainder goes in beside the block, which is then unlinked, so it takes over the
        // same place and address order holds.
        LinkBefore(rest, block);
        block->size = size;
    }
    Unlink(block);
    if (user) {
        block->user = reinterpret_cast<std::uintptr_t>(user);
        *user = DataOf(block);
    } else {
        block->user = USER_INUSE;
    }
    block->id = ZONEID;
    block->zone = static_cast<std::int16_t>(zonenum);
    block->tag = static_cast<std::int16_t>(tag);
    // The tail is the most recently used end, purged last.
    LinkBefore(block, zone->usedlist);
    return DataOf(block);
}

void Z_Free(void* ptr) {
    memzone_t* zone = ActiveZoneOf(ptr, "Z_Free: Tried to free a pointer with inactive zone %d.");
    Z_FreeBlock(zone, BlockOf(ptr));
}

// Both ends of the tag range are included, and an inactive zone is ignored. Owners' variables are
// cleared as in any other free.
void Z_FreeTags(std::int32_t zonenum, std::int32_t lowtag, std::int32_t hightag) {
    if (zonenum < 0 || zonenum >= MAXMEMORYZONES || !MemoryZone[zonenum]) return;
    memzone_t* zone = MemoryZone[zonenum];
    for (memblock_t* b = zone->usedlist->next; b != zone->usedlist;) {
        memblock_t* next = b->next;
        if (b->user == USER_NONE) Error("Z_FreeTag: found a free block in the used list\n");
        if (b->tag >= lowtag && b->tag <= hightag) Z_FreeBlock(zone, b);
        b = next;
    }
}

// Moves the block to the tail of the used list, so a purge reaches it after all blocks not touched
// since.
void Z_Touch(void* ptr) {
    memzone_t* zone = ActiveZoneOf(ptr, "Z_Touch: Tried to touch a pointer with inactive zone %d.");
    memblock_t* block = BlockOf(ptr);
    Unlink(block);
    LinkBefore(block, zone->usedlist);
}

// Always moves to a new block, so old and new must fit at the same time. Only *ptr receives the
// new address, so for an owned block ptr is to be the owner's variable itself.
void Z_Realloc(void** ptr, std::int32_t newsize) {
    ActiveZoneOf(*ptr, "Z_Realloc: Tried to reallocate pointer to inactive zone %d.");
    memblock_t* old = BlockOf(*ptr);
    void* oldptr = *ptr;
    std::int32_t oldsize = old->size - ZONEBLOCKHEADER;
    std::int16_t tag = old->tag;
    std::uintptr_t user = old->user;
    // Held as an unowned, unpurgeable block while the new one is found, so it is neither purged nor
    // clears the owner when it goes.
    old->tag = 0;
    old->user = USER_INUSE;
    // Tag 0 is used because Z_Malloc refuses a purgeable tag without an owner; the real tag and
    // owner are put back after the copy.
    void* fresh = Z_Malloc(newsize, 0, old->zone, nullptr);
    std::memcpy(fresh, oldptr, static_cast<std::size_t>(oldsize < newsize ? oldsize : newsize));
    Z_Free(oldptr);
    memblock_t* block = BlockOf(fresh);
    block->tag = tag;
    if (user > USER_OWNERMIN) block->user = user;
    *ptr = fresh;
}

// From PU_PURGELEVEL up the block may go at the next shortage. Its place in the used list, and so
// its purge order, is unchanged.
void Z_ChangeTag(void* ptr, std::int32_t tag) {
    ActiveZoneOf(ptr, "Z_ChangeTag: Received pointer to inactive zone %d.");
    BlockOf(ptr)->tag = static_cast<std::int16_t>(tag);
}

// Can exceed the size asked for, by the rounding and any remainder too small to split off.
std::int32_t Z_GetSize(void* ptr) {
    ActiveZoneOf(ptr, "Z_GetSize: Received pointer to inactive zone %d.");
    return BlockOf(ptr)->size - ZONEBLOCKHEADER;
}

// Headers are counted, so the total is more than the callers' data.
std::int32_t Z_ZoneUsed(std::int32_t zonenum) {
    memzone_t* zone = ActiveZone(zonenum, "Z_ZoneUsed: Zone %d not active.");
    std::int32_t total = 0;
    for (memblock_t* b = zone->usedlist->next; b != zone->usedlist; b = b->next)
        total += b->size;
    return total;
}

// Includes the block header, and leaves out what purging could still release.
std::int32_t Z_ZoneMaxFree(std::int32_t zonenum) {
    memzone_t* zone = ActiveZone(zonenum, "Z_ZoneMaxFree: Zone %d not active.");
    std::int32_t largest = 0;
    for (memblock_t* b = zone->freelist->next; b != zone->freelist; b = b->next)
        if (b->size > largest) largest = b->size;
    return largest;
}

std::int32_t Z_ZoneSize(std::int32_t zonenum) {
    return ActiveZone(zonenum, "Z_ZoneSize: Zone %d not active.")->size;
}

// The tag range limits the listing and its total; the link checks run on every used block and only
// log.
void Z_DumpHeap(std::int32_t lowtag, std::int32_t hightag) {
    for (std::int32_t i = 0; i < MAXMEMORYZONES; ++i) {
        memzone_t* zone = MemoryZone[i];
        if (!zone) {
            DBG_DbgString("ZONE %d not active.\n", i);
            continue;
        }
        DBG_DbgString("ZONE %d\n", i);
        DBG_DbgString("zone size: %i  location: %p\n", zone->size, static_cast<void*>(zone));
        DBG_DbgString("tag range: %i to %i\n", lowtag, hightag);
        long total = 0;
        for (memblock_t* b = zone->usedlist->next; b != zone->usedlist; b = b->next) {
            if (b->tag >= lowtag && b->tag <= hightag) {
                DBG_DbgString("block:%p    size:%7i    user:%p    tag:%3i\n", static_cast<void*>(b), b->size,
                              reinterpret_cast<void*>(b->user), b->tag);
                total += b->size;
            }
            if (b->next->prev != b) DBG_DbgString("ERROR: next block doesn't have proper back link\n");
            if (b->user == USER_NONE && b->next->user == USER_NONE)
                DBG_DbgString("ERROR: two consecutive free blocks\n");
        }
        DBG_DbgString("Total Size of blocks = %ld\n", total);
    }
}

// Walks the used lists like Z_DumpHeap, but a bad link or header is fatal.
void Z_CheckHeap() {
    for (memzone_t* zone : MemoryZone) {
        if (!zone) continue;
        for (memblock_t* b = zone->usedlist->next; b != zone->usedlist; b = b->next) {
            if (b->next->prev != b) Error("Z_CheckHeap: next block doesn't have proper back link\n");
            if (b->user == USER_NONE && b->next->user == USER_NONE)
                Error("Z_CheckHeap: two consecutive free blocks\n");
            // Blocks with tag 0 are not tested for the id.
            if (b->tag > 0 && b->user != USER_NONE && b->id != ZONEID)
                Error("Z_CheckHeap: Corrupted pretag\n");
        }
    }
}

// DPMI function 0500h fills the 48-byte buffer with free memory information; its first four bytes
// are the largest available block in bytes.
std::int32_t Z_AvailHeap() {
    dos::Registers regs;
    regs.eax = 0x0500;
    // Zeroed so that the result is 0 if the call writes nothing.
    std::memset(MemInfo, 0, sizeof MemInfo);
    regs.edi = dos::data_address(MemInfo, sizeof MemInfo);
    dos::int386(0x31, regs);
    // Low byte first: 0, 0, 0x40, 0 gives 0x400000, or 4 MB.
    std::uint32_t largest =
        MemInfo[0] | (MemInfo[1] << 8) | (MemInfo[2] << 16) | (static_cast<std::uint32_t>(MemInfo[3]) << 24);
    // Dropping the top bit keeps the signed result from going negative.
    return static_cast<std::int32_t>(largest & 0x7FFFFFFF);
}
