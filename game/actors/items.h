// Items, keys and pick-ups.
#pragma once

#include "game/actors/state.h"
#include "game/player/player.h"

#include <cstdint>

// The keys' states, in key index order (red, blue, green, yellow key, the four cards, the gold,
// silver, bronze and red master keys).
extern STATE s_RedKey[], s_BlueKey[], s_GreenKey[], s_YellowKey[], s_RedCard[], s_BlueCard[], s_GreenCard[],
    s_YellowCard[], s_GoldSkelKey[], s_SilverSkelKey[], s_BronzeSkelKey[], s_RedSkelKey[];

extern STATE* const s_Key[12];
// The respawn markers' colours, red to green as the item's return nears.
extern STATE s_RedCoin[], s_YellowCoin[], s_GreenCoin[];

// The icon state of an item picture the map may place; null for any other picture.
STATE* IconState(std::int16_t picnum);

// A teleport flash at the item.
void DoSpawnItemTeleporterEffect(spritetype* sp);
// The item animator: a hidden item's countdown, a thrown item's flight, then the players' touch.
int DoGet(std::int16_t SpriteNum);
// Turns the key, then DoGet.
int DoKey(std::int16_t SpriteNum);
// The respawn marker's countdown and colour.
int DoCoin(std::int16_t SpriteNum);
// What becomes of a taken item by the kind of game: removed, hidden until it respawns, or left.
void KillGet(std::int16_t SpriteNum);
void KillGetAmmo(std::int16_t SpriteNum);
void KillGetWeapon(std::int16_t SpriteNum);
bool CanGetWeapon(PLAYER* pp, std::int16_t SpriteNum, std::int16_t weapon);
// One of the pick-up remarks, for the local player only.
void ChoosePlayerGetSound(PLAYER* pp);
// False when the spot keeps one item at a time (extra 0x80) and its sector holds one.
bool ItemSpotClear(spritetype* spot, std::int16_t statnum, std::int16_t id);
// Throws the new item out of the spot by the spot's zvel bytes (speed, height).
void SetupItemForJump(spritetype* spot, std::int16_t SpriteNum);
// A dying actor may leave an item, through a spot of match -1.
int ActorCoughItem(std::int16_t SpriteNum);
