// Start and stop of the configuration and the controls.
#include "game/frame/config.h"

#include "game/frame/kbd.h"
#include "game/front/sounds.h"
#include "utility/control.h"

#include <cstdio>

namespace {
// Brings up keys, configuration, controls and RTS in InitSetup, and writes the configuration back
// in TermSetup. The control layer gets its clock and the joystick prompts as callbacks.
std::int32_t timert;
}

// The control layer's time: it counts its own calls.
std::int32_t GetTime() {
    // Returns 0, 1, 2 and so on, so it measures calls, not elapsed time.
    return timert++;
}

void CenterCenter() {
    std::printf("\nCenter the joystick and press a button\n");
}
void UpperLeft() {
    std::printf("Move joystick to upper-left corner and press a button\n");
}
void LowerRight() {
    std::printf("Move joystick to lower-right corner and press a button\n");
}
void CenterThrottle() {
    std::printf("Center the throttle control and press a button\n");
}
void CenterRudder() {
    std::printf("Center the rudder control and press a button\n");
}

void SetupGameButtons() {
    for (int i = 0; i < NUMGAMEFUNCTIONS; i++)
        CONTROL_DefineFlag(i, false);
}

void InitSetup() {
    initkeys();
    CONFIG_GetSetupFilename();
    CONFIG_ReadSetup();
    CONTROL_Startup(ControllerType, GetTime, 120);
    SetupGameButtons();
    // Tested only after CONTROL_Startup; without a joystick none of the prompts is passed on.
    if (CONTROL_JoystickEnabled)
        CONTROL_CenterJoystick(CenterCenter, UpperLeft, LowerRight, CenterThrottle, CenterRudder);
    RTS_Init(RTSName);
}

void TermSetup() {
    CONFIG_WriteSetup();
    RTS_Shutdown();
}
