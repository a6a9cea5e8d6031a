// Spikes: a sector's floor or ceiling tilted so that it passes through the marker's point at a height
// that moves like a vator's.
#pragma once

#include <cstdint>

struct PLAYER;

void SetSpikeActive(std::int16_t SpriteNum);
void SetSpikeInactive(std::int16_t SpriteNum);
void ReverseSpike(std::int16_t SpriteNum);
std::int16_t DoSpikeOperate(PLAYER* pp, std::int16_t sectnum);
std::int16_t DoSpikeMatch(PLAYER* pp, std::int16_t match);
bool TestSpikeMatchActive(std::int16_t match);
std::int32_t DoSpikeMove(std::int16_t SpriteNum, std::int32_t* lptr);
void SpikeAlign(std::int16_t SpriteNum);
void MoveSpritesWithSpike(std::int16_t sectnum);
int DoSpike(std::int16_t SpriteNum);
int DoSpikeAuto(std::int16_t SpriteNum);
