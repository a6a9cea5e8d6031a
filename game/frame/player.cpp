// One tic: every player's next packet becomes his input and the counters advance. The world's,
// actors' and players' steps join as their code lands.
#include "game/frame/player.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"

#include "engine/build.h"

void domovethings() {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        Player[i].input = Player[i].InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
    movefifoplc++;
    MoveThingsCount++;
    totalsynctics += 3;
    PlayClock += 3;
    SpriteControl();
    MultiPlayLimits();
}

void MultiPlayLimits() {}
void PauseMultiPlay() {}
