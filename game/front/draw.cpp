// One frame of play: the rooms and sprites seen from the player, then the page flip. The view
// interpolation, mirrors, rooms over rooms and the overlays come with the frame drawing.
#include "game/front/draw.h"

#include "engine/build.h"
#include "game/player/player.h"

void drawscreen(PLAYER* pp) {
    if (pp->cursectnum >= 0 && pp->cursectnum < numsectors) {
        drawrooms(pp->posx, pp->posy, pp->posz, pp->pang, pp->horiz, pp->cursectnum);
        drawmasks();
    }
    nextpage();
}
