// Mirrors and camera screens, lock-out pictures, key locks, map sprite dressing at level start (camera
// objects, marker lists, drip generators and walls on which nothing sticks; the looping decor sounds
// start with the sound layer), drawn sprite sizes and voxels, and echo spots.
#include "game/world/jsector.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/border.h"
#include "game/front/draw.h"
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Prepares a level's special sprites, mirrors and replacement pictures, then serves them while
// frames are drawn. JS_SpriteSetup sorts markers onto status lists, and JS_InitMirrors looks for
// cameras on those lists, so it has to come later. JS_DrawMirrors finds out from the gotpic bits
// which mirrors or monitors were seen and draws their views. JS_DrawLockouts brackets a frame,
// swapping map pictures in and the originals back out. The remaining functions answer single
// events: opening locks, dressing a drawn sprite, setting reverb and starting a sound at a wall.
constexpr std::int16_t STAT_ECHO = 69;
constexpr std::int16_t no_stick_wall_pics[] = {175, 179, 300, 320, 330, 352, 780, 890, 2608, 2616};

// Sorts a marker by its hitag onto the status list where later code looks for it; an unlisted
// hitag leaves it where it is.
void SetupMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    switch (sp->hitag) {
    case 1000:
    case 1001:
        change_sprite_stat(SpriteNum, STAT_ST1);
        break;
    case 1002:
        change_sprite_stat(SpriteNum, 68);
        break;
    case 1005:
        change_sprite_stat(SpriteNum, STAT_ECHO);
        break;
    case 1006: {
        // The wait is lotag times 120 tics: 273 gives 32760, while 274 would give 32880 and is
        // held at 32767.
        USER* u = SpawnUser(SpriteNum, 0, nullptr);
        u->RotNum = 0;
        // A long wait is held at the largest the record keeps rather than wrapping.
        u->WaitTics = static_cast<std::int16_t>(std::clamp<std::int32_t>(sp->lotag * 120, -32768, 32767));
        u->ActorActionFunc = GenerateDrips;
        change_sprite_stat(SpriteNum, STAT_NO_STATE);
        sp->cstat |= static_cast<std::int16_t>(0x8000);
        break;
    }
    default:
        break;
    }
}

} // namespace

void JS_SpriteSetup() {
    for (std::int16_t i = headspritestat[0], next; i >= 0; i = next) {
        // The next link is read first because SetupMarker and change_sprite_stat may move the
        // sprite to another list.
        next = nextspritestat[i];
        if (sprite[i].picnum == ST1)
            SetupMarker(i);
        else if (sprite[i].hitag == 1000)
            change_sprite_stat(i, 67);
    }
    for (int w = 0; w < numwalls; ++w)
        for (std::int16_t pic : no_stick_wall_pics)
            if (wall[w].picnum == pic) wall[w].extra |= WALLFX_DONT_STICK;
}

// ---- Mirrors and camera screens

MIRROR mirror[MAXMIRRORS];
std::int16_t mirrorcnt;
// MirrorMoveSkip16 runs from 0 to 15, one step per JS_DrawMirrors call, and slows the redrawing of
// monitors.
std::uint8_t mirrorinview, MirrorMoveSkip16;
std::int32_t camloopcnt;
// Index of the player whose view a player-view monitor shows; it cycles from 1 upwards and skips
// player 0.
std::int16_t camplayerview = 1;

namespace {

// 67 is the list on which JS_SpriteSetup puts sprites of hitag 1000 that are not ST1 pictures.
constexpr std::int16_t STAT_HITAG_1000 = 67, TAG_CAMERA_WALL = 306, CAMERA_MATCH = 1000;
// Bits of a camera sprite's extra field.
constexpr std::int16_t CAM_PLAYER_VIEW = 0x20, CAM_DRAW_TO_PIC = 0x40, CAM_PAN = 0x80, CAM_PAN_UP = 0x100;
constexpr std::int32_t MONITOR_RANGE = 8000, CAMPIC_SIZE = 128;

// Each monitor camera's view angle and pan direction. The frame pans them here rather than in the
// camera sprite's xvel and extra, so that drawing, which differs between machines, never writes a
// sprite the tic step or a saved game reads.
struct CameraPan {
    std::int16_t ang;
    // True while the angle grows by 4 a step, false while it shrinks.
    bool up;
};
// Indexed like mirror, so entry n belongs to mirror n.
CameraPan camera_pan[MAXMIRRORS];

// gotpic holds one bit per picture: 4107 is bit 3 of byte 513. The range test lets callers pass -1
// for a missing picture and get false.
bool PicBit(std::int16_t pic) {
    return pic >= 0 && pic < MAXTILES && ((gotpic[pic >> 3] >> (pic & 7)) & 1);
}
// Has no range test of its own; its caller passes a picture for which PicBit has just answered
// true.
void ClearPicBit(std::int16_t pic) {
    gotpic[pic >> 3] &= static_cast<std::uint8_t>(~(1 << (pic & 7)));
}
void SetTileSize(std::int16_t pic, std::int16_t size) {
    tilesizx[pic] = tilesizy[pic] = size;
}

// A map error found at level start refuses the level: a failure, not a normal end.
[[noreturn]] void RefuseMirrorWall(const walltype& w) {
    std::printf("Map Coordinates: x = %ld, y = %ld\n", static_cast<long>(w.x), static_cast<long>(w.y));
    qxexit(1);
}

// The search does not stop at a match, so the last one wins, and list 67 overrides ST1. The camera
// field must be -1 on entry, or a failed search would go unnoticed.
void FindCameraSprite(MIRROR& m, const walltype& w) {
    for (std::int16_t stat : {static_cast<std::int16_t>(STAT_ST1), STAT_HITAG_1000})
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            if (sprite[i].hitag == CAMERA_MATCH && sprite[i].lotag == w.hitag) {
                m.camera = i;
                sprite[i].xvel = sprite[i].ang;
            }
    if (m.camera >= 0) return;
    std::printf("Cound not find the camera view sprite for match %d\n", w.hitag);
    RefuseMirrorWall(w);
}

// The monitor's picture gets a block of its own, so drawing 128 x 128 into it never runs past what
// the art gave the tile.
void FindCameraPicture(MIRROR& m, std::int16_t n, std::int16_t w) {
    // The last matching sprite wins here too, and supplies both the picture and the place from
    // which distance is measured.
    for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i])
        if (sprite[i].picnum >= CAMSPRITE && sprite[i].picnum <= CAMSPRITE_LAST &&
            sprite[i].hitag == wall[w].hitag) {
            m.campic = sprite[i].picnum;
            m.camsprite = i;
        }
    if (m.campic < 0) {
        std::printf("Did not find drawtotile for camera number %d\n", n);
        std::printf("wall[%d].hitag == %d\n", w, wall[w].hitag);
        RefuseMirrorWall(wall[w]);
    }
    allocatepermanenttile(m.campic, CAMPIC_SIZE, CAMPIC_SIZE);
    // The size stays 0 until DrawCameraScreen first needs the picture.
    SetTileSize(m.campic, 0);
}

void SetupMirror(std::int16_t n, std::int16_t w) {
    walltype& wl = wall[w];
    sectortype& room = sector[wl.nextsector];
    MIRROR& m = mirror[n];
    // The label picture MIRRORLABEL + n ties the wall and its room to record n; JS_DrawMirrors
    // later tests its gotpic bit.
    room.ceilingpicnum = room.floorpicnum = wl.overpicnum = static_cast<std::int16_t>(MIRRORLABEL + n);
    // Marks the room as taken. JS_InitMirrors sees this bit on a later wall into the same room and
    // shares the label instead of using a new record.
    room.floorstat |= 1;
    m.mirrorwall = w;
    m.mirrorsector = wl.nextsector;
    m.iscamera = 0;
    m.spare_word = 0;
    if (wl.lotag == TAG_CAMERA_WALL) {
        m.iscamera = 1;
        FindCameraSprite(m, wl);
        const spritetype& c = sprite[m.camera];
        camera_pan[n] = {c.ang, (c.extra & CAM_PAN_UP) != 0};
        if (c.extra & CAM_DRAW_TO_PIC) FindCameraPicture(m, n, w);
        m.spare_time = 1800;
    }
    m.mstate = 0;
    m.spare_long = 0;
}

// A camera that does not pan follows its sprite's angle directly. A panning one swings about that
// angle and turns back at yvel: with angle 512 and yvel 100 it climbs to 612, then steps down to
// 608.
void PanCamera(int n, const spritetype& c) {
    CameraPan& p = camera_pan[n];
    if (!(c.extra & CAM_PAN)) {
        p.ang = c.ang;
        return;
    }
    if (MoveSkip2 != 0) return;
    // The mask keeps the angle within 0 to 2047, so 2 minus 4 becomes 2046.
    p.ang = static_cast<std::int16_t>((p.ang + (p.up ? 4 : -4)) & 2047);
    if (std::abs(GetDeltaAngle(p.ang, c.ang)) >= c.yvel) p.up = !p.up;
}

// A camera screen: the camera's view through the wall, or a monitor's picture drawn at a lower rate.
void DrawCameraScreen(PLAYER* pp, int n, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                      std::int32_t horiz, std::int32_t dist) {
    MIRROR& m = mirror[n];
    if (m.camera < 0 || m.camera >= MAXSPRITES) return;
    const walltype& w = wall[m.mirrorwall];
    std::int32_t mx = (w.x + wall[w.point2].x) / 2, my = (w.y + wall[w.point2].y) / 2;
    const spritetype& c = sprite[m.camera];
    // Both branches give c.x + (x - mx), so the view shifts with the viewer's offset from the
    // wall's middle. With the middle at 1000, the viewer at 900 and the camera at 5000, the view
    // starts at 4900.
    std::int32_t vx = mx >= x ? c.x - std::abs(mx - x) : c.x + std::abs(mx - x);
    std::int32_t vy = my >= y ? c.y - std::abs(my - y) : c.y + std::abs(my - y);
    m.mstate = (c.extra & CAM_DRAW_TO_PIC) ? 1 : 0;
    if (m.mstate == 0) {
        SetTileSize(PIC_MIRROR, 0);
        if (m.campic != -1) SetTileSize(m.campic, 0);
        // Adding MAXSECTORS tells drawrooms to use this sector as given instead of looking it up
        // from the position, which the shift may have carried outside it.
        drawrooms(vx, vy, z, ang, horiz, static_cast<std::int16_t>(c.sectnum + MAXSECTORS));
        analyzesprites(vx, vy, z, false);
        drawmasks();
        return;
    }
    if (m.campic < 0) {
        TerminateGame();
        std::printf("Missing campic for mirror %d\n", n);
        std::printf("Map Coordinates: x = %ld, y = %ld\n", static_cast<long>(mx), static_cast<long>(my));
        qxexit(1);
    }
    PanCamera(n, c);
    // The horizon is the high byte of zvel. The unsigned cast keeps a set top bit from making it
    // negative: 0x9600 gives 150. Zero falls back to 100.
    std::int32_t h = static_cast<std::uint16_t>(c.zvel) >> 8;
    if (h == 0) h = 100;
    // Set before the early return below, so a frame that skips the redraw still shows the
    // picture's previous contents.
    SetTileSize(m.campic, CAMPIC_SIZE);
    bool still = pp->posx == pp->oposx && pp->posy == pp->oposy && pp->posz == pp->oposz;
    // Within range, the picture is redrawn when the 16-step counter is at 0. A viewer who has not
    // moved also gets a redraw whenever MoveSkip4 is 0.
    if (dist >= MONITOR_RANGE || (MirrorMoveSkip16 != 0 && !(still && MoveSkip4 == 0))) return;
    // With a single player there is no other view to show, so the camera's own is used.
    if ((c.extra & CAM_PLAYER_VIEW) && numplayers > 1) {
        const PLAYER& v = Player[camplayerview];
        drawroomstotile(v.posx, v.posy, v.posz, v.pang, v.horiz, v.cursectnum, m.campic);
    } else {
        drawroomstotile(c.x, c.y, c.z, camera_pan[n].ang, h, c.sectnum, m.campic);
    }
}

void DrawMirror(const MIRROR& m, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                std::int32_t horiz) {
    std::int32_t tx, ty;
    std::int16_t tang;
    // preparemirror turns the viewpoint into its reflection in tx, ty and tang. The scene is drawn
    // from there, and completemirror has to follow once the masks are drawn.
    preparemirror(x, y, z, ang, horiz, m.mirrorwall, m.mirrorsector, &tx, &ty, &tang);
    drawrooms(tx, ty, z, tang, horiz, static_cast<std::int16_t>(m.mirrorsector + MAXSECTORS));
    analyzesprites(tx, ty, z, true);
    drawmasks();
    completemirror();
}

} // namespace

void JS_InitMirrors() {
    // Fills the records with -1; the loop below then sets the fields that the camera searches and
    // drawing rely on.
    std::memset(mirror, 0xFF, sizeof mirror);
    SetTileSize(PIC_MIRROR, 0);
    for (std::int16_t n = 0; n < MAXMIRRORS; ++n) {
        SetTileSize(static_cast<std::int16_t>(MIRRORLABEL + n), 0);
        mirror[n].camera = mirror[n].camsprite = mirror[n].campic = -1;
        mirror[n].iscamera = 0;
        camera_pan[n] = {};
    }
    mirrorinview = 0;
    std::int16_t count = 0;
    for (std::int16_t w = 0; w < numwalls; ++w) {
        walltype& wl = wall[w];
        // A mirror wall needs a valid sector behind it, the PIC_MIRROR overpicture and cstat bit
        // 0x20.
        if (wl.nextsector < 0 || wl.nextsector >= numsectors || wl.overpicnum != PIC_MIRROR ||
            !(wl.cstat & 0x20))
            continue;
        if (sector[wl.nextsector].floorstat & 1) { // the room of an earlier mirror: share its record
            wl.overpicnum = sector[wl.nextsector].ceilingpicnum;
            continue;
        }
        if (count == MAXMIRRORS) {
            std::printf("More than %d mirrors and camera screens on the level\n", MAXMIRRORS);
            RefuseMirrorWall(wl);
        }
        SetupMirror(count++, w);
    }
    // A second pass, because giving the room walls PIC_MIRROR during the scan could make later
    // ones look like mirrors themselves. It comes after all labels have been handed out.
    for (std::int16_t n = 0; n < count; ++n) {
        const sectortype& room = sector[mirror[n].mirrorsector];
        for (std::int16_t w = room.wallptr; w < room.wallptr + room.wallnum; ++w)
            wall[w].picnum = wall[w].overpicnum = PIC_MIRROR;
    }
    mirrorcnt = count;
}

void JS_DrawMirrors(PLAYER* pp, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                    std::int32_t horiz) {
    MirrorMoveSkip16 = (MirrorMoveSkip16 + 1) & 15;
    camloopcnt += totalclock - ototalclock;
    if (camloopcnt > 300) {
        camloopcnt = 0;
        // With three players the index goes 1, 2, 1, changing once more than 300 clock ticks have
        // gathered.
        if (++camplayerview >= numplayers) camplayerview = 1;
    }
    for (int n = mirrorcnt - 1; n >= 0; --n) {
        MIRROR& m = mirror[n];
        auto label = static_cast<std::int16_t>(MIRRORLABEL + n);
        bool wall_seen = PicBit(label);
        // Either the wall itself or its monitor picture being seen is enough. A mirror without a
        // monitor has campic -1, which PicBit answers with false.
        if (!wall_seen && !PicBit(m.campic)) {
            mirrorinview = 0;
            continue;
        }
        // Clearing the bit means that the mirror counts as seen again only after its picture has
        // been drawn anew.
        ClearPicBit(wall_seen ? label : m.campic);
        mirrorinview = 1;
        std::int32_t px, py;
        if (wall_seen || m.camsprite < 0) {
            px = wall[m.mirrorwall].x, py = wall[m.mirrorwall].y;
        } else {
            px = sprite[m.camsprite].x, py = sprite[m.camsprite].y;
        }
        // Distance is the sum of the x and y differences, not a straight line: 3000 and 4000 make
        // 7000, still inside MONITOR_RANGE.
        std::int32_t dist = std::abs(x - px) + std::abs(y - py);
        if (m.iscamera)
            DrawCameraScreen(pp, n, x, y, z, ang, horiz, dist);
        else
            DrawMirror(m, x, y, z, ang, horiz);
        SetFragBar(pp);
        SetTileSize(PIC_MIRROR, 0);
        // The wall must carry its label again, or the next frame's gotpic test would not find this
        // mirror.
        wall[m.mirrorwall].overpicnum = label;
    }
}

void drawroomstotile(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                     std::int16_t sectnum, std::int16_t pic) {
    // The picture needs memory before it can be a drawing target, so it is loaded first and a
    // failed load stops here.
    if (waloff[pic] == nullptr) loadtile(pic);
    if (waloff[pic] == nullptr) _Assert("waloff[tilenume]", __FILE__, __LINE__);
    setviewtotile(pic, tilesizx[pic], tilesizy[pic]);
    drawrooms(x, y, z, ang, horiz, sectnum);
    analyzesprites(x, y, z, false);
    drawmasks();
    // Must pair with setviewtotile, or later drawing would still go into the picture.
    setviewback();
    // Tiles are stored by columns while the view was drawn by rows, so the square picture is
    // turned in place.
    squarerotatetile(pic);
}

std::int16_t CameraViewAngle(int n) {
    return n >= 0 && n < MAXMIRRORS ? camera_pan[n].ang : 0;
}

// ---- Lock-out pictures

ORG_TILE orgwalllist = {&orgwalllist, &orgwalllist, 0, 0};
// A list head that points to itself is an empty ring, which spares the insert and remove code any
// null tests.
ORG_TILE orgwalloverlist = {&orgwalloverlist, &orgwalloverlist, 0, 0};
ORG_TILE orgsectorceilinglist = {&orgsectorceilinglist, &orgsectorceilinglist, 0, 0};
ORG_TILE orgsectorfloorlist = {&orgsectorfloorlist, &orgsectorfloorlist, 0, 0};

namespace {

// The highest replacement picture accepted; JS_InitLockouts refuses a level that asks for a higher
// one.
constexpr std::int16_t MAX_LOCKOUT_PIC = 6144;
// Starts at 1 to match lockout_lists, whose slot 0 is null; the order of the two must stay the
// same.
enum LockoutPlace { LOCK_WALL = 1, LOCK_OVERWALL, LOCK_CEILING, LOCK_FLOOR };

ORG_TILE* const lockout_lists[] = {nullptr, &orgwalllist, &orgwalloverlist, &orgsectorceilinglist,
                                   &orgsectorfloorlist};

// The replacement for a picture, or -1 when it has none or lies out of range.
std::int16_t Parental(std::int16_t picnum) {
    return picnum >= 0 && picnum < MAXTILES ? aVoxelArray[picnum].Parental : -1;
}

// Resets the links without freeing anything, so the entries must be gone already.
void EmptyList(ORG_TILE* list) {
    list->next = list->prev = list;
}

// Every picture the lock may replace, walls first: f(picture, place, index).
template <typename F> void ForEachLockoutPic(F f) {
    for (std::int16_t i = 0; i < numwalls; ++i) {
        f(wall[i].picnum, LOCK_WALL, i);
        f(wall[i].overpicnum, LOCK_OVERWALL, i);
    }
    for (std::int16_t i = 0; i < numsectors; ++i) {
        f(sector[i].ceilingpicnum, LOCK_CEILING, i);
        f(sector[i].floorpicnum, LOCK_FLOOR, i);
    }
}

[[noreturn]] void JS_PlockError(std::int16_t index, int type) {
    TerminateGame();
    std::printf("ERROR: JS_InitLockouts(), out of range tile number\n");
    switch (type) {
    case LOCK_WALL:
        std::printf("wall %d, x %d, y %d, pic %d\n", index, wall[index].x, wall[index].y, wall[index].picnum);
        break;
    case LOCK_OVERWALL:
        std::printf("wall %d, x %d, y %d, OVERpic %d\n", index, wall[index].x, wall[index].y,
                    wall[index].overpicnum);
        break;
    case LOCK_CEILING:
        std::printf("sector %d, ceiling %d\n", index, sector[index].ceilingpicnum);
        break;
    default:
        std::printf("sector %d, floor %d\n", index, sector[index].floorpicnum);
        break;
    }
    // A refused level is a failure, not a normal end.
    qxexit(1);
}

// The map's own pictures while a frame shows the replacements.
struct SavedPics {
    std::int16_t wallpic[MAXWALLS], overpic[MAXWALLS], ceilingpic[MAXSECTORS], floorpic[MAXSECTORS];
    // True from a begin that saved the pictures until the matching end.
    bool held;
} saved;

} // namespace

ORG_TILE* FindOrgTile(std::int16_t index, ORG_TILE* list) {
    for (ORG_TILE* tp = list->next; tp != list; tp = tp->next)
        if (tp->index == index) return tp;
    return nullptr;
}

// Appends at the tail. list->prev is overwritten last because the steps before it still need the
// old tail.
void InsertOrgTile(ORG_TILE* tp, ORG_TILE* list) {
    tp->prev = list->prev;
    tp->next = list;
    list->prev->next = tp;
    list->prev = tp;
}

ORG_TILE* InitOrgTile(ORG_TILE* list) {
    auto* tp = static_cast<ORG_TILE*>(CallocMem(sizeof(ORG_TILE), 1));
    if (!tp) Error("out of memory for a lock-out picture");
    InsertOrgTile(tp, list);
    return tp;
}

// Unlinks and frees the entry, so it must not be a list head and the caller may not use tp
// afterwards.
void KillOrgTile(ORG_TILE* tp) {
    tp->prev->next = tp->next;
    tp->next->prev = tp->prev;
    FreeMem(tp);
}

void JS_InitLockouts() {
    // Drops the entries of an earlier level first, since their indices would name unrelated walls
    // and sectors.
    JS_UnInitLockouts();
    ForEachLockoutPic([](std::int16_t& pic, int place, std::int16_t index) {
        std::int16_t r = Parental(pic);
        if (r > MAX_LOCKOUT_PIC) JS_PlockError(index, place);
        // Pictures without a replacement get no entry, and JS_ToggleLockouts leaves them alone.
        if (r < 0) return;
        ORG_TILE* list = lockout_lists[place];
        ORG_TILE* tp = FindOrgTile(index, list);
        if (!tp) tp = InitOrgTile(list);
        tp->index = index;
        tp->orgpicnum = pic;
    });
}

void JS_ToggleLockouts() {
    bool on = gs.Kiwi != 0;
    ForEachLockoutPic([on](std::int16_t& pic, int place, std::int16_t index) {
        if (on) {
            // Switching on twice without restoring would look up the replacement's own
            // replacement, so the original pictures should be in place first.
            if (std::int16_t r = Parental(pic); r >= 0) pic = r;
        } else if (const ORG_TILE* tp = FindOrgTile(index, lockout_lists[place])) {
            pic = tp->orgpicnum;
        }
    });
}

void JS_UnInitLockouts() {
    for (int place = LOCK_WALL; place <= LOCK_FLOOR; ++place) {
        ORG_TILE* list = lockout_lists[place];
        // Reads the head's next link afresh after a removal, as the old entry has been freed; the
        // null test accepts a head that was never linked.
        while (list->next != list && list->next)
            KillOrgTile(list->next);
        EmptyList(list);
    }
}

void JS_DrawLockouts(bool begin) {
    if (begin) {
        // A repeated begin is ignored, because saving again would store the replacements as if
        // they were the map's own pictures.
        if (!gs.Kiwi || saved.held) return;
        for (int i = 0; i < numwalls; ++i)
            saved.wallpic[i] = wall[i].picnum, saved.overpic[i] = wall[i].overpicnum;
        for (int i = 0; i < numsectors; ++i)
            saved.ceilingpic[i] = sector[i].ceilingpicnum, saved.floorpic[i] = sector[i].floorpicnum;
        saved.held = true;
        JS_ToggleLockouts();
        return;
    }
    // The restore depends on held and not on gs.Kiwi, so changing the setting in mid-frame still
    // brings the originals back. Picture changes made between begin and end are overwritten.
    if (!saved.held) return;
    for (int i = 0; i < numwalls; ++i)
        wall[i].picnum = saved.wallpic[i], wall[i].overpicnum = saved.overpic[i];
    for (int i = 0; i < numsectors; ++i)
        sector[i].ceilingpicnum = saved.ceilingpic[i], sector[i].floorpicnum = saved.floorpic[i];
    saved.held = false;
}

// ---- Key locks

namespace {

constexpr std::int16_t PIC_LOCK_KEY = 1846, PIC_LOCK_KEY_OPEN = 1847, PIC_LOCK_CARD = 1850,
                       PIC_LOCK_CARD_OPEN = 1851, PIC_LOCK_CODE = 1852, PIC_LOCK_CODE_OPEN = 1853,
                       PIC_LOCK_CODE_SHUT = 1854;

// Keys 4 and 5 share palette 20, and keys 1 and 8 share 25, so either key of such a pair answers
// to the same locks. Numbers outside 1 to 8 give 0.
std::uint8_t KeyPal(std::int16_t key_num) {
    static constexpr std::uint8_t pals[] = {25, 23, 22, 20, 20, 17, 24, 25};
    return key_num >= 1 && key_num <= 8 ? pals[key_num - 1] : 0;
}

void LockSound(std::int16_t sndnum, spritetype* sp) {
    PlaySound(sndnum, &sp->x, &sp->y, &sp->z, V3DF_NO_PAN | V3DF_NO_DOPPLER);
}

} // namespace

void UnlockKeyLock(std::int16_t key_num, std::int16_t hit_sprite) {
    std::uint8_t pal = KeyPal(key_num);
    for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        if (sp->pal != pal) continue;
        // Locks of the key's palette react by kind: a key lock opens only when it was the one hit,
        // card locks all open, and code locks show open on the one hit and shut on the others.
        switch (sp->picnum) {
        case PIC_LOCK_KEY:
            LockSound(209, sp);
            if (i == hit_sprite) sp->picnum = PIC_LOCK_KEY_OPEN;
            break;
        case PIC_LOCK_CARD:
            LockSound(325, sp);
            sp->picnum = PIC_LOCK_CARD_OPEN;
            break;
        case PIC_LOCK_CODE:
            LockSound(324, sp);
            sp->picnum = i == hit_sprite ? PIC_LOCK_CODE_OPEN : PIC_LOCK_CODE_SHUT;
            break;
        default:
            break;
        }
    }
}

// ---- Drawn sprites

namespace {

struct AutoSize {
    std::int16_t picnum;
    std::uint8_t xrepeat, yrepeat;
};
constexpr AutoSize auto_sizes[] = {
    {1765, 39, 45}, {1769, 39, 45}, {1773, 39, 45}, {1777, 39, 45}, {1767, 36, 33}, {1771, 36, 33},
    {1775, 36, 33}, {1779, 36, 33}, {1794, 57, 58}, {1797, 43, 40}, {1807, 43, 40}, {1805, 32, 34},
    {1808, 64, 47}, {1810, 30, 38}, {1811, 50, 54}, {1817, 54, 52}, {1819, 46, 47}, {1829, 37, 30},
    {1846, 47, 40}, {1847, 47, 40}, {3030, 82, 84}, {3031, 59, 71},
};

// This picture becomes a voxel even when the player has voxels switched off.
constexpr std::int16_t PIC_ALWAYS_VOXEL = 764;

} // namespace

std::uint8_t bAutoSize = 1;

// The first row for the picture replaces both repeats; a picture without a row keeps its size.
void DoAutoSize(spritetype* tspr) {
    if (!bAutoSize) return;
    for (const AutoSize& a : auto_sizes)
        if (a.picnum == tspr->picnum) {
            tspr->xrepeat = a.xrepeat;
            tspr->yrepeat = a.yrepeat;
            return;
        }
}

void JAnalyzeSprites(spritetype* tspr) {
    // Sizing comes first because the table is keyed by the original picture, which the voxel step
    // below replaces.
    DoAutoSize(tspr);
    if (tspr->picnum < 0 || tspr->picnum >= MAXTILES) return;
    if (!gs.Voxels && tspr->picnum != PIC_ALWAYS_VOXEL) return;
    if (std::int16_t voxel = aVoxelArray[tspr->picnum].Voxel; voxel >= 0) {
        tspr->picnum = voxel;
        // Both bits together make the engine draw the sprite as a voxel.
        tspr->cstat |= 0x30;
    }
}

// ---- Echo spots and wall sounds

void JS_ProcessEchoSpot() {
    PLAYER* pp = &Player[screenpeek];
    bool reverb_set = false;
    for (std::int16_t i = headspritestat[STAT_ECHO]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        // The marker's ang serves as its radius, compared with the sum of the x and y distances.
        if (std::abs(sp.x - pp->posx) + std::abs(sp.y - pp->posy) > sp.ang) continue;
        // Reverb is kept within 100 to 200, so a lotag of 50 gives 100. When spots overlap, the
        // last one on the list decides.
        COVER_SetReverb(std::clamp<int>(sp.lotag, 100, 200));
        reverb_set = true;
    }
    // Reverb is switched off only if no spot applies, the player is not under water and has no
    // reverb level of their own.
    if (!reverb_set && !(pp->Flags & PLF_UNDER_WATER) && pp->ReverbLevel <= 0) COVER_SetReverb(0);
}

void SpawnWallSound(std::int16_t sndnum, std::int16_t i) {
    // The sound needs a sprite to give it a position; when none can be had, no sound is played.
    std::int16_t s = COVERinsertsprite(0, 0);
    if (s < 0) return;
    spritetype* sp = &sprite[s];
    sp->cstat = 0;
    sp->extra = 0;
    const walltype& w = wall[i];
    std::int32_t x = (w.x + wall[w.point2].x) / 2, y = (w.y + wall[w.point2].y) / 2;
    // A wall without a sector behind it sounds from its own sector's middle height.
    std::int16_t behind = w.nextsector >= 0 ? w.nextsector : SectorOfWall(i);
    // Halfway between ceiling and floor: -8192 and 0 give -4096. Without a sector the height is 0.
    std::int32_t z = behind >= 0 ? (sector[behind].ceilingz + sector[behind].floorz) / 2 : 0;
    // The sprite is placed before PlaySound, which receives the addresses of its coordinates.
    setsprite(s, x, y, z);
    if (PlaySound(sndnum, &sp->x, &sp->y, &sp->z, V3DF_NO_PAN | V3DF_NO_DOPPLER) >= 0) Set3DSoundOwner(s);
}

// The sound number for a wall picture, or -1 when it has none.
std::int16_t CheckTileSound(std::int16_t picnum) {
    switch (picnum) {
    case 163:
    case 167:
        return 198;
    case 175:
        return 216;
    case 179:
        return 191;
    case 300:
        return 176;
    case 334:
        return 222;
    case 2672:
    case 3382:
        return 226;
    case 2690:
        return 234;
    case 2782:
        return 225;
    default:
        return -1;
    }
}
