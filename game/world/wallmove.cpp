// Wall moves: each firing of a marker pushes the corner at its position one step further.
#include "game/world/wallmove.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/world/track.h"

namespace {

// The wall that ends where w starts.
std::int16_t PrevWall(std::int16_t w) {
    std::int16_t k = w;
    // The step limit ends the walk even when the chain of point2 links never comes back to w; the
    // caller then gets w itself.
    for (int n = 0; n < MAXWALLS; ++n) {
        if (wall[k].point2 == w) return k;
        k = wall[k].point2;
    }
    return w;
}

void NewLook(const spritetype& m, std::int16_t w) {
    // Both shades are packed in zvel: the high byte for the wall starting at the corner, the low
    // byte for the one ending there. 0x0510 gives shades 5 and 16. A zero shade or picture leaves
    // that wall as it is.
    auto shade_start = static_cast<std::int8_t>((m.zvel >> 8) & 0xFF),
         shade_end = static_cast<std::int8_t>(m.zvel & 0xFF);
    std::int16_t prev = PrevWall(w);
    if (shade_start) wall[w].shade = shade_start;
    if (m.xvel) wall[w].picnum = m.xvel;
    if (shade_end) wall[prev].shade = shade_end;
    if (m.yvel) wall[prev].picnum = m.yvel;
}

} // namespace

bool DoWallMove(spritetype* sp) {
    std::int16_t SpriteNum = static_cast<std::int16_t>(sp - sprite);
    // The distance is split over two byte fields, low byte first: xoffset 0x2C and yoffset 0x01
    // make 0x12C, or 300.
    auto dist = static_cast<std::int16_t>((static_cast<std::uint8_t>(sp->xoffset)) |
                                          (static_cast<std::uint8_t>(sp->yoffset) << 8));
    std::int16_t ang = sp->ang;
    std::int32_t spread = (sp->owner & 0xFF) * 8;
    // Half the spread is taken off so that the random turn falls to both sides of the marker's
    // angle; the mask keeps it within the 2048 units of a circle.
    if (spread) ang = static_cast<std::int16_t>((ang + RandomRange(spread) - spread / 2) & 2047);
    std::int32_t dx = (dist * sintable[(ang + 512) & 2047]) >> 14;
    std::int32_t dy = (dist * sintable[ang & 2047]) >> 14;
    bool found = false, so_wall = false;
    for (std::int16_t w = 0; w < numwalls; ++w) {
        if (wall[w].x != sp->x || wall[w].y != sp->y) continue;
        found = true;
        if (wall[w].extra & 0x40) {
            so_wall = true;
            // This may replace dx and dy with a step along another angle, and the marker's own
            // move below uses the replaced values.
            SOwallmove(w, SpriteNum, dist, &dx, &dy);
        } else {
            wall[w].x = sp->x + dx;
            wall[w].y = sp->y + dy;
        }
        NewLook(*sp, w);
    }
    // The high byte of owner counts the firings left, used up even when no corner was found. 3
    // becomes 2 and the marker stays; 1 becomes 0 and it is killed, as it is when the count was
    // already 0.
    std::int32_t left = ((sp->owner >> 8) & 0xFF) - 1;
    sp->owner = static_cast<std::int16_t>((sp->owner & 0xFF) | ((left & 0xFF) << 8));
    if (left <= 0) {
        KillSprite(SpriteNum);
    } else if (so_wall && User[SpriteNum]) {
        User[SpriteNum]->sx -= dx;
        User[SpriteNum]->sy -= dy;
    } else {
        // The marker follows its corner, because the next firing finds the corner by an exact
        // match of position.
        sp->x += dx;
        sp->y += dy;
    }
    return found;
}

bool DoWallMoveMatch(std::int16_t match) {
    bool found = false;
    for (std::int16_t i = headspritestat[STAT_WALL_MOVE], next; i >= 0; i = next) {
        // Taken before the move, since the last firing kills the sprite and its link can't be
        // relied on afterwards.
        next = nextspritestat[i];
        if (sprite[i].lotag == match) {
            found = true;
            DoWallMove(&sprite[i]);
        }
    }
    return found;
}

bool CanSeeWallMove(spritetype* wp, std::int16_t match) {
    bool any = false;
    for (std::int16_t i = headspritestat[STAT_WALL_MOVE_CANSEE]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        if (sp.lotag != match) continue;
        any = true;
        if (cansee(wp->x, wp->y, wp->z, wp->sectnum, sp.x, sp.y, sp.z, sp.sectnum)) return true;
    }
    // With no sight point for this match nothing limits the view, so the answer is true; with
    // some, one must be visible.
    return !any;
}

void SOwallmove(std::int16_t wallnum, std::int16_t marker, std::int16_t dist, std::int32_t* dx,
                std::int32_t* dy) {
    SECTOR_OBJECT* sop = DetectSectorObjectByWall(&wall[wallnum]);
    if (!sop || (sop->flags & SOBJ_SPRITE_OBJ)) return;
    // A marker that was never attached moves along its own angle.
    std::int16_t ang = User[marker] ? User[marker]->sang : sprite[marker].ang;
    // k runs on across the object's sectors, in step with its offset arrays: after a first sector
    // of 4 walls, the third wall of the second has k 6.
    int k = 0;
    for (int m = 0; m < MAX_SO_SECTOR && sop->sector_ptrs[m]; ++m) {
        const sectortype& sec = *sop->sector_ptrs[m];
        for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w, ++k) {
            if (w != wallnum || k >= MAX_SO_POINTS) continue;
            *dx = (dist * sintable[(ang + 512) & 2047]) >> 14;
            *dy = (dist * sintable[ang & 2047]) >> 14;
            // The wall's own x and y are not written here. The step goes into the object's stored
            // offsets, which take it with the sign reversed, and the flag is set with them.
            sop->wall_x_offset[k] = static_cast<std::int16_t>(sop->wall_x_offset[k] - *dx);
            sop->wall_y_offset[k] = static_cast<std::int16_t>(sop->wall_y_offset[k] - *dy);
            sop->flags |= SOBJ_UPDATE_ONCE;
        }
    }
}
