// First-person weapon sprites: the services the game frame calls.
#pragma once

struct PLAYER;

// Frees every first-person sprite of the player.
void pClearSpriteList(PLAYER* pp);
