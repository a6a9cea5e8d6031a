// First-person weapon sprites: none are made until the weapon code lands.
#include "game/weapons/panel.h"

void pClearSpriteList(PLAYER*) {}
