// Breakable walls and sprites. Stand-in until the break tables land: SetupSpriteForBreak makes
// nothing breakable.
#include "game/world/break.h"

void SetupSpriteForBreak(spritetype*) {}
