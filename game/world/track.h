// Tracks and sector objects: groups of sectors moved as one body along a track, and their riders.
#pragma once

#include <cstdint>

bool DoSectorObjectKillMatch(std::int16_t match);
void TurnSectorObject(std::int16_t sop_num, std::int16_t amount);
void AttachSpriteToSectorObject(std::int16_t sectnum, std::int16_t SpriteNum);
// An actor stops following its track.
void ActorLeaveTrack(std::int16_t SpriteNum);
