// Tracks and sector objects. Stand-ins until they land: DoSectorObjectKillMatch, TurnSectorObject and
// AttachSpriteToSectorObject find no object; ActorLeaveTrack leaves no track.
#include "game/world/track.h"

bool DoSectorObjectKillMatch(std::int16_t) {
    return false;
}
void TurnSectorObject(std::int16_t, std::int16_t) {}
void AttachSpriteToSectorObject(std::int16_t, std::int16_t) {}

void ActorLeaveTrack(std::int16_t) {}
