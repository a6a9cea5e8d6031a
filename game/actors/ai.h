// Actor decisions: the weighted lists of a kind, the decision tree, targets, the sight and fire tests,
// the action routines the lists name and the track finders.
#pragma once

#include "game/actors/user.h"

#include <cstdint>
#include <span>

// One weighted entry: chosen for draws up to `range` (0..1024, ascending along a list, the last
// 1024). An empty action starts nothing.
struct DECISION {
    std::int16_t range;
    ANIMATOR action;
};

// The eight lists of a kind; several slots may share one list.
struct PERSONALITY {
    DECISION *Battle, *Offense, *Broadcast, *Surprised, *Evasive, *LostTarget, *CloseRange, *TouchTarget;
};

// The list every kind uses while it burns.
extern DECISION GenericFlaming[];

ANIMATOR ChooseAction(const DECISION* decision);
// The index of the first cumulative percent at or above a draw of 0..1023.
int ChooseActionNumber(std::span<const std::int16_t> percents);

int DoActorDecide(std::int16_t SpriteNum);
int InitActorDecide(std::int16_t SpriteNum);
ANIMATOR DoActorActionDecide(std::int16_t SpriteNum);

int DoActorPickClosePlayer(std::int16_t SpriteNum);
bool CanSeePlayer(std::int16_t SpriteNum);
bool CanHitPlayer(std::int16_t SpriteNum);
std::int16_t GetPlayerSpriteNum(std::int16_t SpriteNum);
std::int32_t CloseRangeDist(const spritetype* sp1, const spritetype* sp2);
int DoActorOperate(std::int16_t SpriteNum);
void DoActorSetSpeed(std::int16_t SpriteNum, std::uint8_t speed);
bool ActorFlaming(std::int16_t SpriteNum);
bool ActorMoveHitReact(std::int16_t SpriteNum);
// Plays the sound slot of a noise marker; anything else plays nothing.
void DoActorNoise(ANIMATOR Action, std::int16_t SpriteNum);

int InitActorMoveCloser(std::int16_t SpriteNum);
int DoActorMoveCloser(std::int16_t SpriteNum);
int DoActorCantMoveCloser(std::int16_t SpriteNum);
int InitActorAttack(std::int16_t SpriteNum);
int DoActorAttack(std::int16_t SpriteNum);
int InitActorRunAway(std::int16_t SpriteNum);
int InitActorRunToward(std::int16_t SpriteNum);
int InitActorEvade(std::int16_t SpriteNum);
int InitActorWanderAround(std::int16_t SpriteNum);
int InitActorFindPlayer(std::int16_t SpriteNum);
int InitActorDuck(std::int16_t SpriteNum);
int DoActorDuck(std::int16_t SpriteNum);
int InitActorReposition(std::int16_t SpriteNum);
int DoActorReposition(std::int16_t SpriteNum);
int InitActorPause(std::int16_t SpriteNum);
int DoActorPause(std::int16_t SpriteNum);
int DoActorMoveJump(std::int16_t SpriteNum);

// Noise markers: each stands for a sound slot of the kind's ATTRIBUTE and is known by its address.
int InitActorAmbientNoise(std::int16_t SpriteNum);
int InitActorAlertNoise(std::int16_t SpriteNum);
int InitActorAttackNoise(std::int16_t SpriteNum);
int InitActorPainNoise(std::int16_t SpriteNum);
int InitActorDieNoise(std::int16_t SpriteNum);
int InitActorExtra1Noise(std::int16_t SpriteNum);
int InitActorExtra2Noise(std::int16_t SpriteNum);
int InitActorExtra3Noise(std::int16_t SpriteNum);
int InitActorExtra4Noise(std::int16_t SpriteNum);
int InitActorExtra5Noise(std::int16_t SpriteNum);
int InitActorExtra6Noise(std::int16_t SpriteNum);

// A track of a wanted kind for the actor, with its point and direction stored; -1 for none.
std::int16_t FindTrackToPlayer(USER* u);
std::int16_t FindTrackAwayFromPlayer(USER* u);
std::int16_t FindWanderTrack(USER* u);

// The hit code of a trial move by dist along ang; the sprite and its record are left as they were.
std::int32_t move_scan(std::int16_t SpriteNum, std::int16_t ang, std::int32_t dist, std::int32_t* stopx,
                       std::int32_t* stopy, std::int32_t* stopz, std::int16_t* stopsect);
