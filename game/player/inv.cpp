// Inventory items. Stand-ins until they land: InventoryTimer, DoPlayerNightVisionPalette and
// UpdateMiniBar do nothing.
#include "game/player/inv.h"

void InventoryTimer(PLAYER*) {}
void DoPlayerNightVisionPalette(PLAYER*) {}
void UpdateMiniBar(PLAYER*) {}
