// Inventory items: the seven kinds a player carries, their use, timers and the mini bar.
#pragma once

#include <cstdint>

struct PLAYER;

struct INVENTORY_DATA {
    std::int16_t max_count; // the largest count
};

// The seven items, medkit to caltrops.
extern const INVENTORY_DATA InventoryData[7];

// The inventory's timers, once a tic.
void InventoryTimer(PLAYER* pp);
void DoPlayerNightVisionPalette(PLAYER* pp);
void UpdateMiniBar(PLAYER* pp);
// The status bar's inventory box.
void PlayerUpdateInventory(PLAYER* pp, std::int16_t InventoryNum);
