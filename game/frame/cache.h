// The level precache: every picture and sound a level is likely to need, loaded before it runs.
#pragma once

#include <cstdint>

extern std::uint8_t PreCaching;

void SetupPreCache();
void DoTheCache();
void precache();
void PreCacheRange(std::int16_t start_pic, std::int16_t end_pic);
void PreCacheTable(const std::int16_t* table, std::int32_t num);
void PreCacheSoundList(const std::int16_t* table, std::int32_t num);
void PreCacheActor();
void PreCacheAmbient();
void PreCacheSoundSpot();
void PreCacheOverride();
void PreCacheGhost();
void PreCachePachinko();
