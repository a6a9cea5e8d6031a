// Tagged memory zones carved out of the heap: blocks with an owner, address-ordered free lists with
// merging, and least-recently-used purging of the purgeable tags.
#pragma once

#include <cstdint>

constexpr int MAXMEMORYZONES = 8;
constexpr std::int16_t PU_PURGELEVEL = 100; // tags from here up may be purged
constexpr std::uint32_t ZONEID = 0x1A2B3C4D;

struct memblock_t {
    std::uint32_t id;
    std::int16_t zone;
    std::int16_t tag;
    std::int32_t size;   // header included
    std::uintptr_t user; // owner's pointer variable; 2 in use without owner; 0 free
    memblock_t* next;
    memblock_t* prev;
};

struct memzone_t {
    std::int32_t size;
    memblock_t* usedlist;
    memblock_t* freelist;
};

// Block sizes count their header and are kept to multiples of 8, so headers stay aligned.
constexpr std::int32_t ZONEBLOCKHEADER = sizeof(memblock_t);
constexpr std::int32_t ZONEHEADER = sizeof(memzone_t);
constexpr std::int32_t MINFRAGMENT = 64;

extern memzone_t* MemoryZone[MAXMEMORYZONES];
extern std::uint8_t MemInfo[48];

std::int32_t Z_Init(std::int32_t size);
memzone_t* Z_AllocateZone(std::int32_t zonenum, std::int32_t size);
void Z_ClearZone(std::int32_t zonenum, memzone_t* zone);
std::int32_t Z_GetFreeZone();
memzone_t* Z_GetZonePtr(std::int32_t zonenum);
void Z_SetZonePtr(std::int32_t zonenum, memzone_t* zone);
void Z_FreeZone(std::int32_t zonenum);
void Z_PurgeZone(std::int32_t zonenum);
void Z_ShutDownZone(std::int32_t zonenum);
void Z_ShutDown();
void* Z_Malloc(std::int32_t size, std::int32_t tag, std::int32_t zonenum, void** user);
void Z_Free(void* ptr);
void Z_FreeTags(std::int32_t zonenum, std::int32_t lowtag, std::int32_t hightag);
void Z_Touch(void* ptr);
void Z_Realloc(void** ptr, std::int32_t newsize);
void Z_ChangeTag(void* ptr, std::int32_t tag);
std::int32_t Z_GetSize(void* ptr);
std::int32_t Z_ZoneUsed(std::int32_t zonenum);
std::int32_t Z_ZoneMaxFree(std::int32_t zonenum);
std::int32_t Z_ZoneSize(std::int32_t zonenum);
std::int32_t Z_AvailHeap();
void Z_DumpHeap(std::int32_t lowtag, std::int32_t hightag);
void Z_CheckHeap();
