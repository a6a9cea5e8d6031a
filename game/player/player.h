// The player records: the fields the game frame uses until the full record lands with the player
// movement code, and the level set-up entries of the players.
#pragma once

#include "game/frame/game.h"

#include <cstdint>

#define MOVEFIFOSIZE 256

struct PANEL_SPRITE;

// A player's first-person sprite list: a ring whose empty head points to itself.
struct PANEL_SPRITE_LIST {
    PANEL_SPRITE* Next;
    PANEL_SPRITE* Prev;
};

struct PLAYER {
    std::int32_t posx, posy, posz;
    std::int16_t pang, horiz, cursectnum;
    std::int16_t PlayerSprite;
    INPUT_PACKET input;
    INPUT_PACKET InputRing[MOVEFIFOSIZE];
    std::int32_t InputCount; // packets stored in InputRing so far
    std::int16_t ReadyCount;
    std::int32_t NetVersion;
    PANEL_SPRITE_LIST PanelSpriteList;
};

extern PLAYER Player[MAX_QX_PLAYERS];

// Makes a player's first-person sprite list empty.
void InitPanelSpriteList(PLAYER* pp);

void InitAllPlayers();
void InitMultiPlayerInfo();
void InitAllPlayerSprites();
void PlayerPanelSetup();
