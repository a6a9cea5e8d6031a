// The per-sprite view adjustment: between the engine's collection of visible sprites and their
// drawing, each copy in tsprite is edited for this view. Only the copies change; records appended
// (shadows, trails, warp copies) stop when the array is full.
#include "game/front/draw.h"

#include "game/actors/state.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/front/menus.h"
#include "game/world/jsector.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"

#include <algorithm>

namespace {

// Edits the screen list tsprite for the player at screenpeek. analyzesprites walks the records
// from last to first, putting them through hiding, picture swaps, smoothing, shadows, rotation,
// trails, palette and shade, then adds the warp copies. A record's owner links it to its live
// sprite and USER, and owner -1 takes it out of view. Records appended during the walk land beyond
// its starting count and get none of these steps. post_analyzesprites must run afterwards, because
// it reads positions the first pass has set.
constexpr std::int16_t PIC_ST1 = 2307, PIC_SEE_THROUGH = 2356, PLOCK_HIDE = 6145;
constexpr std::uint32_t PLF_VIEW_OUTSIDE_OR_CAMERA = 0x14000000;

// Both tables are indexed by the octant computed in GetRotation. The five-picture table gives
// octants r and 8 - r the same entry, such as 3 for both 3 and 5, so the flip bit has to tell the
// two sides apart.
constexpr std::int8_t Rotation8[8] = {0, 7, 6, 5, 4, 3, 2, 1};
constexpr std::int8_t Rotation5[8] = {0, 1, 2, 3, 4, 3, 2, 1};
constexpr std::int16_t NeverMirrored[] = {5023, 5032, 2540, 4594, 4590, 4604, 4600};

USER* UserOf(const spritetype* t) {
    return t->owner >= 0 && t->owner < MAXSPRITES ? User[t->owner] : nullptr;
}

sectortype* SectorOf(const spritetype* t) {
    return t->sectnum >= 0 && t->sectnum < numsectors ? &sector[t->sectnum] : nullptr;
}

// A new record at the end of tsprite, copied from src; null when the array is full.
spritetype* AppendTsprite(const spritetype& src) {
    if (spritesortcnt >= MAXSPRITESONSCREEN) return nullptr;
    spritetype* s = &tsprite[spritesortcnt++];
    *s = src;
    return s;
}

// Angles run 2048 to a turn, so adding 512 turns the sine into a cosine, and the mask wraps
// negative or large angles. Values are scaled by 1 << 14, hence the shifts by 14 wherever they are
// multiplied.
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

std::int32_t TileHeight(const spritetype* t) {
    std::int32_t ys = tilesizy[t->picnum];
    return t->yrepeat == 64 ? ys : ys * t->yrepeat / 64;
}

// The picture's height in z units and its signed y offset.
std::int32_t SpriteZHeight(const spritetype* t) {
    // A pixel at repeat 64 is 256 z units, which makes 4 per repeat step: 100 pixels at repeat 32
    // give 12800.
    std::int32_t ys = tilesizy[t->picnum];
    return t->yrepeat == 64 ? ys * 256 : ys * t->yrepeat * 4;
}
std::int32_t TileYOffset(std::int16_t pic) {
    return static_cast<std::int8_t>((picanm[pic] >> 16) & 255);
}

std::uint8_t Repeat(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Actors that move every 2nd or 4th tic are drawn between their last two moves.
void SmoothSkipMove(spritetype* t, const USER* u) {
    if (t->statnum == 0) return;
    auto blend = [t, u](std::int32_t fraction, int shift) {
        t->x = u->ox + mulscale(t->x - u->ox, fraction, shift);
        t->y = u->oy + mulscale(t->y - u->oy, fraction, shift);
        t->z = u->oz + mulscale(t->z - u->oz, fraction, shift);
    };
    // Four tics span 4 * 65536 = 1 << 18. With MoveSkip4 at 2 and smoothratio at 32768 the
    // fraction is 163840 / 262144, so the copy is drawn 5/8 of the way from the old position. The
    // two-tic case divides by 1 << 17 in the same way.
    if ((u->Flags & UF_SKIP4) && t->statnum <= 9) blend(smoothratio + MoveSkip4 * 65536, 18);
    if ((u->Flags & UF_SKIP2) && t->statnum <= 5) blend(smoothratio + MoveSkip2 * 65536, 17);
}

void DartLook(spritetype* t, std::int16_t turn) {
    t->ang = static_cast<std::int16_t>((t->ang - turn) & 2047);
    t->xrepeat = t->yrepeat = 16;
    t->picnum = 2526;
    t->cstat |= 0x10;
}

void SectorPalette(spritetype* t, const USER* u) {
    const sectortype* s = SectorOf(t);
    if (!s || t->pal == s->floorpal) return;
    // SectUser can be null, so its flag is tested only where a record exists. A kept sprite
    // returns to its own spal, as under floor palette 0; otherwise it takes the floor's palette.
    const SECT_USER* su = SectUser[t->sectnum];
    bool keep = (su && (su->flags & 8)) || t->hitag == 8 || t->hitag == 9999 || s->floorpal == 1 ||
                s->floorpal == 5 || s->floorpal == 9;
    t->pal = (s->floorpal == 0 || keep) ? u->spal : s->floorpal;
}

void ActorLook(std::int16_t i, spritetype* t, USER* u, std::int32_t viewx, std::int32_t viewy,
               std::int32_t viewz) {
    // Smoothing comes first because shadow, rotation and trail all start from the copy's position.
    // Rotation precedes the trail so that the trail copies take over the rotated picture.
    SmoothSkipMove(t, u);
    if (gs.Shadows && (u->Flags & UF_FLOOR_SHADE)) DoShadows(t, viewz);
    if (gs.Darts && (u->ID == 1793 || t->picnum == 1793)) {
        t->picnum = 2519;
        t->xrepeat = 27;
        t->yrepeat = 29;
    }
    if (u->ID == 2049) {
        if (gs.Darts)
            DartLook(t, 536);
        else
            DoStarView(t, u, viewz);
    }
    if (u->RotNum > 0) SetActorRotation(i, viewx, viewy);
    if (u->blur_num) DoMotionBlur(t);
    SectorPalette(t, u);
    // The aimed-at sprite of the sprite lines shows in palette 14 for one frame.
    if (MarkedTarget >= 0 && u->SpriteNum == MarkedTarget) {
        t->pal = 14;
        MarkedTarget = -1;
    }
}

// The viewed player's own body shows only in mirrors, the chase view (translucent) and cameras.
void PlayerLook(spritetype* t, const USER* u, const PLAYER* pp, bool mirror) {
    // This applies to any player's body that is not translucent, not just the viewed one. A floor
    // shade of 10 gives -15, to which ShadeSprite later adds the sector's light.
    if (!(t->cstat & 2))
        if (const sectortype* s = SectorOf(t))
            t->shade = static_cast<std::int8_t>(std::clamp(s->floorshade - 25, -30, -3));
    if (u->SpriteNum != pp->PlayerSprite) return;
    if (!mirror && !(pp->Flags & PLF_VIEW_OUTSIDE_OR_CAMERA)) {
        t->owner = -1;
        return;
    }
    if (pp->Flags & PLF_VIEW_OUTSIDE) t->cstat |= 2;
    // x, y and the angle are replaced, while eye_z is added to the z already there. The climbing
    // shift goes along the sprite's own angle, so the angle must be overwritten last.
    t->x = pp->eye_x;
    t->y = pp->eye_y;
    if (pp->Flags & PLF_CLIMBING) {
        t->x += (208 * Cos(t->ang)) >> 14;
        t->y += (208 * Sin(t->ang)) >> 14;
    }
    t->z += pp->eye_z;
    t->ang = pp->eye_ang;
}

void ParentalLock(spritetype* t, USER** u) {
    if (!(gs.Kiwi || Global_PLock) || t->picnum < 0 || t->picnum >= MAXTILES) return;
    std::int16_t swap = aVoxelArray[t->picnum].Parental;
    if (swap == PLOCK_HIDE) {
        // The caller's pointer is cleared too, which makes AnalyzeOne skip the actor and player
        // steps for the hidden record.
        t->owner = -1;
        *u = nullptr;
    } else if (swap > 0) {
        t->picnum = swap;
    }
}

// A kind-2540 actor keeps its own look under night vision and does not flicker.
void NightVisionAndFlicker(spritetype* t, const USER* u, const PLAYER* pp) {
    if (pp->night_vision_on && (t->extra & 0x800)) {
        if (u && u->ID == 2540) return;
        t->pal = 32;
        t->shade = -128;
    }
    if (!u || !u->PlayerP || !(u->Flags2 & UF2_VIS_ON)) return;
    if (u->SpriteNum != pp->PlayerSprite && !(u->PlayerP->Flags & PLF_VIEW_OUTSIDE)) t->cstat &= ~2;
    t->shade = static_cast<std::int8_t>(12 - StdRandomRange(30));
}

void AnalyzeOne(std::int16_t i, std::int32_t viewx, std::int32_t viewy, std::int32_t viewz, bool mirror,
                const PLAYER* pp) {
    spritetype* t = &tsprite[i];
    USER* u = UserOf(t);
    if (t->statnum >= 47) {
        t->owner = -1;
        return;
    }
    ParentalLock(t, &u);
    if (u) ActorLook(i, t, u, viewx, viewy, viewz);
    if (gs.Darts && t->statnum == STAT_STAR_QUEUE) DartLook(t, 512);
    JAnalyzeSprites(t);
    if (u && u->PlayerP) PlayerLook(t, u, pp, mirror);
    const sectortype* s = SectorOf(t);
    if (OverlapDraw && s && (s->ceilingpicnum == PIC_SEE_THROUGH || s->floorpicnum == PIC_SEE_THROUGH) &&
        t->owner >= 0)
        ConnectCopySprite(t);
    // Shading adds the sector's light to whatever shade is there, so the fixed shades for tags
    // 9998 and 9999 and for night vision have to be set after it.
    ShadeSprite(t);
    if (t->hitag == 9998) t->shade = 127;
    if (t->hitag == 9999) t->shade = -128;
    NightVisionAndFlicker(t, u, pp);
}

// Shows the sprites of one marker's sector at the other marker: with from at x 1000 and to at x
// 5000, a sprite at 1100 appears at 5100. It copies live sprites, not tsprite records, so the view
// adjustments are absent. from.sectnum must be valid, which WarpCopySprite checks.
void WarpCopies(const spritetype& from, const spritetype& to) {
    for (std::int16_t i = headspritesect[from.sectnum]; i >= 0; i = nextspritesect[i]) {
        if (&sprite[i] == &from || sprite[i].picnum == PIC_ST1) continue;
        spritetype* c = AppendTsprite(sprite[i]);
        if (!c) return;
        c->statnum = 0;
        c->owner = i;
        c->x += to.x - from.x;
        c->y += to.y - from.y;
        c->z += to.z - from.z;
        c->sectnum = to.sectnum;
    }
}

bool ValidSector(std::int16_t s) {
    return s >= 0 && s < numsectors;
}

} // namespace

void ShadeSprite(spritetype* t) {
    const sectortype* s = SectorOf(t);
    std::int32_t shade = t->shade;
    // A higher shade is darker. Outside these three statuses 6 is added first, so shade 0 over a
    // floor shade of 20 ends at 26.
    if (t->statnum != 2 && t->statnum != 3 && t->statnum != STAT_DRAW_COPY) shade = std::min(shade + 6, 127);
    if (s) shade += (s->ceilingstat & 1) ? s->ceilingshade : s->floorshade;
    t->shade = static_cast<std::int8_t>(std::clamp(shade, -128, 127));
}

void analyzesprites(std::int32_t viewx, std::int32_t viewy, std::int32_t viewz, bool mirror) {
    const PLAYER* pp = &Player[screenpeek];
    // The count is read once, before anything is appended. Walking down from it keeps new records
    // out of the loop, so a shadow cannot cast a shadow of its own.
    for (std::int32_t i = spritesortcnt - 1; i >= 0; --i)
        AnalyzeOne(static_cast<std::int16_t>(i), viewx, viewy, viewz, mirror, pp);
    WarpCopySprite();
}

// Pins an attached ID 3212 record to its host's drawn x and y but leaves its z alone. The two then
// lie at the same depth, and the statnum values written here settle their drawing order.
void post_analyzesprites() {
    for (std::int32_t i = spritesortcnt - 1; i >= 0; --i) {
        spritetype* t = &tsprite[i];
        const USER* u = UserOf(t);
        if (!u || u->ID != 3212 || u->attach < 0) continue;
        spritetype* c = get_tsprite(u->attach);
        if (!c) continue;
        t->x = c->x;
        t->y = c->y;
        if (c->extra & 0x4000) {
            c->statnum = 1;
            t->statnum = 0;
        } else {
            t->statnum = 1024;
        }
    }
}

spritetype* get_tsprite(std::int16_t SpriteNum) {
    // Shadows and trails share their source's owner, and the search from the end returns the
    // latest appended of them.
    for (std::int32_t i = spritesortcnt - 1; i >= 0; --i)
        if (tsprite[i].owner == SpriteNum) return &tsprite[i];
    return nullptr;
}

// 3200 = 2048 + 1024 + 128: the octants centred on the line to the viewer, 0 facing it.
int GetRotation(std::int16_t tSpriteNum, std::int32_t viewx, std::int32_t viewy) {
    spritetype* t = &tsprite[tSpriteNum];
    const USER* u = UserOf(t);
    if (!u || u->RotNum == 0) return 0;
    // A sprite facing the viewer has getangle's result plus 1024 as its angle, which gives 4224 &
    // 2047 = 128 and octant 0. Turned 256 further it gives 384 and octant 1.
    int r = ((t->ang + 3200 - getangle(t->x - viewx, t->y - viewy)) & 2047) >> 8;
    if (u->RotNum != 5) return Rotation8[r];
    bool reversed = (u->Flags & UF_ALT_ROTATION) != 0;
    if ((!reversed && r >= 1 && r <= 3) || (reversed && r >= 5 && r <= 7)) {
        // Rotation5 holds the same entry for r and 8 - r, so the picture stays the same and the
        // mirroring comes from bit 4 alone.
        r = 8 - r;
        t->cstat |= 4;
    } else {
        t->cstat &= ~4;
    }
    if (std::find(std::begin(NeverMirrored), std::end(NeverMirrored), u->ID) != std::end(NeverMirrored))
        t->cstat &= ~4;
    return Rotation5[r];
}

// The state's number within its rotation, looked up in the rotation seen; a state outside the
// group's first rotation, or a rotation the group lacks, leaves the picture alone.
int SetActorRotation(std::int16_t tSpriteNum, std::int32_t viewx, std::int32_t viewy) {
    spritetype* t = &tsprite[tSpriteNum];
    const USER* u = UserOf(t);
    if (!u || u->RotNum == 0 || !u->Rot || !u->State || !u->StateStart) return 0;
    // This call also sets or clears the flip bit, which stays in effect even where the tests below
    // leave the picture alone.
    int rotation = GetRotation(tSpriteNum, viewx, viewy);
    const STATE_GROUP* g = u->Rot;
    if (rotation >= MAX_ROTATIONS || !g->Rotation[rotation] || !g->Rotation[0]) return 0;
    std::ptrdiff_t offset = u->State - u->StateStart;
    // The gap between the first two lists is taken as the number of states per rotation. If the
    // second list is null or lies earlier in memory, only offset 0 is accepted.
    std::ptrdiff_t frames =
        g->Rotation[1] && g->Rotation[1] > g->Rotation[0] ? g->Rotation[1] - g->Rotation[0] : 1;
    if (offset < 0 || offset >= frames) return 0;
    t->picnum = g->Rotation[rotation][offset].Pic;
    return 0;
}

void DoShadows(spritetype* t, std::int32_t viewz) {
    const USER* u = UserOf(t);
    std::int16_t sectnum = t->sectnum;
    // Smoothing may have carried the copy over a sector border, so its sector is looked up again.
    // The new number stays in t even if no shadow follows.
    updatesector(t->x, t->y, &sectnum);
    if (!u || sectnum < 0) return;
    t->sectnum = sectnum;
    if (spritesortcnt >= MAXSPRITESONSCREEN) return;
    spritetype s = *t;
    s.statnum = 1024;
    // Flattens the shadow to a quarter or less: yrepeat 64 on a 128-pixel tile gives 16 - 2 * 2 =
    // 12. Repeats below 20 stay as they are.
    if (t->yrepeat / 4 > 4) s.yrepeat = Repeat(t->yrepeat / 4 - 2 * (TileHeight(t) / 64));
    s.shade = 127;
    s.cstat |= 2;
    std::int32_t ground = u->loz;
    if (u->lo_sp && (u->lo_sp->cstat & 0x30) == 0) ground = DoShadowFindGroundPoint(t);
    s.z = ground;
    // z grows downward, so the eye must be at least 2048 units above the ground for a shadow to be
    // added.
    if (viewz - ground > -2048) return;
    std::int32_t d = klabs(ground - viewz) >> 8;
    // An eye 4096 above the ground gives d = 16 and scale 16, and a bottom edge 8192 above it
    // gives hd = 2. A repeat of 40 then becomes 40 - 2 - 16 = 22, with 4 as the floor.
    std::int32_t scale = d < 32 && d > 0 ? 256 / d : 0;
    std::int32_t bottom = t->z;
    if (t->cstat & 0x80) bottom = t->z + SpriteZHeight(t) / 2 - TileYOffset(t->picnum) * 256;
    std::int32_t hd = klabs(ground - bottom) >> 12;
    s.xrepeat = Repeat(std::max(s.xrepeat - hd - scale, 4));
    s.yrepeat = Repeat(std::max(s.yrepeat - hd - scale, 4));
    AppendTsprite(s);
}

// Sprites under the point that are not floor sprites are looked through, their blocking bits
// cleared for the query and put back afterwards.
std::int32_t DoShadowFindGroundPoint(spritetype* t) {
    const USER* u = UserOf(t);
    if (!u || !ValidSector(t->sectnum)) return t->z;
    constexpr int MAX_LOOKS = 16;
    std::int16_t cleared[MAX_LOOKS + 1];
    std::int16_t saved[MAX_LOOKS + 1];
    int n = 0;
    // This changes live sprites, so every way out of the search must reach the restoring loop. The
    // arrays have room for the sprite itself and 16 others.
    auto clear = [&](std::int16_t s) {
        cleared[n] = s;
        saved[n++] = sprite[s].cstat;
        sprite[s].cstat &= ~0x0101;
    };
    clear(t->owner);
    std::int32_t loz = u->loz, hiz, ceilhit, florhit;
    for (;;) {
        FAFgetzrangepoint(t->x, t->y, t->z, t->sectnum, &hiz, &ceilhit, &loz, &florhit);
        if ((florhit & 0xc000) != 0xc000 || n > MAX_LOOKS) break;
        std::int16_t hit = static_cast<std::int16_t>(florhit & (MAXSPRITES - 1));
        // A floor sprite is ground and ends the search. So does a sprite without blocking bits,
        // since clearing them would not change the next query.
        if ((sprite[hit].cstat & 0x30) == 0x20 || !(sprite[hit].cstat & 0x0101)) break;
        clear(hit);
    }
    while (n > 0) {
        --n;
        sprite[cleared[n]].cstat = saved[n];
    }
    return loz;
}

void DoMotionBlur(spritetype* t) {
    const USER* u = UserOf(t);
    if (!u || t->xvel == 0 || u->blur_num <= 0) return;
    std::int32_t a = (t->ang + 1024) & 2047;
    // The trail runs backward, so the climb is negated: zvel 512 with xvel 256 gives zp = -131072,
    // and at blur_dist 100 each copy sits 200 z units above the one before. The 64-bit type keeps
    // the multiplication from overflowing.
    std::int64_t rise = (t->extra & 0x800) ? -static_cast<std::int64_t>(u->jump_speed) * 6 : -t->zvel;
    auto zp =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(rise * 65536 / t->xvel, INT32_MIN, INT32_MAX));
    std::int32_t dist = u->blur_dist;
    std::int32_t dx = mulscale14(Cos(a), dist), dy = mulscale14(Sin(a), dist), dz = mulscale16(zp, dist);
    std::int32_t step = 0;
    // For xrepeat 64 and four copies the full taper steps by 16, giving 64, 48, 32 and 16; the
    // half taper steps by 8 and ends at 40.
    if (u->Flags2 & UF2_BLUR_TAPER)
        step = t->xrepeat / u->blur_num;
    else if (u->Flags2 & UF2_BLUR_TAPER_HALF)
        step = t->xrepeat / (2 * u->blur_num);
    const spritetype src = *t;
    for (std::int32_t i = 1; i <= u->blur_num; ++i) {
        spritetype* c = AppendTsprite(src);
        if (!c) return;
        c->x += i * dx;
        c->y += i * dy;
        c->z += i * dz;
        c->cstat |= 0x202;
        c->xrepeat = Repeat(src.xrepeat - (i - 1) * step);
        c->yrepeat = Repeat(src.yrepeat - (i - 1) * step);
    }
}

// Seen from far above or below, a star shows the same state number of the seen-from-below lists.
void DoStarView(spritetype* t, USER* u, std::int32_t viewz) {
    if (klabs(viewz - t->z) <= 6144) return;
    const STATE* from = u->StateStart == s_StarStuck ? s_StarStuck : s_Star;
    const STATE* below = u->StateStart == s_StarStuck ? s_StarDownStuck : s_StarDown;
    // StateStart picks both lists as a pair, so an index found in one fits the other. A null state
    // gives -1, which the range test rejects.
    std::ptrdiff_t n = u->State ? u->State - from : -1;
    if (n >= 0 && n < StarStateCount) t->picnum = below[n].Pic;
    if (viewz > t->z) t->cstat |= 8;
}

void WarpCopySprite() {
    for (std::int16_t a = headspritestat[STAT_WARP_FROM]; a >= 0; a = nextspritestat[a])
        for (std::int16_t b = headspritestat[STAT_WARP_TO]; b >= 0; b = nextspritestat[b]) {
            if (sprite[a].lotag != sprite[b].lotag) continue;
            if (!ValidSector(sprite[a].sectnum) || !ValidSector(sprite[b].sectnum)) continue;
            WarpCopies(sprite[a], sprite[b]);
            WarpCopies(sprite[b], sprite[a]);
        }
}

void SetVoxelSprite(spritetype* sp, std::int16_t pic) {
    // Both alignment bits together select a voxel, and the engine then reads picnum as a voxel
    // number, not a tile.
    sp->cstat |= 0x30;
    sp->picnum = pic;
}

void SpriteSortList2D(std::int32_t tx, std::int32_t ty) {
    spritesortcnt = 0;
    for (std::int16_t i = 0; i < MAXSPRITES && spritesortcnt < MAXSPRITESONSCREEN; ++i) {
        const spritetype& s = sprite[i];
        if (s.statnum >= MAXSTATUS || (s.cstat & 0x8000) || s.xrepeat == 0 || s.yrepeat == 0) continue;
        // Distance is estimated as the longer side plus half the shorter: 20000 and 6000 give
        // 23000 and are dropped, 18000 and 6000 give 21000 and stay.
        std::int32_t dx = klabs(tx - s.x), dy = klabs(ty - s.y);
        if (dx + dy - (std::min(dx, dy) >> 1) >= 22000) continue;
        spritetype* t = &tsprite[spritesortcnt++];
        *t = s;
        t->owner = i;
    }
}
