// Items, keys and pick-ups.
#pragma once

#include "game/actors/state.h"

#include <cstdint>

// The keys' states, in key index order (red, blue, green, yellow key, the four cards, the gold,
// silver, bronze and red master keys).
extern STATE s_RedKey[], s_BlueKey[], s_GreenKey[], s_YellowKey[], s_RedCard[], s_BlueCard[], s_GreenCard[],
    s_YellowCard[], s_GoldSkelKey[], s_SilverSkelKey[], s_BronzeSkelKey[], s_RedSkelKey[];

// The icon state of an item picture the map may place; null for any other picture.
STATE* IconState(std::int16_t picnum);

// A teleport flash at the item.
void DoSpawnItemTeleporterEffect(spritetype* sp);
// Drops the items a killed actor carries.
int ActorCoughItem(std::int16_t SpriteNum);
