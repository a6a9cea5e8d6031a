// First-person overlay sprites ("panel sprites"): the record, the per-player list ordered by
// priority, the state machine over static state tables, the bob, the panel jump physics and the
// drawing over (and before) the 3D view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PLAYER;
struct PANEL_SPRITE;
struct PANEL_STATE;

using PANEL_ANIMATOR = void (*)(PANEL_SPRITE* psp);

// PANEL_STATE_FLAG bits.
constexpr std::uint32_t PSF_INVISIBLE = 0x10000, PSF_QUICK_CALL = 0x800000, PSF_XFLIP = 0x1000000,
                        PSF_SHADE_HALF = 0x2000000, PSF_SHADE_NONE = 0x4000000;

// PANEL_SPRITE_FLAG bits.
constexpr std::uint32_t PANF_RIGHT_UZI = 0x1, PANF_UZI_OVERLAYS = 0x2, PANF_BOB = 0x4, PANF_RELOAD_TEST = 0x8,
                        PANF_RELOAD = 0x10, PANF_TRANS_ALT = 0x20, PANF_KEYS_HIDDEN = 0x80,
                        PANF_TRANSLUCENT = 0x100, PANF_INVISIBLE = 0x200, PANF_HOLSTERED = 0x400,
                        PANF_KILL_AFTER_SHOW = 0x800, PANF_SCREEN_SCALED = 0x1000,
                        PANF_SCREEN_COORDS = 0x2000, PANF_NOT_VIEW_CLIPPED = 0x4000, PANF_XFLIP = 0x8000,
                        PANF_HIDE = 0x10000, PANF_ENVIRONMENT = 0x20000, PANF_TOP_LEFT = 0x40000,
                        PANF_UNHIDE_PENDING = 0x100000, PANF_JUMPING = 0x200000, PANF_FALLING = 0x400000,
                        PANF_BEFORE_VIEW = 0x40000000;

// One row of a state table; the rows of one sequence lie one after the other.
struct PANEL_STATE {
    std::int16_t pic;
    std::int32_t tics; // clock units; 3 pass per tic
    PANEL_ANIMATOR animator;
    PANEL_STATE* next;
    std::uint32_t flags;
};

struct PANEL_OVERLAY {
    PANEL_STATE* state;
    std::uint32_t flags;
    std::int16_t tics;
    std::int16_t pic;
    std::int16_t xoff, yoff;
};

constexpr int MAX_PANEL_OVERLAYS = 8;

struct PANEL_SPRITE {
    PANEL_SPRITE* next;
    PANEL_SPRITE* prev;
    PANEL_SPRITE* sibling;
    PANEL_STATE* state;
    PANEL_STATE *retract_state, *present_state, *fire_state, *rest_state;
    PLAYER* owner;
    std::int32_t x, y; // 16.16
    PANEL_OVERLAY overlay[MAX_PANEL_OVERLAYS];
    PANEL_ANIMATOR tic_fn;
    std::int16_t id;
    std::int16_t state_pic;
    std::int16_t pic;
    std::int16_t clip_x1, clip_y1, clip_x2, clip_y2;
    std::int16_t speed;
    std::int16_t pages_left;
    std::int32_t base_x, base_y;
    std::uint32_t flags;
    std::int32_t priority;
    std::int32_t scale;
    std::int32_t jump_speed, jump_gravity;
    std::int32_t x_speed;
    std::int16_t tics;
    std::int16_t move_ang, draw_ang;
    std::int16_t bob_index, bob_width;
    std::int16_t arc_shift, bob_height_shift;
    std::int16_t shade;
    std::uint8_t pal;
    std::int16_t counter;
    std::int16_t weapon;
    std::int16_t kill_tics; // clock units a timed text has left
};

// The compact form of a state table: each row names the index of its next row, and ExpandPanelStates
// turns the rows into the table the game uses, its links pointing into `self`.
struct PANEL_FRAME {
    std::int16_t pic;
    std::int32_t tics;
    PANEL_ANIMATOR animator;
    std::int16_t next;
    std::uint32_t flags;
};

template <std::size_t N> struct PANEL_STATE_TABLE { PANEL_STATE s[N]; };

template <std::size_t N>
constexpr PANEL_STATE_TABLE<N> ExpandPanelStates(const std::array<PANEL_FRAME, N>& frames,
                                                 PANEL_STATE* self) {
    PANEL_STATE_TABLE<N> t{};
    for (std::size_t i = 0; i < N; ++i) {
        const PANEL_FRAME& f = frames[i];
        t.s[i] = PANEL_STATE{f.pic, f.tics, f.animator, &self[f.next], f.flags};
    }
    return t;
}

// Drawing switches: DebugPanel hides the panel; DrawBeforeView is set while PreUpdatePanel draws.
extern std::uint8_t DebugPanel, DrawBeforeView;
// Set by the uzi's recoil for one tic's bob.
extern std::uint8_t UziRecoilYadj;
// The left uzi's muzzle flash and clip take turns while both fire.
extern std::int16_t UziFlashCounter;

void pNullAnimator(PANEL_SPRITE* psp);

// The list's links: a sprite goes in by its priority, and out without being freed.
void InsertPanelSprite(PLAYER* pp, PANEL_SPRITE* psp);
void RemovePanelSprite(PANEL_SPRITE* psp);

PANEL_SPRITE* pSpawnSprite(PLAYER* pp, PANEL_STATE* state, std::uint8_t priority, std::int32_t x,
                           std::int32_t y);
void pKillSprite(PANEL_SPRITE* psp);
void pSuicide(PANEL_SPRITE* psp);
void pSetSuicide(PANEL_SPRITE* psp);
void pClearSpriteList(PLAYER* pp);
void pFlushPerms(PLAYER* pp);
void pSetState(PANEL_SPRITE* psp, PANEL_STATE* state);
void pStateControl(PANEL_SPRITE* psp);
void pSpriteControl(PLAYER* pp);
PANEL_SPRITE* pFindMatchingSprite(PLAYER* pp, std::int32_t x, std::int32_t y, std::int16_t priority);
PANEL_SPRITE* pSpawnFullViewSprite(PLAYER* pp, std::int16_t pic, std::int16_t priority, std::int32_t x,
                                   std::int32_t y);
PANEL_SPRITE* pSpawnFullScreenSprite(PLAYER* pp, std::int16_t pic, std::int16_t priority, std::int32_t x,
                                     std::int32_t y);
bool pKillScreenSpiteIDs(PLAYER* pp, std::int16_t id);
void pWeaponBob(PANEL_SPRITE* psp, std::int16_t moving);
void DoPanelJump(PANEL_SPRITE* psp);
void DoBeginPanelFall(PANEL_SPRITE* psp);
void DoPanelFall(PANEL_SPRITE* psp);
void pToggleCrosshair(PLAYER* pp);
void pDisplaySprites(PLAYER* pp);
void UpdatePanel();
void PreUpdatePanel();

// The list walk: the first sprite after the head, and whether p is the head (the end of the walk).
PANEL_SPRITE* pFirstSprite(PLAYER* pp);
bool pListEnd(PLAYER* pp, const PANEL_SPRITE* p);

// The player's weapon for this tic: selection, firing and the weapon panel sprites.
// 1 when it did nothing because the uzi reloads.
int WeaponOperate(PLAYER* pp);
// The weapon in hand goes to its rest state (at death).
void pWeaponForceRest(PLAYER* pp);
// The idle hand gesture.
void InitChops(PLAYER* pp);
void ChopsSetRetract(PLAYER* pp);

// The weapons' bring-up routines that the damage table's rows name.
void InitWeaponFist(PLAYER* pp);
void InitWeaponStar(PLAYER* pp);
void InitWeaponShotgun(PLAYER* pp);
void InitWeaponUzi(PLAYER* pp);
void InitWeaponMicro(PLAYER* pp);
void InitWeaponGrenade(PLAYER* pp);
void InitWeaponMine(PLAYER* pp);
void InitWeaponRail(PLAYER* pp);
void InitWeaponHothead(PLAYER* pp);
void InitWeaponHeart(PLAYER* pp);
void InitWeaponSword(PLAYER* pp);

// The status bar. Health changes: below 0 damage (-1000..-1999 a heavy hit, -2000 and below past the
// armour), up to 1000 healing up to MaxHealth, above 1000 value - 1000 added past it (then clamped).
void PlayerUpdateHealth(PLAYER* pp, std::int16_t value);
// The armour's share of a damage amount and the player's.
void ArmorCalc(std::int16_t amount, std::int16_t* armor_part, std::int16_t* player_part);
// 1050 sets 50, 1100 sets 100, anything else is added.
void PlayerUpdateArmor(PLAYER* pp, std::int16_t value);
void PlayerUpdateAmmo(PLAYER* pp, std::int16_t weapon, std::int16_t amount);
// Sets the weapon in the hands and redraws its boxes.
void PlayerUpdateWeapon(PLAYER* pp, int weapon);
void PlayerUpdateWeaponSummary(PLAYER* pp, std::int16_t weapon);
// Frags: team mates too in team deathmatch, none in co-op; 999 wraps to 0, the floor is -99.
void PlayerUpdateKills(PLAYER* pp, std::int16_t value);
void PlayerUpdateKeys(PLAYER* pp);
void PlayerUpdateTimeLimit(PLAYER* pp);
// Redraws every box.
void PlayerUpdatePanelInfo(PLAYER* pp);
// A battle cry when firing.
void DoPlayerChooseYell(PLAYER* pp);
