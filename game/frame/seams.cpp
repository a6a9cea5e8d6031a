// Weak stand-ins for the entry points of modules not written yet (see seams.h).
#include "game/frame/seams.h"

#include "game/actors/state.h"
#include "game/frame/config.h"
#include "game/frame/input.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "utility/control.h"
#include "utility/keyboard.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#define QX_SEAM __attribute__((weak))

QX_SEAM void updateinterpolations() {}
QX_SEAM void short_updateinterpolations() {}
QX_SEAM void DoAnim(std::int32_t) {}
QX_SEAM void DoSector() {}
QX_SEAM void ProcessVisOn() {}
QX_SEAM void ProcessQuakeOn() {}
QX_SEAM void ProcessQuakeSpot() {}
QX_SEAM void JS_ProcessEchoSpot() {}

// Until sector objects, quakes, actor spawning and the weapons' effects land, the broadcast and the
// movers find none of them.
QX_SEAM void DoQuakeMatch(std::int16_t) {}
QX_SEAM bool DoSectorObjectKillMatch(std::int16_t) {
    return false;
}
QX_SEAM void DoSectorObjectSetScale(std::int16_t) {}
QX_SEAM void DoSOevent(std::int16_t, std::int16_t) {}
QX_SEAM void TurnSectorObject(std::int16_t, std::int16_t) {}
QX_SEAM void SOBJ_AlignFloorToPoint(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
QX_SEAM void SOBJ_AlignCeilingToPoint(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
QX_SEAM void SOwallmove(std::int16_t, std::int16_t, std::int16_t, std::int32_t*, std::int32_t*) {}
QX_SEAM void AttachSpriteToSectorObject(std::int16_t, std::int16_t) {}
QX_SEAM bool ActorSpawn(spritetype*) {
    return false;
}
QX_SEAM void SpawnItemsMatch(std::int16_t) {}
QX_SEAM int DoGrating(std::int16_t) {
    return 0;
}
QX_SEAM void UnlockKeyLock(std::int16_t, std::int16_t) {}
QX_SEAM std::int16_t SpawnSectorExp(std::int16_t) {
    return -1;
}
QX_SEAM int SpawnShrap(std::int16_t, std::int16_t) {
    return 0;
}
QX_SEAM void InitFireballTrap(std::int16_t) {}
QX_SEAM void InitBoltTrap(std::int16_t) {}
QX_SEAM void InitSpearTrap(std::int16_t) {}
QX_SEAM int MissileHitMatch(std::int16_t, std::int16_t, std::int16_t) {
    return 0;
}
QX_SEAM void SpriteQueueDelete(std::int16_t) {}
QX_SEAM void InitBloodSpray(std::int16_t, bool, std::int16_t) {}
QX_SEAM void UpdateSinglePlayKills(std::int16_t) {}

QX_SEAM void WeaponOperate(PLAYER*) {}
QX_SEAM void PlayerUpdateTimeLimit(PLAYER*) {}
QX_SEAM void DoBloodSpray(std::int16_t, std::int16_t, std::int16_t) {}
// No star is thrown until the weapon code lands: empty lists.
QX_SEAM STATE s_Star[1], s_StarStuck[1], s_StarDown[1], s_StarDownStuck[1];
QX_SEAM extern const std::int16_t StarStateCount = 0;

// The frag count without the status bar's own number drawing: kills wrap at 1000.
QX_SEAM void PlayerUpdateKills(PLAYER* pp, std::int16_t value) {
    pp->Kills = static_cast<std::int16_t>((pp->Kills + value) % 1000);
    DisplayFragNumbers(pp);
}

QX_SEAM std::int32_t zoom = 768;
QX_SEAM void DrawOverlapRoom(std::int32_t, std::int32_t, std::int32_t, std::int16_t, std::int32_t,
                             std::int16_t) {}
QX_SEAM void JS_DrawMirrors(PLAYER*, std::int32_t, std::int32_t, std::int32_t, std::int16_t, std::int32_t) {}
QX_SEAM void QuakeViewChange(const PLAYER*, std::int32_t*, std::int32_t*, std::int32_t*, std::int16_t*) {}
QX_SEAM void VisViewChange(const PLAYER*, std::int32_t*) {}
QX_SEAM void JAnalyzeSprites(spritetype*) {}
QX_SEAM void BackView(std::int32_t*, std::int32_t*, std::int32_t*, std::int16_t*, std::int16_t*,
                      std::int32_t) {}
QX_SEAM void CameraView(const PLAYER*, std::int32_t*, std::int32_t*, std::int32_t*, std::int16_t*,
                        std::int16_t*, std::int32_t*) {}
QX_SEAM void drawoverheadmap(std::int32_t, std::int32_t, std::int32_t, std::int16_t) {}
QX_SEAM void PrintLocationInfo(PLAYER*) {}
QX_SEAM void PrintSpriteInfo(PLAYER*) {}
QX_SEAM void DrawCrosshair(PLAYER*) {}
QX_SEAM void DoPlayerDiveMeter(PLAYER*) {}
QX_SEAM void BossHealthMeter() {}
QX_SEAM void DrawConInput(PLAYER*) {}
QX_SEAM void DrawMessageInput(PLAYER*) {}
QX_SEAM void DrawCompass(PLAYER*) {}
QX_SEAM void UpdateMiniBar(PLAYER*) {}
QX_SEAM void MNU_DrawMenu() {}
QX_SEAM void SecretInfo(PLAYER*) {}
// Until the view keys land, only the screen-size keys of the 3D view.
QX_SEAM void DrawCheckKeys(PLAYER* pp) {
    if (dimensionmode != 3 || InputMode || PauseKeySet) return;
    for (int f : {gamefunc_Shrink_Screen, gamefunc_Enlarge_Screen}) {
        if (!BUTTON(f)) continue;
        CONTROL_ClearButton(f);
        SetBorder(pp, gs.BorderNum + (f == gamefunc_Shrink_Screen ? 1 : -1));
        SetRedrawScreen(pp);
    }
}
QX_SEAM void PlayMessageSound() {}
QX_SEAM std::uint8_t Global_PLock;
QX_SEAM std::int32_t GodMode;

QX_SEAM void CON_ProcessUserCommand() {}
QX_SEAM std::uint8_t ConPanel;
// Until the console lands, its lines are the program's output.
QX_SEAM void CON_ConMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

// Typed characters edit the line; the width in pixels is the menus' measure and is not checked here.
// A zero byte comes before the code of a key without a character: keypad Enter is Enter, others are
// ignored, so Shift or an arrow never types its code into the line.
QX_SEAM int MNU_InputSmallString(char* buffer, int) {
    constexpr char keypad_enter = 0x68;
    std::size_t n = std::strlen(buffer);
    while (KB_KeyWaiting()) {
        char ch = KB_Getch();
        if (ch == 0) {
            if (!KB_KeyWaiting()) break;
            if (KB_Getch() == keypad_enter) return 0;
            continue;
        }
        if (ch == 27) return -1;
        if (ch == '\r' || ch == '\n') return 0;
        if (ch == 8 && n > 0)
            buffer[--n] = 0;
        else if (ch >= 32 && n < 255) {
            buffer[n++] = ch;
            buffer[n] = 0;
        }
    }
    return 1;
}
