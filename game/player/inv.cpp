// Inventory items. Stand-ins until they land: InventoryTimer, DoPlayerNightVisionPalette,
// UpdateMiniBar and PlayerUpdateInventory do nothing.
#include "game/player/inv.h"

void InventoryTimer(PLAYER*) {}
void DoPlayerNightVisionPalette(PLAYER*) {}
void UpdateMiniBar(PLAYER*) {}
void PlayerUpdateInventory(PLAYER*, std::int16_t) {}
