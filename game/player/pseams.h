// Services the movement calls in modules not written yet: climbing, wading, diving, flying and driving,
// the damage code and the weapons. Each has a weak stand-in in pseams.cpp that the module's own
// definition replaces.
#pragma once

#include "game/front/colormap.h" // DoPaletteFlash
#include "game/front/text.h"     // PutStringInfo, the message lines

#include <cstdint>

struct PLAYER;
struct STATE;

// The water, ladder and flying modes; the body sprite is placed by which of them runs.
void DoPlayerWade(PLAYER* pp);
void DoPlayerDive(PLAYER* pp);
void DoPlayerFly(PLAYER* pp);
void DoPlayerBeginWade(PLAYER* pp);
void DoPlayerBeginDiveNoWarp(PLAYER* pp);
void DoPlayerBeginFly(PLAYER* pp);
void DoPlayerClimb(PLAYER* pp);
void DoPlayerStopDiveNoWarp(PLAYER* pp);
void DoPlayerCurrent(PLAYER* pp);
bool PlayerOnLadder(PLAYER* pp);
bool PlayerCanDiveNoWarp(PLAYER* pp);
void DoPlayerBeginOperate(PLAYER* pp);
void DoPlayerBeginRemoteOperate(PLAYER* pp, std::int16_t sop_num);
// The damage code: health changes of the body, and the death check.
void PlayerUpdateHealth(PLAYER* pp, std::int16_t value);
void PlayerUpdateArmor(PLAYER* pp, std::int16_t value);
void PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon);
void PlayerUpdatePanelInfo(PLAYER* pp);
// A footprint under the sprite; blood under a dying body (an animator).
void QueueFootPrint(std::int16_t SpriteNum);
int QueueFloorBlood(std::int16_t SpriteNum);
// Moves a sprite from a surface sector to its paired under-water sector; false when there is none.
bool SpriteWarpToUnderwater(std::int16_t SpriteNum);
// The teleport flash's states.
extern STATE s_TeleportEffect[];
// The idle hand gesture, and the status bar's weapon.
void InitChops(PLAYER* pp);
void ChopsSetRetract(PLAYER* pp);
void PlayerUpdateWeapon(PLAYER* pp, int weapon);
// The inventory's timers, once a tic.
void InventoryTimer(PLAYER* pp);
// Stars stuck in walls picked up by use; true when one was taken.
bool DoPlayerGrabStar(PLAYER* pp);
// The under-water and night-vision tints of the viewed player.
void DoPlayerDivePalette(PLAYER* pp);
void DoPlayerNightVisionPalette(PLAYER* pp);
