// Input sampling: the control layer's state becomes the local player's input packet for one tic,
// with the movement already turned into the map's axes.
#include "game/frame/predict.h"
#include "game/frame/symutil.h"
#include "game/front/border.h"
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/frame/cheats.h"
#include "game/front/menus.h"
#include "game/player/player.h"
#include "utility/control.h"
#include "utility/keyboard.h"

#include <algorithm>
#include <cstdint>

// Builds the input packet from the mouse axes, the buttons and the raw key table. getinput first
// serves the pause, chat, help and map keys, and returns with little more than the quit bit set
// while one of them or a menu has the keyboard. Otherwise mouse and keys add up in one Motion,
// which is clamped, turned by the player's angle in Rotate and joined by the action bits. The
// helpers OR into loc->bits, so getinput must assign it first.
std::uint8_t ScrollMode2D;
std::int32_t Follow_posx, Follow_posy;

bool BUTTON(int f) {
    return f < 32 ? (CONTROL_ButtonState1 >> f) & 1 : (CONTROL_ButtonState2 >> (f - 32)) & 1;
}

bool BUTTONHELD(int f) {
    return f < 32 ? (CONTROL_ButtonHeldState1 >> f) & 1 : (CONTROL_ButtonHeldState2 >> (f - 32)) & 1;
}

namespace {

constexpr int sc_NumLock = 69, sc_J = 0x24;
// Grows by 3 per KeyMotion call while a turn key is down. Releasing both turn keys resets it, but
// while Strafe is down it keeps its value.
std::int32_t TurnHeldTime;

// Rounds away from zero so the smallest mouse movement still counts: with d = 256, 1 gives 1, 300
// gives 2 and -1 gives -1, where plain division gives 0, 1 and 0.
std::int32_t DivAwayFromZero(std::int32_t v, std::int32_t d) {
    return v >= 0 ? (v + d - 1) / d : -((-v + d - 1) / d);
}

void SetBit(INPUT_PACKET* loc, int bit, bool on) {
    if (on) loc->bits |= 1u << bit;
}

struct Motion {
    std::int32_t vel = 0, svel = 0, angvel = 0, aim = 0;
};

// Analog moving: the mouse's forward axis moves, or aims while mouse aiming is on.
void AnalogMoving(PLAYER& pp, const CONTROL_AXES& info, INPUT_PACKET* loc, Motion& m) {
    auto aim_value = [&] {
        std::int32_t a = std::clamp(DivAwayFromZero(info.moving, 1024), -128, 127);
        return gs.MouseInvert ? -a : a;
    };
    // Mode 1 aims while the button is held. On the first call after release the flag is still set,
    // so SK_LOOK_UP goes out once and the axis returns to moving.
    if (gs.MouseAiming == 1) {
        if (BUTTON(gamefunc_Mouse_Aiming)) {
            pp.Flags |= PLF_MOUSE_AIM;
            gs.MouseAimingOn = 1;
            m.aim = aim_value();
            return;
        }
        if (pp.Flags & PLF_MOUSE_AIM) {
            loc->bits |= SK_LOOK_UP;
            pp.Flags &= ~PLF_MOUSE_AIM;
            gs.MouseAimingOn = 0;
        }
        m.vel = (-info.moving) >> 6;
    } else if (gs.MouseAiming == 0) {
        // Mode 0 toggles aiming. Testing for down but not yet held makes a press count once; a
        // long press would otherwise flip the flag on call after call.
        if (BUTTON(gamefunc_Mouse_Aiming) && !BUTTONHELD(gamefunc_Mouse_Aiming)) {
            pp.Flags ^= PLF_MOUSE_AIM;
            gs.MouseAimingOn ^= 1;
            if (!(pp.Flags & PLF_MOUSE_AIM)) loc->bits |= SK_LOOK_UP;
        }
        if (pp.Flags & PLF_MOUSE_AIM)
            m.aim = aim_value();
        else
            m.vel = (-info.moving) >> 6;
    }
}

void KeyMotion(bool running, Motion& m) {
    std::int32_t step = running ? 70 : 35, turn = running ? 28 : 18;
    if (BUTTON(gamefunc_Strafe)) {
        if (BUTTON(gamefunc_Turn_Left)) m.svel += step;
        if (BUTTON(gamefunc_Turn_Right)) m.svel -= step;
    } else if (BUTTON(gamefunc_Turn_Left) || BUTTON(gamefunc_Turn_Right)) {
        TurnHeldTime += 3;
        // The first four calls bring the time to 12 and turn by 3; the fifth reaches 15 and gets
        // the full 18, or 28 when running. With both keys down, left wins.
        std::int32_t rate = TurnHeldTime >= 15 ? turn : 3;
        m.angvel += BUTTON(gamefunc_Turn_Left) ? -rate : rate;
    } else {
        TurnHeldTime = 0;
    }
    if (BUTTON(gamefunc_Strafe_Left)) m.svel += step;
    if (BUTTON(gamefunc_Strafe_Right)) m.svel -= step;
    if (BUTTON(gamefunc_Move_Forward)) m.vel += step;
    if (BUTTON(gamefunc_Move_Backward)) m.vel -= step;
}

void Rotate(const PLAYER& vp, const Motion& m, INPUT_PACKET* loc) {
    std::int32_t a = vp.pang & 2047;
    // A circle is 2048 units, so adding 512 to the angle gives the cosine and adding 1536 the
    // negative cosine. At angle 0 the sine is 0: forward speed goes wholly into loc->vel and
    // sideways speed, negated, into loc->svel.
    std::int64_t cosa = sintable[(a + 512) & 2047], sina = sintable[a], nsin = sintable[(a + 1536) & 2047];
    loc->vel = static_cast<std::int16_t>((m.vel * cosa >> 9) + (m.svel * sina >> 9));
    loc->svel = static_cast<std::int16_t>((m.vel * sina >> 9) + (m.svel * nsin >> 9));
    loc->angvel = static_cast<std::int8_t>(m.angvel);
    loc->aimvel = static_cast<std::int8_t>(m.aim);
}

// The weapon in the body's hand; the fist while there is no body.
std::int32_t WeaponInHand(const PLAYER& pp) {
    const USER* u = pp.PlayerSprite >= 0 && pp.PlayerSprite < MAXSPRITES ? User[pp.PlayerSprite] : nullptr;
    return u ? u->WeaponNum : 0;
}

// Looks upwards for a weapon that is owned and has ammo, and returns its number plus one, as the
// weapon keys do. From weapon 4, with 5 empty and 6 loaded, it returns 7. The search stops after 9
// without wrapping and then gives 14; from 13 it starts again at 1.
std::uint32_t NextWeapon(const PLAYER& pp) {
    std::int32_t c = WeaponInHand(pp);
    if (c == 0) return 15;
    for (std::int32_t n = c == 13 ? 1 : c + 1; n < 10; n++)
        if ((pp.WpnFlags >> n & 1) && pp.WpnAmmo[n]) return static_cast<std::uint32_t>(n + 1);
    return 14;
}

std::uint32_t PreviousWeapon(const PLAYER& pp) {
    std::int32_t c = WeaponInHand(pp);
    if (c == 13) return 14;
    if (c == 1) return 15;
    // The search runs downwards and wraps from 0 to 9. The fist, 0, starts at -1, which the n >= 0
    // test rejects before the shift, and goes on at 9. Ten tries bound the loop when nothing is
    // loaded; 1 then stands for the fist.
    std::int32_t n = c - 1;
    for (int tries = 0; tries<10; tries++, n = n> 0 ? n - 1 : 9)
        if (n >= 0 && (pp.WpnFlags >> n & 1) && pp.WpnAmmo[n]) return static_cast<std::uint32_t>(n + 1);
    return 1;
}

// The menu's auto-run and auto-aim buttons reach the player through the input packet, so every
// machine and a recorded demo see the change on the same tic.
void MenuButtonBits(const PLAYER* pp, INPUT_PACKET* loc) {
    if (MenuButtonAutoRun) {
        MenuButtonAutoRun = 0;
        // The bit goes out when the player's flag and the setting differ, so a setting changed and
        // changed back sends nothing.
        if (((pp->Flags & PLF_RUN_LOCK) != 0) != (gs.AutoRun != 0)) loc->bits |= SK_RUN_LOCK;
    }
    if (!CommEnabled && MenuButtonAutoAim) {
        MenuButtonAutoAim = 0;
        if (((pp->Flags & PLF_AUTO_AIM) != 0) != (gs.AutoAim != 0)) loc->bits |= SK_AUTO_AIM;
    }
}

void ActionBits(PLAYER* pp, INPUT_PACKET* loc) {
    MenuButtonBits(pp, loc);
    SetBit(loc, 10, BUTTON(gamefunc_AutoRun));
    if (CommEnabled && KB_KeyDown[sc_Pause]) {
        loc->bits |= SK_PAUSE;
        KB_KeyDown[sc_Pause] = 0;
    }
    static const std::pair<int, int> direct[] = {
        {8, gamefunc_Center_View},     {16, gamefunc_Run},
        {17, gamefunc_Fire},           {21, gamefunc_Aim_Up},
        {22, gamefunc_Aim_Down},       {12, gamefunc_Look_Up},
        {13, gamefunc_Look_Down},      {29, gamefunc_Inventory},
        {18, gamefunc_Open},           {19, gamefunc_Jump},
        {20, gamefunc_Crouch},         {25, gamefunc_TurnAround},
        {26, gamefunc_Inventory_Left}, {27, gamefunc_Inventory_Right},
        {30, gamefunc_Holster_Weapon}};
    for (auto [bit, function] : direct)
        SetBit(loc, bit, BUTTON(function));
    for (int w = 0; w < 10; w++)
        if (BUTTON(gamefunc_Weapon_1 + w)) {
            // The low four bits hold one weapon value, so the loop stops at the first key down: 1
            // and 2 OR-ed together would read as 3.
            loc->bits |= static_cast<std::uint32_t>(w + 1);
            break;
        }
    if (BUTTON(gamefunc_Next_Weapon)) {
        CONTROL_ClearButton(gamefunc_Next_Weapon);
        loc->bits |= NextWeapon(*pp);
    }
    if (BUTTON(gamefunc_Previous_Weapon)) {
        CONTROL_ClearButton(gamefunc_Previous_Weapon);
        loc->bits |= PreviousWeapon(*pp);
    }
    static const std::pair<int, std::uint32_t> hot[] = {{gamefunc_Med_Kit, 1},      {gamefunc_Smoke_Bomb, 3},
                                                        {gamefunc_Night_Vision, 4}, {gamefunc_Gas_Bomb, 5},
                                                        {gamefunc_Flash_Bomb, 6},   {gamefunc_Caltrops, 7}};
    // The bits from 4 up hold one inventory value, so the last pressed entry of the table wins:
    // Med_Kit and Caltrops together give 7, sent as 112.
    std::uint32_t inventory = 0;
    for (auto [function, value] : hot)
        if (BUTTON(function) && (function != gamefunc_Flash_Bomb || dimensionmode == 3)) inventory = value;
    loc->bits |= inventory << 4;
    SetBit(loc, 14, KB_KeyDown[sc_NumLock] != 0);
    // The fly key under god mode; marked up so one press toggles flying once.
    if (GodMode && KB_KeyDown[sc_J]) {
        loc->bits |= SK_FLY;
        KB_KeyDown[sc_J] = 0;
    }
    if (gNet.MultiGameType == 3 && BUTTON(gamefunc_See_Co_Op_View)) {
        CONTROL_ClearButton(gamefunc_See_Co_Op_View);
        screenpeek = connectpoint2[screenpeek];
        if (screenpeek < 0) screenpeek = connecthead;
    }
    FunctionKeys(pp);
}

void MapKeys(PLAYER* pp) {
    if (BUTTON(gamefunc_Map)) {
        CONTROL_ClearButton(gamefunc_Map);
        Follow_posx = pp->posx;
        Follow_posy = pp->posy;
        dimensionmode = dimensionmode == 3 ? 5 : dimensionmode == 5 ? 6 : 3;
        if (dimensionmode == 3) {
            ScrollMode2D = 0;
            SetRedrawScreen(pp);
        }
    }
    if ((dimensionmode == 5 || dimensionmode == 6) && BUTTON(gamefunc_Map_Follow_Mode) &&
        !BUTTONHELD(gamefunc_Map_Follow_Mode)) {
        ScrollMode2D ^= 1;
        Follow_posx = pp->posx;
        Follow_posy = pp->posy;
    }
}

} // namespace

void getinput(INPUT_PACKET* loc) {
    PLAYER* pp = &Player[myconnectindex];
    CONTROL_AXES info;
    CONTROL_GetInput(&info);
    info.moving = info.moving * move_scale >> 8;
    info.turning = info.turning * turn_scale >> 8;
    // Assigned, not OR-ed, to drop whatever bits the packet held. The early returns below leave
    // its movement fields as the caller passed them.
    loc->bits = MultiPlayQuitFlag ? SK_QUIT : 0;
    // Runs before the PauseKeySet test, so the key that paused the game can also resume it.
    PauseKey(pp);
    if (PauseKeySet) return;
    if (!MenuInputMode && !UsingMenus) {
        GetMessageInput(pp);
        GetConInput(pp);
        GetHelpInput(pp);
    }
    // Served before the ScrollMode2D test, so the map keys can still end the scrolling that blocks
    // the rest.
    MapKeys(pp);
    if (ScrollMode2D && !Prediction) MoveScrollMode2D(pp);
    if (MenuInputMode || UsingMenus || ScrollMode2D || InputMode) return;
    SetBit(loc, 31, KB_KeyDown[sc_Space] != 0);
    bool running = BUTTON(gamefunc_Run) || (pp->Flags & PLF_RUN_LOCK);
    Motion m;
    if (BUTTON(gamefunc_Strafe))
        m.svel = (-info.turning) >> 6;
    else
        m.angvel = DivAwayFromZero(info.turning, 256);
    m.svel -= info.strafing;
    if (ControllerType != 0) AnalogMoving(*pp, info, loc, m);
    KeyMotion(running, m);
    // Sources add up: running with Strafe, Turn_Left and Strafe_Left gives 140 sideways, which is
    // cut to 80. The limit of 100 also keeps angvel inside the packet's signed byte.
    m.vel = std::clamp(m.vel, -80, 80);
    m.svel = std::clamp(m.svel, -80, 80);
    m.angvel = std::clamp(m.angvel, -100, 100);
    Rotate(*pp, m, loc);
    ActionBits(pp, loc);
}

SYM_CODE(MapKeys);
