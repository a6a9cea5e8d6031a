// Tracks and sector objects: groups of sectors moved as one body along a track, and their riders.
#pragma once

#include <cstdint>

// One point of a track: a marker's position and angle, its code (lotag) and argument (hitag).
struct TRACK_POINT {
    std::int32_t x, y, z;
    std::int16_t ang, code, arg;
};

// TRACK flags bit: an actor has taken the track.
constexpr std::int16_t TF_TRACK_OCCUPIED = 0x1;

struct TRACK {
    TRACK_POINT* points; // in riding order
    std::uint32_t kinds; // bit n: the track is of kind n
    std::int16_t flags;
    std::int16_t point_count; // 0: the slot is unused
};

constexpr int MAX_TRACKS = 100;
extern TRACK Track[MAX_TRACKS];

bool DoSectorObjectKillMatch(std::int16_t match);
void TurnSectorObject(std::int16_t sop_num, std::int16_t amount);
void AttachSpriteToSectorObject(std::int16_t sectnum, std::int16_t SpriteNum);
// A free track of one of the kinds in the mask near the actor, with its starting point and
// direction; -1 for none.
std::int16_t ActorFindTrack(std::int16_t SpriteNum, std::int8_t player_dir, std::uint32_t track_type,
                            std::int16_t* track_point_num, std::int16_t* track_dir);
// One step of an actor along its track.
int ActorFollowTrack(std::int16_t SpriteNum, std::int16_t locktics);
// An actor stops following its track.
void ActorLeaveTrack(std::int16_t SpriteNum);
