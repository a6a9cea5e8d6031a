// Rotators: every wall of a sector turned about a pivot marker; and the record rotators and slidors
// share, reached from the marker's `USER`.
#pragma once

#include <cstdint>

struct PLAYER;

struct ROTATOR {
    std::int32_t position, open_position, target;
    std::int32_t speed, start_speed, speed_step;
    std::int32_t wall_count;
    std::int32_t* start_x;
    std::int32_t* start_y;
};

// One step of position toward target, the speed growing by speed_step; true on arriving.
bool RotatorPositionStep(ROTATOR* r);

// A kind of mover that keeps a ROTATOR record (rotators and slidors), as its shared rules see it.
struct ROTATOR_KIND {
    std::int16_t stat, hitag;
    void (*activate)(std::int16_t SpriteNum);
    void (*reverse)(std::int16_t SpriteNum);
};
// Turns the record back toward the other end; one that waits starts again instead.
void ReverseRotatorKind(const ROTATOR_KIND& kind, std::int16_t SpriteNum);
std::int16_t DoRotatorKindMatch(const ROTATOR_KIND& kind, PLAYER* pp, std::int16_t match, bool manual);
std::int16_t DoRotatorKindOperate(const ROTATOR_KIND& kind, PLAYER* pp, std::int16_t sectnum);

void SetRotatorActive(std::int16_t SpriteNum);
void SetRotatorInactive(std::int16_t SpriteNum);
void ReverseRotator(std::int16_t SpriteNum);
std::int16_t DoRotatorOperate(PLAYER* pp, std::int16_t sectnum);
std::int16_t DoRotatorMatch(PLAYER* pp, std::int16_t match, bool manual);
bool TestRotatorMatchActive(std::int16_t match);
void DoRotatorSetInterp(std::int16_t SpriteNum);
void DoRotatorStopInterp(std::int16_t SpriteNum);
void DoRotatorMove(std::int16_t SpriteNum);
int DoRotator(std::int16_t SpriteNum);
