// Weak stand-ins for the entry points of modules not written yet (see seams.h).
#include "game/frame/seams.h"

#include "utility/keyboard.h"

#include <cstdio>
#include <cstring>

#define QX_SEAM __attribute__((weak))

QX_SEAM void getsyncstat() {}
QX_SEAM void AddSyncInfoToPacket(int*) {}
QX_SEAM void GetSyncInfoFromPacket(const std::uint8_t*, int, int*, int) {}
QX_SEAM void CorrectPrediction(int) {}
QX_SEAM void InitPrediction(PLAYER*) {}

QX_SEAM std::int16_t MoveSkip2, MoveSkip4 = 1, MoveSkip8 = 2;
// The phases still advance, so the every-4th and every-8th steps keep their rhythm.
QX_SEAM void MoveSkipSavePos() {
    MoveSkip2 ^= 1;
    MoveSkip4 = static_cast<std::int16_t>((MoveSkip4 + 1) & 3);
    MoveSkip8 = static_cast<std::int16_t>((MoveSkip8 + 1) & 7);
}
QX_SEAM void UpdateScrollingMessages() {}
QX_SEAM void DoPlayerSectorUpdatePreMove(PLAYER*) {}
QX_SEAM void ChopsCheck(PLAYER*) {}
QX_SEAM void DoPlayerAction(PLAYER*) {}
QX_SEAM void UpdatePlayerSprite(PLAYER*) {}
QX_SEAM void PlayerStateControl(std::int16_t) {}
QX_SEAM void DoPlayerSectorUpdatePostMove(PLAYER*) {}
QX_SEAM void PlayerGlobal(PLAYER*) {}
QX_SEAM void PlayerOperateEnv(PLAYER*) {}

QX_SEAM void updateinterpolations() {}
QX_SEAM void short_updateinterpolations() {}
QX_SEAM void DoAnim(std::int32_t) {}
QX_SEAM void DoSector() {}
QX_SEAM void ProcessVisOn() {}
QX_SEAM void ProcessQuakeOn() {}
QX_SEAM void ProcessQuakeSpot() {}
QX_SEAM void JS_ProcessEchoSpot() {}
QX_SEAM void DoUpdateSounds3D() {}

QX_SEAM void WeaponOperate(PLAYER*) {}
QX_SEAM void pSpriteControl(PLAYER*) {}
QX_SEAM void PlayerUpdateTimeLimit(PLAYER*) {}
QX_SEAM void DoBloodSpray(std::int16_t, std::int16_t, std::int16_t) {}

// Until the screen text lands, the message line is the program's output.
QX_SEAM void adduserquote(const char* text) { std::printf("%s\n", text); }
QX_SEAM void PutStringTimer(PLAYER*, std::int16_t, std::int16_t, const char*, std::int16_t) {}
QX_SEAM void pClearTextLine(PLAYER*, std::int32_t) {}
QX_SEAM void PutStringInfoLine(PLAYER*, const char*) {}
QX_SEAM std::int16_t MNU_MeasureString(const char*) { return 0; }
QX_SEAM void SetRedrawScreen(PLAYER*) {}

QX_SEAM void PlaySoundRTS(std::int32_t) {}
QX_SEAM void PlayMessageSound() {}

QX_SEAM void CON_ProcessUserCommand() {}

// Typed characters edit the line; the width in pixels is the menus' measure and is not checked here.
QX_SEAM int MNU_InputSmallString(char* buffer, int) {
    std::size_t n = std::strlen(buffer);
    while (KB_KeyWaiting()) {
        char ch = KB_Getch();
        if (ch == 27)
            return -1;
        if (ch == '\r' || ch == '\n')
            return 0;
        if (ch == 8 && n > 0)
            buffer[--n] = 0;
        else if (ch >= 32 && n < 255) {
            buffer[n++] = ch;
            buffer[n] = 0;
        }
    }
    return 1;
}
