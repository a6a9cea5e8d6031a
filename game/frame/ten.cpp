// The start of a game from the service's browser.
#include "game/frame/game.h"
#include "game/frame/tenqx.h"
#include "platform/dos/runtime.h"
#include "platform/kits/ten.h"

const char* strCmdLine;

void TenCommandLine(const char* text) {
    strCmdLine = text;
}

void TEN_Setup() {
    strCmdLine = nullptr;
    tenBnSetCommandLine(TenCommandLine);
    if (tenBnStart() != 0) return;
    // The browser's line runs without a shell, and only when it starts this game.
    if (strCmdLine) dos::system(strCmdLine);
    TerminateGame();
    qxexit(0);
}
