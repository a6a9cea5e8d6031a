// The panel-sprite engine: each player's list of first-person sprites, kept in ascending priority,
// stepped once a tic and drawn once a frame.
// The status bar's boxes: health, armour, ammunition, the weapon summary, keys, time limit, and the
// rules by which those values change.
#include "game/weapons/panel.h"
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "game/frame/cheats.h"
#include "game/frame/game.h"
#include "game/player/inv.h"
#include "game/frame/input.h"
#include "game/frame/player.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/front/colormap.h"
#include "game/front/console.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/player/player.h"
#include "utility/mathutil.h"

#include <cstdio>

// Each player's first-person sprites form a circular list closed by a head inside PLAYER, and new
// sprites are linked in by priority. pSpriteControl steps the list through each sprite's state or
// its tic function, and pDisplaySprites hands the sprites to rotatesprite in list order, so higher
// priorities land on top. The status bar code changes a player's values and shows them by putting
// boxes into the same list, which are drawn once and then freed. Those update functions return
// early while Prediction is set. Walks that may kill a sprite read its next link first.
std::uint8_t DebugPanel, DrawBeforeView;
std::uint8_t UziRecoilYadj;

namespace {

// The list head lives in PLAYER as a pair of links; it is never read as a whole record.
PANEL_SPRITE* Head(PLAYER* pp) {
    return reinterpret_cast<PANEL_SPRITE*>(&pp->PanelSpriteList);
}
PANEL_SPRITE*& NextLink(PLAYER* pp, PANEL_SPRITE* p) {
    // The head has its own link fields in PLAYER. Reading p->next through the cast head pointer
    // would depend on how the two structs are laid out, so the choice is made here.
    return p == Head(pp) ? pp->PanelSpriteList.Next : p->next;
}
PANEL_SPRITE*& PrevLink(PLAYER* pp, PANEL_SPRITE* p) {
    return p == Head(pp) ? pp->PanelSpriteList.Prev : p->prev;
}

// The caller passes its own __LINE__, so the assertion names the place that received the null
// sprite and not this helper.
void CheckSprite(const PANEL_SPRITE* psp, unsigned line) {
    if (!psp) _Assert("psp", "panel.cpp", line);
}

// Positions are 16.16 fixed point. The shift rounds down: 0x18000 (1.5) gives 1, and -0x8000
// (-0.5) gives -1.
std::int32_t Whole(std::int32_t v) {
    return v >> 16;
}

// Every sprite of the list that passes the test is killed; true when any was.
template <class Test> bool KillWhere(PLAYER* pp, Test test) {
    bool any = false;
    for (PANEL_SPRITE *p = pFirstSprite(pp), *next; !pListEnd(pp, p); p = next) {
        // pKillSprite frees p, so its link has to be read before the test and the kill.
        next = p->next;
        if (test(p)) {
            pKillSprite(p);
            any = true;
        }
    }
    return any;
}

// Each overlay has its own tic count, independent of the sprite's state. Surplus time carries
// over: in a row of 4 tics the count goes 3, then 6, which moves to the next row with 2 left.
void AdvanceOverlays(PANEL_SPRITE* psp) {
    for (PANEL_OVERLAY& o : psp->overlay) {
        if (!o.state) continue;
        o.tics = static_cast<std::int16_t>(o.tics + 3);
        while (o.state && o.tics >= o.state->tics) {
            o.tics = static_cast<std::int16_t>(o.tics - o.state->tics);
            // A row without a successor is held, so an overlay's last picture stays up.
            if (!o.state->next) break;
            o.state = o.state->next;
        }
    }
}

} // namespace

// A cleared player record (links null) holds an empty list.
PANEL_SPRITE* pFirstSprite(PLAYER* pp) {
    // With both links on the head, insertion into an empty list needs no special case. Insertion
    // and the walks start through this function, so they may be the first to touch a cleared
    // player.
    if (!pp->PanelSpriteList.Next || !pp->PanelSpriteList.Prev)
        pp->PanelSpriteList.Next = pp->PanelSpriteList.Prev = Head(pp);
    return pp->PanelSpriteList.Next;
}
bool pListEnd(PLAYER* pp, const PANEL_SPRITE* p) {
    return p == Head(pp);
}

// In front of the first sprite of equal or higher priority, so among equals the newest comes first.
void InsertPanelSprite(PLAYER* pp, PANEL_SPRITE* psp) {
    // With priorities 10, 20, 20 in the list, a new 20 stops at the first 20 and goes in right
    // after the 10. It is therefore drawn before the older two, which cover it where they overlap.
    PANEL_SPRITE* at = pFirstSprite(pp);
    while (!pListEnd(pp, at) && at->priority < psp->priority)
        at = at->next;
    PANEL_SPRITE* before = PrevLink(pp, at);
    psp->next = at;
    psp->prev = before;
    NextLink(pp, before) = psp;
    PrevLink(pp, at) = psp;
}

// Needs psp->owner, which tells the link helpers whether a neighbour is the head. The removed
// sprite's own links keep their old values.
void RemovePanelSprite(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    NextLink(pp, psp->prev) = psp->next;
    PrevLink(pp, psp->next) = psp->prev;
}

void pNullAnimator(PANEL_SPRITE*) {}

PANEL_SPRITE* pSpawnSprite(PLAYER* pp, PANEL_STATE* state, std::uint8_t priority, std::int32_t x,
                           std::int32_t y) {
    auto* psp = static_cast<PANEL_SPRITE*>(CallocMem(sizeof(PANEL_SPRITE), 1));
    CheckSprite(psp, __LINE__);
    // Insertion compares the priority, so it must be set first. Changing it later does not move
    // the sprite in the list.
    psp->priority = priority;
    InsertPanelSprite(pp, psp);
    psp->x = x << 16;
    psp->y = y << 16;
    psp->owner = pp;
    pSetState(psp, state);
    psp->state_pic = state ? state->pic : -1;
    // 65536 is a scale of 1.0 in 16.16 fixed point.
    psp->scale = 65536;
    for (PANEL_OVERLAY& o : psp->overlay) {
        // Without a state, an overlay picture below zero means there is nothing to draw;
        // DrawOverlays skips it.
        o.state = nullptr;
        o.pic = o.xoff = o.yoff = -1;
    }
    return psp;
}

// Unlinks before freeing, since the neighbours are reached through the sprite's own links. The
// pointer is dead afterwards, also for the caller.
void pKillSprite(PANEL_SPRITE* psp) {
    CheckSprite(psp, __LINE__);
    RemovePanelSprite(psp);
    FreeMem(psp);
}

void pSuicide(PANEL_SPRITE* psp) {
    pKillSprite(psp);
}
// The kill waits for the next pSpriteControl pass and happens only once the sprite has no state,
// because a state takes precedence over tic_fn there.
void pSetSuicide(PANEL_SPRITE* psp) {
    psp->tic_fn = pSuicide;
}

void pClearSpriteList(PLAYER* pp) {
    KillWhere(pp, [](PANEL_SPRITE*) { return true; });
}

// Drops the one-show sprites still waiting to be drawn, such as status boxes.
void pFlushPerms(PLAYER* pp) {
    KillWhere(pp, [](PANEL_SPRITE* p) { return (p->flags & PANF_KILL_AFTER_SHOW) != 0; });
}

bool pKillScreenSpiteIDs(PLAYER* pp, std::int16_t id) {
    return KillWhere(pp, [id](PANEL_SPRITE* p) { return p->id == id; });
}

// Restarts the tic count but runs no animator. With a null state, state_pic becomes -1 and drawing
// falls back to pic.
void pSetState(PANEL_SPRITE* psp, PANEL_STATE* state) {
    CheckSprite(psp, __LINE__);
    psp->tics = 0;
    psp->state = state;
    psp->state_pic = state ? state->pic : -1;
}

// A chain of quick-call rows runs through in one tic, each animator once, in order: every row
// entered runs its quick call, also one entered straight from another quick call.
void pStateControl(PANEL_SPRITE* psp) {
    psp->tics = static_cast<std::int16_t>(psp->tics + 3);
    // A table whose rows loop without time stops after 64 steps instead of hanging the tic.
    for (int steps = 0; psp->state && psp->tics >= psp->state->tics && steps < 64; ++steps) {
        // The surplus is kept so that rows average their exact length: a row of 8 tics is left at
        // 9, and the next one starts with 1 already counted.
        psp->tics = static_cast<std::int16_t>(psp->tics - psp->state->tics);
        psp->state = psp->state->next;
        // A quick call that chose another state (a rest test, a reload) is left in the state it chose.
        for (int chain = 0; psp->state && (psp->state->flags & PSF_QUICK_CALL) && chain < 64; ++chain) {
            PANEL_STATE* quick = psp->state;
            // The animator is called without a null test, so a quick-call row must have one. It
            // must not free the sprite, whose state is read right after the call.
            quick->animator(psp);
            if (psp->state == quick) psp->state = quick->next;
        }
    }
    // A table that ends in null leaves the sprite in the list: from then on pSpriteControl runs
    // its tic_fn and drawing uses pic.
    if (!psp->state) return;
    psp->state_pic = psp->state->pic;
    AdvanceOverlays(psp);
    // Nothing touches the sprite after this call, so the animator of a timed row may kill it.
    if (psp->state->animator) psp->state->animator(psp);
}

void pSpriteControl(PLAYER* pp) {
    for (PANEL_SPRITE *p = pFirstSprite(pp), *next; !pListEnd(pp, p); p = next) {
        next = p->next;
        if (p->state)
            pStateControl(p);
        else if (p->tic_fn)
            p->tic_fn(p);
    }
}

// Stops at the first sprite of higher priority: the list is in ascending order.
PANEL_SPRITE* pFindMatchingSprite(PLAYER* pp, std::int32_t x, std::int32_t y, std::int16_t priority) {
    for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next) {
        if (p->priority > priority) break;
        // Fractions are ignored, so a sprite that has moved by less than a pixel from its whole
        // position still matches.
        if (Whole(p->x) == x && Whole(p->y) == y && p->priority == priority) return p;
    }
    return nullptr;
}

PANEL_SPRITE* pSpawnFullViewSprite(PLAYER* pp, std::int16_t pic, std::int16_t priority, std::int32_t x,
                                   std::int32_t y) {
    // A sprite at the same place and priority is taken over, whatever its picture. Repeated
    // updates before the next drawing therefore replace a box instead of stacking copies.
    PANEL_SPRITE* psp = pFindMatchingSprite(pp, x, y, priority);
    if (!psp) psp = pSpawnSprite(pp, nullptr, static_cast<std::uint8_t>(priority), x, y);
    // DisplaySprite uses pic only when state_pic is -1 or there is no state; this also covers a
    // reused sprite that had a state picture.
    psp->state_pic = -1;
    psp->pic = pic;
    psp->clip_x1 = 0;
    psp->clip_y1 = 0;
    psp->clip_x2 = static_cast<std::int16_t>(xdim - 1);
    psp->clip_y2 = static_cast<std::int16_t>(ydim - 1);
    // Must not be zero for a one-show sprite, or DisplaySprite would kill it before drawing it.
    psp->pages_left = static_cast<std::int16_t>(numpages);
    psp->flags |= PANF_SCREEN_COORDS | PANF_SCREEN_SCALED;
    return psp;
}

PANEL_SPRITE* pSpawnFullScreenSprite(PLAYER* pp, std::int16_t pic, std::int16_t priority, std::int32_t x,
                                     std::int32_t y) {
    PANEL_SPRITE* psp = pSpawnFullViewSprite(pp, pic, priority, x, y);
    psp->flags |= PANF_KILL_AFTER_SHOW;
    return psp;
}

// Sets the position afresh from base_x and base_y on each call, so bob and recoil offsets never
// accumulate.
void pWeaponBob(PANEL_SPRITE* psp, std::int16_t moving) {
    PLAYER* pp = psp->owner;
    auto amp = static_cast<std::int16_t>(FindDistance2D(pp->xvect, pp->yvect) >> 15);
    // A quarter more than the speed, up to 128: a shifted distance of 100 gives 125, while 104
    // gives 130 and is cut to 128.
    amp = static_cast<std::int16_t>(amp + (amp >> 2));
    if (amp > 128) amp = 128;
    if (moving)
        psp->flags |= PANF_BOB;
    else if ((psp->bob_index & 1023) < 70) {
        psp->flags &= ~PANF_BOB;
        // Index 0 starts the next swing to one side and 1024 to the other.
        psp->bob_index = RandomRange(1024) < 512 ? 1024 : 0;
    }
    std::int32_t dx = 0, dy = 0;
    if (psp->flags & PANF_BOB) {
        psp->bob_index =
            static_cast<std::int16_t>((psp->bob_index + 24 + 3 * (RandomRange(1024) & 7)) & 2047);
        dx = (psp->bob_width * sintable[psp->bob_index]) >> 14;
        // Masking with 1023 keeps the sine in its positive half, so dy is never negative: the
        // weapon dips below its base twice for each full sideways swing. The table peaks at 16384,
        // which the shift by 14 turns into 1.
        dy = ((amp >> psp->bob_height_shift) * sintable[(psp->bob_index + 512) & 1023]) >> 14;
    }
    psp->x = (psp->base_x + dx) << 16;
    psp->y = (psp->base_y + dy + UziRecoilYadj) << 16;
}

namespace {

// Added to jump_speed on each call, in 1/65536 pixel per tic.
constexpr std::int32_t PANEL_GRAVITY = 8000;

void PanelMove(PANEL_SPRITE* psp) {
    // The speed is per tic and a call covers three, so a jump_speed of 65536 moves the sprite 3
    // pixels. Down is positive; a jump starts with a negative speed.
    psp->y += 3 * psp->jump_speed;
}

} // namespace

void DoPanelFall(PANEL_SPRITE* psp) {
    psp->jump_speed += psp->jump_gravity;
    PanelMove(psp);
}

// Keeps the current jump_speed and makes the first step at once: from rest the speed becomes 8000
// and y grows by 24000, about a third of a pixel.
void DoBeginPanelFall(PANEL_SPRITE* psp) {
    psp->flags |= PANF_FALLING;
    psp->flags &= ~PANF_JUMPING;
    psp->jump_gravity = PANEL_GRAVITY;
    DoPanelFall(psp);
}

void DoPanelJump(PANEL_SPRITE* psp) {
    psp->jump_speed += psp->jump_gravity;
    // Past the top of the jump, the fall begins in the same call and adds gravity again: a speed
    // of -5000 with gravity 8000 becomes 3000, then 11000 before the move. A speed of exactly 0
    // still counts as jumping.
    if (psp->jump_speed > 0) {
        psp->flags |= PANF_FALLING;
        psp->flags &= ~PANF_JUMPING;
        psp->jump_gravity = PANEL_GRAVITY;
        DoPanelFall(psp);
        return;
    }
    PanelMove(psp);
}

void pToggleCrosshair(PLAYER*) {
    gs.Crosshair = !gs.Crosshair;
}

namespace {

constexpr std::uint32_t PLF_VIEW_OUTSIDE_KEEP = 0x08000000; // the companion of the chase-view bit
constexpr int WPN_MODE_SHOTGUN = 1;                         // WpnModes: uzi, shotgun, rocket, nuke
constexpr int INVENTORY_CLOAK = 2;

struct PicSwap {
    std::int16_t from, to;
};
constexpr PicSwap BloodySwaps[] = {{2080, 4090}, {2081, 4091}, {2082, 4092}, {2083, 4093}, {4050, 4051},
                                   {4070, 4077}, {4071, 4074}, {4072, 4075}, {4073, 4076}};
constexpr PicSwap ShotgunAutoSwaps[] = {{2211, 2226}, {2212, 2225}, {2213, 2227}, {2216, 2227}};

template <std::size_t N> std::int16_t Swap(const PicSwap (&table)[N], std::int16_t pic) {
    for (const PicSwap& s : table)
        if (s.from == pic) return s.to;
    return pic;
}

std::int16_t SubstitutePicture(const PLAYER* pp, std::int16_t pic) {
    bool bloody = pp->BloodyWeapon && !gs.Kiwi && !Global_PLock;
    // Must come before the range test below, which also contains 2130 and would return the plain
    // dart picture 2510 for a bloody weapon.
    if (pic == 2130 && bloody) return gs.Darts ? 2518 : 2138;
    // The eight pictures keep their order: 2133 becomes 2513.
    if (gs.Darts && pic >= 2130 && pic <= 2137) return static_cast<std::int16_t>(pic - 2130 + 2510);
    if (bloody) pic = Swap(BloodySwaps, pic);
    if (pp->WpnModes[WPN_MODE_SHOTGUN] == 1) pic = Swap(ShotgunAutoSwaps, pic);
    return pic;
}

// The arguments of rotatesprite, filled in steps. EnvironmentLook comes first, then DrawBits,
// which may replace the shade, then StateLook, which adjusts the result.
struct PanelDraw {
    std::int32_t x, y;
    std::int16_t ang, pic;
    std::int8_t shade;
    std::uint8_t pal, bits;
    std::int32_t x1, y1, x2, y2;
};

// Shade and palette from the player's sector; false when the sprite is not drawn in this view.
bool EnvironmentLook(const PANEL_SPRITE* psp, PanelDraw* d) {
    const PLAYER* pp = psp->owner;
    if ((pp->Flags & PLF_VIEW_OUTSIDE) && !(pp->Flags & PLF_VIEW_OUTSIDE_KEEP)) return false;
    if (pp->Flags & PLF_VIEW_FROM_CAMERA) return false;
    // A player outside any sector keeps the sprite's own palette and a shade of 0.
    if (pp->cursectnum < 0 || pp->cursectnum >= numsectors) return true;
    const sectortype& s = sector[pp->cursectnum];
    d->pal = s.floorpal;
    // These three floor palettes do not tint the weapon; the sprite's own palette is used. The
    // sector flag tested next overrides either choice with 0.
    if (d->pal == 1 || d->pal == 5 || d->pal == 9) d->pal = psp->pal;
    if (SectUser[pp->cursectnum] && (SectUser[pp->cursectnum]->flags & 8)) d->pal = 0;
    if (pp->InvActive[INVENTORY_CLOAK]) d->bits |= 1;
    // Ten steps brighter than the floor, since lower shades are brighter: a floor shade of 20
    // gives 10.
    d->shade = static_cast<std::int8_t>(s.floorshade - 10);
    return true;
}

void DrawBits(const PANEL_SPRITE* psp, PanelDraw* d) {
    d->bits |= 2;
    if (psp->flags & PANF_TRANSLUCENT) d->bits |= 1;
    if (psp->flags & PANF_TRANS_ALT) d->bits |= 32;
    if (psp->flags & PANF_TOP_LEFT) d->bits |= 16;
    if (psp->flags & PANF_SCREEN_COORDS) {
        // Screen coordinates mean a top-left origin and no scaling unless asked for. A sprite from
        // pSpawnFullViewSprite goes from 2 to 16, then to 26 when scaling and freedom from the
        // view window are added.
        d->bits = static_cast<std::uint8_t>((d->bits | 16) & ~2);
        if (psp->flags & PANF_SCREEN_SCALED) d->bits |= 2 | 8;
        if (psp->flags & PANF_NOT_VIEW_CLIPPED) d->bits |= 8;
        d->x1 = psp->clip_x1, d->y1 = psp->clip_y1, d->x2 = psp->clip_x2, d->y2 = psp->clip_y2;
        // The sprite's own shade counts only here; other sprites keep the one from their
        // surroundings, or 0.
        d->shade = static_cast<std::int8_t>(psp->shade);
    } else {
        d->x1 = windowx1, d->y1 = windowy1, d->x2 = windowx2, d->y2 = windowy2;
    }
}

void StateLook(const PANEL_SPRITE* psp, PanelDraw* d) {
    std::uint32_t sflags = psp->state ? psp->state->flags : 0;
    if ((sflags & PSF_XFLIP) || (psp->flags & PANF_XFLIP)) {
        // A half turn (1024 of 2048) together with the vertical flip of bit 4 amounts to a
        // left-right mirror.
        d->ang = static_cast<std::int16_t>((d->ang + 1024) & 2047);
        d->bits |= 4;
    }
    if (sflags & PSF_SHADE_NONE)
        d->shade = 0;
    else if (sflags & PSF_SHADE_HALF)
        d->shade = static_cast<std::int8_t>(d->shade / 2);
    bool hands = d->pic == 2220 || d->pic == 2221 || d->pic == 4080 || d->pic == 4081;
    std::int16_t body = psp->owner->PlayerSprite;
    // These pictures take the body's palette, but only if nothing has coloured them yet.
    if (d->pal == 0 && hands && body >= 0 && body < MAXSPRITES && User[body]) d->pal = User[body]->spal;
}

void DrawOverlays(const PANEL_SPRITE* psp, const PanelDraw& d, std::int8_t env_shade) {
    for (const PANEL_OVERLAY& o : psp->overlay) {
        std::int16_t pic = o.state ? o.state->pic : o.pic;
        if (pic == 0 || (!o.state && pic < 0)) continue;
        std::int8_t shade = (o.flags & PSF_SHADE_NONE) ? 0 : env_shade;
        // Offsets are added before scaling. Angle, palette, bits and clipping are the parent's, so
        // an overlay follows its flip and translucency.
        rotatesprite((d.x + o.xoff) << 16, (d.y + o.yoff) << 16, psp->scale, d.ang, pic, shade, d.pal, d.bits,
                     d.x1, d.y1, d.x2, d.y2);
    }
}

// Draws one sprite; false when it was killed.
bool DisplaySprite(PANEL_SPRITE* psp) {
    if (DrawBeforeView && !(psp->flags & PANF_BEFORE_VIEW)) return true;
    // Returns before the one-show test, so a hidden sprite is neither drawn nor used up and can
    // appear later.
    if (psp->flags & PANF_HIDE) return true;
    if ((psp->flags & PANF_KILL_AFTER_SHOW) && psp->pages_left == 0) {
        pKillSprite(psp);
        return false;
    }
    PanelDraw d{Whole(psp->x), Whole(psp->y), psp->draw_ang, 0, 0, psp->pal, 0, 0, 0, 0, 0};
    d.pic = (psp->state_pic == -1 || !psp->state) ? psp->pic : psp->state_pic;
    d.pic = SubstitutePicture(psp->owner, d.pic);
    if ((psp->flags & PANF_INVISIBLE) || (psp->state && (psp->state->flags & PSF_INVISIBLE))) return true;
    if ((psp->flags & PANF_ENVIRONMENT) && !EnvironmentLook(psp, &d)) return true;
    // Saved before the state's shade flags act, so that a darkened or full-bright state does not
    // change its overlays.
    std::int8_t env_shade = d.shade;
    DrawBits(psp, &d);
    StateLook(psp, &d);
    if (psp->flags & PANF_KILL_AFTER_SHOW) {
        // Bit 128 has the engine repeat the drawing on all pages. One call is enough, so the page
        // count is zeroed and the sprite is freed below.
        d.bits |= 128;
        psp->pages_left = 0;
    }
    rotatesprite(d.x << 16, d.y << 16, psp->scale, d.ang, d.pic, d.shade, d.pal, d.bits, d.x1, d.y1, d.x2,
                 d.y2);
    DrawOverlays(psp, d, env_shade);
    if (psp->flags & PANF_KILL_AFTER_SHOW) {
        if (--psp->pages_left <= 0) {
            pKillSprite(psp);
            return false;
        }
    }
    return true;
}

// The viewed player's list, unless the panel is off or the map view covers the screen.
void DrawViewedPanel() {
    if (!PanelUpdateMode || DebugPanel || dimensionmode == 2) return;
    // Walking the connected players means nothing is drawn when screenpeek is not among them.
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        if (i == screenpeek) pDisplaySprites(&Player[i]);
}

} // namespace

void pDisplaySprites(PLAYER* pp) {
    for (PANEL_SPRITE *p = pFirstSprite(pp), *next; !pListEnd(pp, p); p = next) {
        next = p->next;
        DisplaySprite(p);
    }
}

void UpdatePanel() {
    DrawViewedPanel();
}

void PreUpdatePanel() {
    DrawBeforeView = 1;
    DrawViewedPanel();
    // Must be cleared again, or UpdatePanel would skip the sprites not marked PANF_BEFORE_VIEW.
    DrawBeforeView = 0;
}

namespace {

constexpr std::int16_t PANEL_HEALTH_BOX = 2401, PANEL_KEY_BOX = 2402, PANEL_AMMO_BOX = 2404,
                       PANEL_SUMMARY_BOX_0 = 2405, PANEL_SUMMARY_BOX_1 = 2406;
// Key pictures use the higher priority so that they are drawn over their box.
constexpr std::int16_t BOX_PRIORITY = 128, SUMMARY_PRIORITY = 250;
constexpr std::int16_t KEY_PICS[8] = {2392, 2394, 2393, 2395, 2448, 2449, 2458, 2459};
// Weapons that are their own ammunition: the fist, the star, the sticky mine and the sword.
constexpr std::uint32_t WEAPON_IS_AMMO = 0x2043;
// The weapon field of the input bits.
constexpr std::uint32_t SK_WEAPON_MASK = 0xF;

// Boxes are drawn only for the viewed player while the status bar shows.
bool StatusBarShown(PLAYER* pp) {
    return gs.BorderNum >= 2 && pp == &Player[screenpeek];
}

USER* BodyUser(PLAYER* pp) {
    return pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
}

// Weapons may share one ammunition pool; -1 means the weapon uses its own. The index is not
// checked here, so callers must pass a valid weapon.
std::int16_t AmmoWeapon(std::int16_t weapon) {
    return DamageData[weapon].ammo_weapon != -1 ? DamageData[weapon].ammo_weapon : weapon;
}

void DrawHealth(PLAYER* pp, std::int16_t health) {
    if (!StatusBarShown(pp)) return;
    pSpawnFullScreenSprite(pp, PANEL_HEALTH_BOX, BOX_PRIORITY, 20, 168);
    DisplayPanelNumber(pp, 22, 172, health);
}

// The ammunition box of the weapon in the hands: only the blank for a weapon without ammunition.
void DrawAmmo(PLAYER* pp, std::int16_t weapon) {
    if (!StatusBarShown(pp)) return;
    // The box is spawned before the test for ammunition, so it covers an old number even when no
    // new one follows.
    pSpawnFullScreenSprite(pp, PANEL_AMMO_BOX, BOX_PRIORITY, 197, 168);
    if (DamageData[weapon].max_ammo == -1) return;
    DisplayPanelNumber(pp, 198, 172, pp->WpnAmmo[AmmoWeapon(weapon)]);
}

} // namespace

// The value also carries the kind of change. Damage from -1000 is heavy and from -2000 bypasses
// armour, with the offset removed first: -1030 is 30 points of heavy damage, -2040 is 40 points
// past the armour. Above 1000, the excess is added without the test against MaxHealth, though the
// final clamp still applies. Zero only clamps and redraws.
void PlayerUpdateHealth(PLAYER* pp, std::int16_t value) {
    USER* u = BodyUser(pp);
    if (Prediction || !u) return;
    if ((GodMode && value < 0) || (pp->Flags & PLF_DEAD)) return;
    std::int32_t v = value;
    if (v < 0) {
        bool skip_armor = false, heavy = false;
        if (v <= -2000) {
            v += 2000;
            skip_armor = true;
        } else if (v <= -1000) {
            v += 1000;
            heavy = true;
        }
        // The damage before armour takes its share.
        u->LastDamage = static_cast<std::int16_t>(-v);
        // The split ignores how much armour is left: 30 points cost 18 armour and 12 health even
        // with 5 armour remaining, and PlayerUpdateArmor stops at 0.
        if (pp->Armor && !skip_armor) {
            std::int16_t armor_part, player_part;
            ArmorCalc(static_cast<std::int16_t>(-v), &armor_part, &player_part);
            PlayerUpdateArmor(pp, static_cast<std::int16_t>(-armor_part));
            v = -player_part;
        }
        u->Health = static_cast<std::int16_t>(u->Health + v);
        // Armour can absorb a single point completely, and then there is no pain sound.
        if (v < 0) {
            std::int32_t k = RandomRange(5);
            PlayerSound((u->Health > 50 ? 256 : 383) + k, &pp->posx, &pp->posy, &pp->posz,
                        V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN, pp);
        }
        if (pp == &Player[screenpeek]) {
            if (heavy)
                SetFadeAmt(pp, -40, 144);
            else if (v <= -10)
                SetFadeAmt(pp, static_cast<std::int16_t>(v), 112);
            else
                SetFadeAmt(pp, -20, 112);
        }
        // A raised limit is lost once damage brings health to 100 or below.
        if (u->Health <= 100) pp->MaxHealth = 100;
    } else if (v > 1000) {
        u->Health = static_cast<std::int16_t>(u->Health + v - 1000);
    } else if (u->Health < pp->MaxHealth) {
        u->Health = static_cast<std::int16_t>(u->Health + v);
    }
    u->Health = static_cast<std::int16_t>(std::clamp<std::int32_t>(u->Health, 0, pp->MaxHealth));
    DrawHealth(pp, u->Health);
}

void ArmorCalc(std::int16_t amount, std::int16_t* armor_part, std::int16_t* player_part) {
    // The formula would give a single point wholly to the armour every time, so a random bit
    // decides whether the player loses one too.
    if (amount == 1) {
        *armor_part = 1;
        *player_part = static_cast<std::int16_t>((krand() >> 8) & 1);
        return;
    }
    // amount x 0.6 + 0.5, truncated: (6 x amount + 5) / 10 for the positive amounts that reach here.
    *armor_part = static_cast<std::int16_t>((6 * amount + 5) / 10);
    *player_part = static_cast<std::int16_t>(amount - *armor_part);
}

// 1050 and 1100 set the armour to 50 or 100; other values are added and the sum is held within 0
// to 100. Zero just redraws the box.
void PlayerUpdateArmor(PLAYER* pp, std::int16_t value) {
    if (Prediction) return;
    if (value == 1050)
        pp->Armor = 50;
    else if (value == 1100)
        pp->Armor = 100;
    else
        pp->Armor = static_cast<std::int16_t>(pp->Armor + value);
    pp->Armor = std::clamp<std::int16_t>(pp->Armor, 0, 100);
    if (!StatusBarShown(pp)) return;
    pSpawnFullScreenSprite(pp, PANEL_HEALTH_BOX, BOX_PRIORITY, 56, 168);
    DisplayPanelNumber(pp, 58, 172, pp->Armor);
}

void PlayerUpdateAmmo(PLAYER* pp, std::int16_t weapon, std::int16_t amount) {
    if (Prediction || weapon < 0 || weapon > WPN_SWORD) return;
    USER* u = BodyUser(pp);
    if (DamageData[weapon].max_ammo == -1) {
        if (StatusBarShown(pp)) pSpawnFullScreenSprite(pp, PANEL_AMMO_BOX, BOX_PRIORITY, 197, 168);
        return;
    }
    std::int16_t a = AmmoWeapon(weapon);
    std::int32_t ammo = pp->WpnAmmo[a] + amount;
    if (ammo <= 0) {
        // For a weapon that is its own ammunition, using up the last one also takes the weapon
        // away.
        if (WEAPON_IS_AMMO & (1u << a)) pp->WpnFlags &= ~(1u << a);
        ammo = 0;
    }
    pp->WpnAmmo[a] = static_cast<std::int16_t>(std::min<std::int32_t>(ammo, DamageData[a].max_ammo));
    PlayerUpdateWeaponSummary(pp, a);
    // The large box follows the weapon in the hands. A change made through another weapon of the
    // same pool updates only the summary.
    if (u && u->WeaponNum == weapon) DrawAmmo(pp, weapon);
}

void PlayerUpdateWeapon(PLAYER* pp, int weapon) {
    USER* u = BodyUser(pp);
    if (Prediction || !u || weapon < 0 || weapon > WPN_SWORD) return;
    u->WeaponNum = static_cast<std::int8_t>(weapon);
    DrawAmmo(pp, static_cast<std::int16_t>(weapon));
    // The highlight moves with the weapon in the hands, so all nine entries are redrawn.
    for (std::int16_t n = 1; n <= 9; ++n)
        PlayerUpdateWeaponSummary(pp, n);
}

void PlayerUpdateWeaponSummary(PLAYER* pp, std::int16_t n) {
    USER* u = BodyUser(pp);
    if (Prediction || !u || !StatusBarShown(pp) || n < 0 || n > WPN_SWORD) return;
    std::int16_t a = AmmoWeapon(n);
    if (a < 1) return; // the fist has no entry
    static constexpr std::int16_t column_x[3] = {93, 129, 159};
    // Three entries to a column: pool 5 gives column 1, row 1, at x 129 and y 175. The minimum
    // keeps the index inside column_x.
    int column = std::min((a - 1) / 3, 2), row = (a - 1) % 3;
    auto x = column_x[column], y = static_cast<std::int16_t>(169 + 6 * row);
    pSpawnFullScreenSprite(pp, column == 0 ? PANEL_SUMMARY_BOX_0 : PANEL_SUMMARY_BOX_1, BOX_PRIORITY, x, y);
    std::int16_t shade = u->WeaponNum == n ? 0 : 11;
    char text[16];
    // Prints the pool number plus one, with 10 shown as 0, so pool 9 reads "0:".
    std::snprintf(text, sizeof text, "%d:", (a + 1) % 10);
    if (pp->WpnFlags & (1u << a))
        DisplaySummaryString(pp, x, y, 1, shade, text);
    else
        DisplaySummaryString(pp, x, y, 2, static_cast<std::int16_t>(shade + 6), text);
    std::snprintf(text, sizeof text, column == 0 ? "%3d/%-3d" : "%2d/%-2d", pp->WpnAmmo[a],
                  DamageData[a].max_ammo);
    DisplaySummaryString(pp, static_cast<std::int16_t>(x + 6), y, 0, shade, text);
}

void PlayerUpdateKills(PLAYER* pp, std::int16_t value) {
    if (Prediction || gNet.MultiGameType == 3) return;
    USER* u = BodyUser(pp);
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        PLAYER* op = &Player[p];
        // The player's own count changes even without a body record; others share the change only
        // as team mates with the same body palette.
        if (op != pp) {
            USER* ou = BodyUser(op);
            bool team_mate = gNet.MultiGameType == 1 && gNet.TeamPlay && u && ou && ou->spal == u->spal;
            if (!team_mate) continue;
        }
        std::int32_t kills = op->Kills + value;
        // Above 999 the count starts again at 0, while at the low end it stops at -99.
        if (kills > 999) kills = 0;
        if (kills < -99) kills = -99;
        op->Kills = static_cast<std::int16_t>(kills);
        if (numplayers >= 2) DisplayFragNumbers(op);
    }
}

void PlayerUpdateKeys(PLAYER* pp) {
    // Game type 1 shows the time limit in this same place, so the two displays exclude each other.
    if (Prediction || !StatusBarShown(pp) || gNet.MultiGameType == 1) return;
    pSpawnFullScreenSprite(pp, PANEL_KEY_BOX, BOX_PRIORITY, 276, 168);
    std::int32_t cell_w = tilesizx[KEY_PICS[0]] + 1, cell_h = tilesizy[KEY_PICS[0]] + 2;
    for (int i = 0; i < 8; ++i) {
        if (!pp->KeyOwned[i]) continue;
        // Keys 4 to 7 use the cells of keys 0 to 3. When both are owned, the later one takes over
        // the earlier sprite, since place and priority match. Key 6 falls in cell 2: second
        // column, first row.
        int cell = i % 4;
        pSpawnFullScreenSprite(pp, KEY_PICS[i], SUMMARY_PRIORITY, 276 + (cell / 2) * cell_w,
                               170 + (cell % 2) * cell_h);
    }
}

void PlayerUpdateTimeLimit(PLAYER* pp) {
    if (Prediction || !StatusBarShown(pp) || gNet.MultiGameType != 1 || !gNet.TimeLimit) return;
    pSpawnFullScreenSprite(pp, PANEL_KEY_BOX, BOX_PRIORITY, 276, 168);
    // The clock counts 120 to the second: 7500 gives 62 seconds, printed as "001:02".
    std::int32_t seconds = gNet.TimeLimitClock / 120;
    char text[16];
    std::snprintf(text, sizeof text, "%03d:%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
    DisplaySummaryString(pp, 277, 174, 0, 0, text);
}

void PlayerUpdatePanelInfo(PLAYER* pp) {
    USER* u = BodyUser(pp);
    if (Prediction || !u) return;
    // Changes of zero make the update functions redraw their boxes without giving or taking
    // anything.
    PlayerUpdateHealth(pp, 0);
    PlayerUpdateInventory(pp, pp->InvCurrent);
    PlayerUpdateAmmo(pp, u->WeaponNum, 0);
    PlayerUpdateWeapon(pp, u->WeaponNum);
    PlayerUpdateKeys(pp);
    PlayerUpdateArmor(pp, 0);
    for (std::int16_t n = 1; n <= 9; ++n)
        PlayerUpdateWeaponSummary(pp, n);
    PlayerUpdateTimeLimit(pp);
}

void DoPlayerChooseYell(PLAYER* pp) {
    if (Prediction) return;
    std::int32_t chance = (pp->input.bits & SK_WEAPON_MASK) ? 990 : 900;
    // Silent in about 90 of 100 calls, or 99 while weapon bits are set in the input. The draw
    // precedes the local-player test, so the number of RandomRange calls does not depend on whose
    // machine runs this; the yell itself is picked with StdRandomRange.
    if (RandomRange(1000) < chance) return;
    if (pp != &Player[myconnectindex]) return;
    static constexpr std::int32_t yells[3] = {261, 262, 263};
    PlayerSound(yells[StdRandomRange(3)], &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

SYM_CODE(AdvanceOverlays, pKillSprite, pSuicide, pSetSuicide, pStateControl, PanelMove, DoPanelFall,
         DoBeginPanelFall, DoPanelJump, pClearSpriteList, pFlushPerms, pSpriteControl, pDisplaySprites,
         WeaponOperate, PlayerUpdateKeys, PlayerUpdateTimeLimit, PlayerUpdatePanelInfo, DoPlayerChooseYell);

SYM_CODE(RemovePanelSprite, pNullAnimator);
