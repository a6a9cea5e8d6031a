// Inventory items. Stand-ins until they land: InventoryTimer, DoPlayerNightVisionPalette,
// UpdateMiniBar and PlayerUpdateInventory do nothing; InventoryData holds only the largest counts.
#include "game/player/inv.h"

const INVENTORY_DATA InventoryData[7] = {{1}, {1}, {1}, {1}, {1}, {2}, {3}};

void InventoryTimer(PLAYER*) {}
void DoPlayerNightVisionPalette(PLAYER*) {}
void UpdateMiniBar(PLAYER*) {}
void PlayerUpdateInventory(PLAYER*, std::int16_t) {}
