// Services the movement calls in modules not written yet: climbing, wading, diving, flying and driving,
// the sounds, and the damage code. Each has a weak stand-in in pseams.cpp that the module's own
// definition replaces.
#pragma once

#include <cstdint>

struct PLAYER;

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
// Sounds at the player: PlaySound plays num; PlayerSound plays a speech sound unless he is talking.
void PlaySound(std::int16_t num, PLAYER* pp);
void PlayerSound(std::int16_t num, PLAYER* pp);
// The damage code: health changes of the body, and the death check.
void PlayerUpdateHealth(PLAYER* pp, std::int16_t value);
void PlayerUpdateArmor(PLAYER* pp, std::int16_t value);
void PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon);
void PlayerUpdatePanelInfo(PLAYER* pp);
// A footprint under the sprite.
void QueueFootPrint(std::int16_t SpriteNum);
// A line on the player's information line.
void PutStringInfo(PLAYER* pp, const char* text);
