// Drawing one frame of play from a player's view.
#pragma once

struct PLAYER;

void drawscreen(PLAYER* pp);
