// Tracks and sector objects. Stand-ins until they land: DoSectorObjectKillMatch, TurnSectorObject and
// AttachSpriteToSectorObject find no object; ActorFindTrack finds no track (no track is built, so
// Track stays empty), ActorFollowTrack moves nobody and ActorLeaveTrack leaves no track.
#include "game/world/track.h"

TRACK Track[MAX_TRACKS];

bool DoSectorObjectKillMatch(std::int16_t) {
    return false;
}
void TurnSectorObject(std::int16_t, std::int16_t) {}
void AttachSpriteToSectorObject(std::int16_t, std::int16_t) {}

std::int16_t ActorFindTrack(std::int16_t, std::int8_t, std::uint32_t, std::int16_t*, std::int16_t*) {
    return -1;
}
int ActorFollowTrack(std::int16_t, std::int16_t) {
    return 0;
}

void ActorLeaveTrack(std::int16_t) {}
