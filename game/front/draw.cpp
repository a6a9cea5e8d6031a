// One frame of play. The camera stands between the last two tics (smoothratio); rooms over rooms,
// mirrors and the rooms are drawn, the collected sprites adjusted for the view, then come the
// panel, the overhead map and the heads-up display. Nothing here advances the simulation.
#include "game/frame/sync.h"
#include "game/frame/symutil.h"
#include "game/frame/config.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "utility/control.h"
#include "game/front/draw.h"

#include "game/actors/user.h"
#include "game/world/track.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/actors/sumo.h"
#include "game/front/vis.h"
#include "game/player/inv.h"
#include "game/world/jsector.h"
#include "game/world/quake.h"
#include "game/front/border.h"
#include "game/front/menus.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"

#include <algorithm>

// Draws a frame by bending the live map for the moment and then putting it back. PreDraw adds
// sprite copies and flattens marked floors, smoothratio sets how far the interpolations and the
// camera stand between tics, and a Camera carries the eye through placing, moving and drawing. The
// order matters: copies are made before FAF_DrawRooms swaps the see-through pictures, sprites are
// adjusted between the room pass and drawmasks, and interpolations are undone after the page flip.
// ScreenSavePic runs the same path without map interpolation, mirrors, heads-up display or flip.
std::int32_t smoothratio;
std::uint8_t DrawScreen, RedrawCompass, FAF_DebugView;
std::int32_t OverlapDraw;
std::int16_t ScreenSavePic;

namespace {

constexpr std::int16_t STAT_FAF_MARKER = 52, STAT_NO_SLOPE = 74;
constexpr std::int16_t PIC_SEE_THROUGH = 2356, PIC_LAVA = 2305;
// Stored in xchange of a copy's USER, so that PreDrawStackedWater can tell a copy from a real
// actor and does not copy it again.
constexpr std::int32_t COPY_MARK = -989898;
constexpr std::uint32_t PLF_VIEW_OUTSIDE_OR_CAMERA = PLF_VIEW_OUTSIDE | PLF_VIEW_FROM_CAMERA;

// The last camera position inside a sector, for a frame whose camera falls outside every one.
struct LastView {
    std::int32_t x = 0, y = 0, z = 0;
    // Stays -1 until some camera has been inside a sector. DrawView then clears the screen instead
    // of drawing rooms.
    std::int16_t sectnum = -1;
} last_view;

// Eight entries share a byte, lowest bit first: entry 10 is bit 2 of byte 1. The index is not
// checked, so n must lie within the array.
bool Bit(const std::uint8_t* bits, std::int32_t n) {
    return (bits[n >> 3] >> (n & 7)) & 1;
}
void SetBit(std::uint8_t* bits, std::int32_t n) {
    bits[n >> 3] |= static_cast<std::uint8_t>(1 << (n & 7));
}
void ClearBit(std::uint8_t* bits, std::int32_t n) {
    bits[n >> 3] &= static_cast<std::uint8_t>(~(1 << (n & 7)));
}
bool ValidSector(std::int16_t s) {
    return s >= 0 && s < numsectors;
}

// The next index is read before act runs, because act may delete the sprite and its link with it,
// as PostDraw does.
template <class Act> void ForStat(std::int16_t stat, Act act) {
    for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
        next = nextspritestat[i];
        act(i);
    }
}

void DrawHelpPage() {
    flushperms();
    // A page number outside 0 to 2 shows page 0, which keeps the index inside HelpPagePic.
    std::int16_t page = HelpPage >= 0 && HelpPage < 3 ? HelpPage : 0;
    rotatesprite(0, 0, 65536, 0, HelpPagePic[page], 0, 0, 2 + 8 + 16 + 64, 0, 0, xdim - 1, ydim - 1);
    nextpage();
}

struct Camera {
    VIEW_POS v;
    std::int16_t sectnum;
};

// x and y are kept as map positions but z as an offset from posz, so a reader has to add posz to
// get the eye's height.
void StoreEye(PLAYER* pp, const Camera& c) {
    pp->eye_x = c.v.x;
    pp->eye_y = c.v.y;
    pp->eye_z = c.v.z - pp->posz;
    pp->eye_ang = c.v.ang;
}

// Starts from the interpolated view and looks up its sector. When the point lies outside every
// sector, position and sector come together from last_view while angle and horizon stay current;
// otherwise last_view is renewed. With sop_riding or sop_control set, the exact tic position and
// angle of pp replace the interpolated ones and only the horizon stays in between.
Camera PlaceCamera(PLAYER* pp, const PLAYER* camera) {
    Camera c{InterpolatedView(camera, smoothratio), camera->cursectnum};
    COVERupdatesector(c.v.x, c.v.y, &c.sectnum);
    if (c.sectnum < 0) {
        c.v.x = last_view.x, c.v.y = last_view.y, c.v.z = last_view.z;
        c.sectnum = last_view.sectnum;
    } else {
        last_view = {c.v.x, c.v.y, c.v.z, c.sectnum};
    }
    // The eye is stored before MoveCamera adds quake, bob and chase offsets, so it holds none of
    // them.
    StoreEye(pp, c);
    if (pp->sop_riding || pp->sop_control) {
        c.v.x = pp->posx, c.v.y = pp->posy, c.v.z = pp->posz, c.v.ang = pp->pang;
        c.sectnum = pp->cursectnum;
        updatesectorz(c.v.x, c.v.y, c.v.z, &c.sectnum);
        StoreEye(pp, c);
    }
    return c;
}

// Quakes, flashes, remote steering, the chase and demo cameras, the bob and the recoil.
void MoveCamera(PLAYER* pp, PLAYER* camera, Camera* c) {
    std::int32_t dz = 0, dx = 0, dy = 0;
    std::int16_t dang = 0;
    QuakeViewChange(camera, &dz, &dx, &dy, &dang);
    c->v.z += dz, c->v.x += dx, c->v.y += dy;
    c->v.ang = static_cast<std::int16_t>((c->v.ang + dang) & 2047);
    VisViewChange(camera, &visibility);
    // Replaces the angle the quake has just shaken: the view takes the remote sprite's own angle
    // if bit 0x40 of its extra is set, and otherwise turns toward the pivot.
    if (pp->sop_remote) {
        if (pp->remote_sprite && (pp->remote_sprite->extra & 0x40))
            c->v.ang = pp->remote_sprite->ang;
        else
            c->v.ang = static_cast<std::int16_t>(
                getangle(pp->sop_remote->pivot_x - c->v.x, pp->sop_remote->pivot_y - c->v.y));
    }
    std::int32_t bob = 0;
    if (pp->Flags & PLF_VIEW_OUTSIDE) {
        BackView(&c->v.x, &c->v.y, &c->v.z, &c->sectnum, &c->v.ang, c->v.horiz);
    } else {
        bob = camera->bob_height;
        if (DemoMode || CameraTestMode)
            CameraView(camera, &c->v.x, &c->v.y, &c->v.z, &c->sectnum, &c->v.ang, &c->v.horiz);
    }
    // CameraView sets or clears PLF_VIEW_FROM_CAMERA on the player it is given, so this test has
    // to come after it. Bob and recoil belong to a view through the player's eyes. A horizon of
    // 290 with a recoil of 20 stops at 299.
    if (!(pp->Flags & PLF_VIEW_OUTSIDE_OR_CAMERA)) {
        c->v.z += bob + camera->bob_offset;
        c->v.horiz = std::clamp(c->v.horiz + pp->recoil_pitch, -99, 299);
    }
}

void AnimateLava() {
    // The engine sets a tile's gotpic bit when it draws the tile. Testing and clearing it after
    // DrawView moves the lava only for frames that showed it, and waloff is zero while the tile is
    // not in memory.
    if (!Bit(gotpic, PIC_LAVA)) return;
    ClearBit(gotpic, PIC_LAVA);
    if (waloff[PIC_LAVA]) movelava();
}

// The player's sector and the open neighbours he can see into join the overhead map.
void MarkAutomap(const PLAYER* pp) {
    std::int16_t s = pp->cursectnum;
    if (!ValidSector(s)) return;
    SetBit(show2dsector, s);
    const sectortype& sec = sector[s];
    for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum && w < numwalls; ++w) {
        const walltype& wl = wall[w];
        if (!ValidSector(wl.nextsector) || wl.nextwall < 0 || wl.nextwall >= numwalls) continue;
        // The mask covers the blocking, masked, one-way and hitscan-blocking bits. Either side of
        // the wall having one of them keeps the neighbour off the map.
        if ((wl.cstat & 0x71) || (wall[wl.nextwall].cstat & 0x71)) continue;
        const sectortype& n = sector[wl.nextsector];
        // z grows downward, so a ceiling at or below the floor means a closed sector, such as a
        // shut door. It is not added to the map until it opens.
        if (n.lotag == 32767 || n.ceilingz >= n.floorz) continue;
        SetBit(show2dsector, wl.nextsector);
    }
}

// Floor sprites of lotag 257 are left off both maps. They lose their floor bit only while the map is
// drawn and are marked here rather than by an owner of -2: the frame, which one machine draws and
// another may not, never writes a field the tic step reads.
std::uint8_t map_hidden[(MAXSPRITES + 7) >> 3];

void DrawOverheadMap(PLAYER* pp, std::int32_t x, std::int32_t y, std::int16_t ang) {
    // Mode 5 lays the map lines over the 3D view, while mode 6 clears that view and fills in the
    // map picture first. Both need pp to be this machine's own player. With ScrollMode2D the map
    // centres on the Follow position instead of the camera.
    if ((dimensionmode != 5 && dimensionmode != 6) || pp != &Player[myconnectindex]) return;
    if (ScrollMode2D) x = Follow_posx, y = Follow_posy;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].lotag == 257 && (sprite[i].cstat & 0x20)) {
            sprite[i].cstat &= ~0x20;
            SetBit(map_hidden, i);
        }
    if (dimensionmode == 6) {
        clearview(0);
        drawmapview(x, y, zoom, ang);
    }
    drawoverheadmap(x, y, zoom, ang);
}

// Gives the floor bit back to exactly the sprites noted in map_hidden and empties the set, so it
// changes nothing after a frame that drew no map.
void RestoreMapFloorSprites() {
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (Bit(map_hidden, i)) {
            sprite[i].cstat |= 0x20;
            ClearBit(map_hidden, i);
        }
}

// Later calls paint over earlier ones, which is why an open menu comes last. SecretInfo takes its
// place only when no menu is open, and ConInputMode picks which of the two typing lines is called.
void DrawHud(PLAYER* pp) {
    PrintLocationInfo(pp);
    PrintSpriteInfo(pp);
    SyncStatMessage();
    DrawCrosshair(pp);
    operatefta();
    operateconfta();
    DoPlayerDiveMeter(pp);
    BossHealthMeter();
    if (ConInputMode)
        DrawConInput(pp);
    else
        DrawMessageInput(pp);
    DrawCompass(pp);
    UpdateMiniBar(pp);
    if (UsingMenus)
        MNU_DrawMenu();
    else
        SecretInfo(pp);
}

void DrawView(PLAYER* pp, const Camera& c) {
    if (FAF_DebugView) clearview(255);
    // OverlapDraw is raised only around this call, so code reached from it can tell the
    // overlapping room's pass from the main one.
    OverlapDraw = 1;
    DrawOverlapRoom(c.v.x, c.v.y, c.v.z, c.v.ang, c.v.horiz, c.sectnum);
    OverlapDraw = 0;
    // Mirrors are left out where the full map will cover the view and in the saved-game picture.
    if (dimensionmode != 6 && !ScreenSavePic) JS_DrawMirrors(pp, c.v.x, c.v.y, c.v.z, c.v.ang, c.v.horiz);
    if (!FAF_DebugView) {
        if (ValidSector(c.sectnum))
            FAF_DrawRooms(c.v.x, c.v.y, c.v.z, c.v.ang, c.v.horiz, c.sectnum);
        else
            clearview(0); // no camera position inside a sector was seen yet
    }
    // drawrooms has collected the visible sprites and drawmasks will paint them, so changes to
    // that list take effect only between the two.
    analyzesprites(c.v.x, c.v.y, c.v.z, false);
    post_analyzesprites();
    drawmasks();
    UpdatePanel();
}

// The see-through picture's sector shows another picture while the rooms are drawn. The stat goes
// back as it was, parallax bit included: the frame must leave the map as the tic step left it.
void SwapPlane(spritetype& m, bool restore) {
    // The marker's clipdist chooses the plane, 0 for the ceiling and 1 for the floor. A marker
    // with another value is passed over on both the swap and the restore.
    if (!ValidSector(m.sectnum) || (m.clipdist != 0 && m.clipdist != 1)) return;
    sectortype& s = sector[m.sectnum];
    std::int16_t& pic = m.clipdist == 0 ? s.ceilingpicnum : s.floorpicnum;
    std::int16_t& stat = m.clipdist == 0 ? s.ceilingstat : s.floorstat;
    if (restore) {
        pic = m.xvel;
        stat = m.ang;
        return;
    }
    // The marker sprite itself holds the saved picture in xvel and the saved stat in ang. Nothing
    // may write these fields between the two passes, or the restore would put wrong values into
    // the sector.
    m.xvel = pic;
    m.ang = stat;
    pic = m.lotag;
    // The bits in yvel are added and bit 0, parallax, is dropped, so the substitute picture is not
    // drawn as sky. A stat of 65 with a yvel of 8 gives 72.
    stat = static_cast<std::int16_t>((stat | m.yvel) & ~1);
}

// A sprite's top (z - h) or, centred, its middle less the tile's offset.
std::int32_t SpriteZHeight(const spritetype* t) {
    // At a yrepeat of 64 a tile pixel is 256 z units high, and both branches agree there (64 x 4).
    // A 50-pixel tile at a yrepeat of 32 is 50 x 32 x 4 = 6400 units high.
    std::int32_t ys = tilesizy[t->picnum];
    return t->yrepeat == 64 ? ys * 256 : ys * t->yrepeat * 4;
}
std::int32_t TileYOffset(std::int16_t pic) {
    // Bits 16 to 23 of picanm hold the vertical offset as a signed byte, so the cast is needed:
    // 0xF8 must give -8, not 248.
    return static_cast<std::int8_t>((picanm[pic] >> 16) & 255);
}

// Looks for the sector at the sprite's x and y but at height z, past the see-through plane.
// Without a different valid sector there it returns -1 and makes no copy.
std::int16_t CopyBeyond(const spritetype* tsp, std::int32_t z) {
    std::int16_t s = tsp->sectnum;
    updatesectorz(tsp->x, tsp->y, z, &s);
    if (ValidSector(s) && s != tsp->sectnum) return CopySprite(tsp, s);
    return -1;
}

// Gives a copied sprite the state needed for drawing it. SpriteNum and SpriteP point back to the
// original, not to the copy. The block belongs to User[copy] until PostDraw frees it, and if the
// allocation fails the copy simply has no USER.
void CopyUser(std::int16_t copy, std::int16_t source) {
    auto* u = static_cast<USER*>(CallocMem(sizeof(USER), 1));
    if (!u) return;
    const USER* from = User[source];
    u->xchange = COPY_MARK;
    u->State = from->State;
    u->Rot = from->Rot;
    u->StateStart = from->StateStart;
    u->ox = from->ox, u->oy = from->oy, u->oz = from->oz;
    u->Flags = from->Flags;
    u->Flags2 = from->Flags2;
    u->RotNum = from->RotNum;
    u->ID = from->ID;
    u->PlayerP = from->PlayerP;
    u->spal = from->spal;
    u->SpriteNum = source;
    u->SpriteP = &sprite[source];
    User[copy] = u;
}

} // namespace

// units x 65536 / 3 gives 21845 and 43690 as units x 21845 does, and 65536 (not 65535) at a whole
// tic, so a frame a tic or more after the last one shows the current position itself.
std::int32_t SmoothRatio(std::int32_t clock, std::int32_t oclock) {
    // Widening to 64 bits before the multiplication keeps a long gap between clocks from
    // overflowing. A clock behind oclock gives 0.
    std::int64_t units = static_cast<std::int64_t>(clock) - oclock;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(units * 65536 / 3, 0, 65536));
}

VIEW_POS InterpolatedView(const PLAYER* c, std::int32_t f) {
    VIEW_POS v;
    v.x = c->oposx + mulscale16(c->posx - c->oposx, f);
    v.y = c->oposy + mulscale16(c->posy - c->oposy, f);
    v.z = c->oposz + mulscale16(c->posz - c->oposz, f);
    // The angle turns the shorter way round, the difference being folded into -1024 to 1023. From
    // 2040 to 8 it is 16, not -2032, so at half a tic the result is 2048, which wraps to 0.
    v.ang = static_cast<std::int16_t>((c->oang + mulscale16(((c->pang + 1024 - c->oang) & 2047) - 1024, f)) &
                                      2047);
    v.horiz = c->ohoriz + mulscale16(c->horiz - c->ohoriz, f);
    return v;
}

void drawscreen(PLAYER* pp) {
    if (HelpInputMode) {
        // Nothing is drawn that would sample input on the way, and the paused tic samples none:
        // without this the page's own keys, Escape among them, would never be read.
        faketimerhandler();
        DrawHelpPage();
        return;
    }
    DrawScreen = 1;
    PreDraw(pp);
    // The request is used up here. RedrawCompass is raised so that DrawCompass repeats its
    // permanent drawing after the flush.
    if (RedrawScreen) {
        RedrawCompass = 1;
        RedrawScreen = 0;
        flushperms();
        pFlushPerms(pp);
        SetBorder(pp, gs.BorderNum);
    }
    PreUpdatePanel();
    // The map's moving parts and the camera use this same fraction. With two different ones, a
    // player on a moving floor would seem to slide against it.
    smoothratio = SmoothRatio(totalclock, ototalclock);
    if (!ScreenSavePic) {
        dointerpolations(smoothratio);
        short_dointerpolations(smoothratio);
    }
    JS_DrawLockouts(true);
    // With prediction on in a net game the local view follows ppp. Other players' views, and the
    // flags tested later, come from pp.
    PLAYER* camera = (PredictionOn && CommEnabled && pp == &Player[myconnectindex]) ? ppp : pp;
    Camera c = PlaceCamera(pp, camera);
    MoveCamera(pp, camera, &c);
    DrawView(pp, c);
    AnimateLava();
    MarkAutomap(pp);
    DrawOverheadMap(pp, c.v.x, c.v.y, c.v.ang);
    RestoreMapFloorSprites();
    JS_DrawLockouts(false);
    // The picture goes into a tile, so there is no page to flip, and no interpolation has to be
    // undone because none was applied on this path.
    if (ScreenSavePic) {
        DrawScreen = 0;
        return;
    }
    DrawHud(pp);
    nextpage();
    SyncStatMessage();
    // Keys are read after the flip, so a change of video mode cannot strike a half-drawn page.
    DrawCheckKeys(pp);
    // Puts back the tic's own values over the in-between ones. Left in place, they would be what
    // the next tic step starts from.
    restoreinterpolations();
    short_restoreinterpolations();
    PostDraw();
    DrawScreen = 0;
}

// Makes the sprite copies, then clears the slope bit of floors marked by STAT_NO_SLOPE sprites.
// PostDraw sets that bit again without looking at its earlier state, so these markers belong in
// sectors with sloped floors.
void PreDraw(PLAYER*) {
    PreDrawStackedWater();
    ForStat(STAT_NO_SLOPE, [](std::int16_t i) {
        if (ValidSector(sprite[i].sectnum)) sector[sprite[i].sectnum].floorstat &= ~2;
    });
}

// Undoes PreDraw. A copy's USER is freed before its sprite is deleted, since the index leads to
// both.
void PostDraw() {
    ForStat(STAT_NO_SLOPE, [](std::int16_t i) {
        if (ValidSector(sprite[i].sectnum)) sector[sprite[i].sectnum].floorstat |= 2;
    });
    ForStat(STAT_DRAW_COPY, [](std::int16_t i) {
        if (User[i]) {
            FreeMem(User[i]);
            User[i] = nullptr;
        }
        deletesprite(i);
    });
}

void FAF_DrawRooms(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                   std::int16_t sectnum) {
    ForStat(STAT_FAF_MARKER, [](std::int16_t i) { SwapPlane(sprite[i], false); });
    drawrooms(x, y, z, ang, horiz, sectnum);
    ForStat(STAT_FAF_MARKER, [](std::int16_t i) {
        // The rooms were drawn with the substitute picture, so the engine did not note the
        // see-through one. Its bit is set by hand when the marker's sector was in view.
        if (ValidSector(sprite[i].sectnum) && Bit(gotsector, sprite[i].sectnum))
            SetBit(gotpic, PIC_SEE_THROUGH);
        SwapPlane(sprite[i], true);
    });
}

void PreDrawStackedWater() {
    ForStat(STAT_FAF_MARKER, [](std::int16_t m) {
        if (!ValidSector(sprite[m].sectnum)) return;
        // Adding copies does not disturb this walk, because CopyBeyond accepts only a sector other
        // than the one being walked.
        for (std::int16_t i = headspritesect[sprite[m].sectnum]; i >= 0; i = nextspritesect[i]) {
            const USER* u = User[i];
            std::int16_t stat = sprite[i].statnum;
            // Two stacked sectors may both hold markers, so the walk can meet copies made a moment
            // ago. COPY_MARK skips them, and a copy that got no USER is skipped by the first test.
            if (!u || stat < 1 || stat > 29 || stat == 10 || u->xchange == COPY_MARK) continue;
            std::int16_t copy = ConnectCopySprite(&sprite[i]);
            if (copy >= 0) CopyUser(copy, i);
        }
    });
}

// Copies a sprite that reaches within 2560 z units of a see-through plane. With the ceiling at
// -10000 and the sprite's top at -8000, -10560 lies past the ceiling, so the sector at that height
// gets the copy. A see-through ceiling settles the matter, and the floor is then not tried.
// Returns the copy's index or -1.
std::int16_t ConnectCopySprite(const spritetype* tsp) {
    if (!ValidSector(tsp->sectnum) || tsp->picnum < 0 || tsp->picnum >= MAXTILES) return -1;
    const sectortype& s = sector[tsp->sectnum];
    std::int32_t h = SpriteZHeight(tsp), yo = TileYOffset(tsp->picnum);
    bool centred = (tsp->cstat & 0x80) != 0;
    if (s.ceilingpicnum == PIC_SEE_THROUGH) {
        std::int32_t top = centred ? tsp->z - (h / 2 + yo * 256) : tsp->z - h;
        return top - 2560 < s.ceilingz ? CopyBeyond(tsp, top - 2560) : -1;
    }
    if (s.floorpicnum == PIC_SEE_THROUGH) {
        std::int32_t bottom = centred ? tsp->z + h / 2 - yo * 256 : tsp->z;
        return bottom + 2560 > s.floorz ? CopyBeyond(tsp, bottom + 2560) : -1;
    }
    return -1;
}

std::int16_t CopySprite(const spritetype* tsp, std::int16_t newsector) {
    std::int16_t n = COVERinsertsprite(newsector, STAT_DRAW_COPY);
    if (n < 0) return -1;
    spritetype& s = sprite[n];
    s.x = tsp->x, s.y = tsp->y, s.z = tsp->z;
    // The blocking and hitscan bits are removed, so the copy can be seen but stops neither
    // movement nor shots.
    s.cstat = static_cast<std::int16_t>(tsp->cstat & ~0x0101);
    s.picnum = tsp->picnum;
    s.pal = tsp->pal;
    s.xrepeat = tsp->xrepeat, s.yrepeat = tsp->yrepeat;
    s.xoffset = tsp->xoffset, s.yoffset = tsp->yoffset;
    s.ang = tsp->ang;
    s.xvel = tsp->xvel, s.yvel = tsp->yvel, s.zvel = tsp->zvel;
    s.shade = tsp->shade;
    return n;
}

SYM_CODE(DrawHud, drawscreen);
