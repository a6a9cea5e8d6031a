// Keys, mouse, joystick and external controller mapped to 64 game functions and six analog axes.
#pragma once

#include <cstdint>

// Holds the shared tables and entry points that turn raw device readings into game input. Mapping
// tables tie keys, device buttons and axes to game functions and analog roles, and the per-axis
// arrays carry readings between the axis routines. Digital results go into global button words,
// while motion is handed back through a CONTROL_AXES that the caller supplies. Because nearly all
// state is global, there is one set of mappings and readings for the whole program.
constexpr int MAXGAMEBUTTONS = 64;
constexpr int MAXMOUSEBUTTONS = 3;
constexpr int MAXJOYBUTTONS = 8;
constexpr int MAXEXTERNALBUTTONS = 32;
// Device buttons share one table of 32, enough for 3 mouse buttons plus 8 joystick buttons or for
// the 32 of an external controller.
constexpr int MAXBUTTONS = 32;
constexpr int MAXAXES = 6;
constexpr int MAXANALOG = 6;
// As a key, 0x7f is still a valid index into the 128-entry key table. As a function or analog
// number it is out of range (127 against 64 and 6), so a mapping must be compared with the
// undefined value before it is used as an index.
constexpr std::uint8_t KEYUNDEFINED = 0x7f;
constexpr std::uint8_t AXISUNDEFINED = 0x7f;
constexpr std::uint8_t BUTTONUNDEFINED = 0x7f;
constexpr std::uint16_t EXTERNALCONTROLID = 0xDEAD;
constexpr std::uint32_t EXTERNALCONTROLSIZE = 116;

enum controltype {
    controltype_keyboard,
    controltype_keyboardandmouse,
    controltype_keyboardandjoystick,
    controltype_keyboardandexternal,
    controltype_keyboardandgamepad,
    controltype_keyboardandflightstick,
    controltype_keyboardandthrustmaster,
};

// The order differs from the fields of CONTROL_AXES: analog_turning is 0, yet the first field
// there is strafing. A value of this enum therefore selects a field by name, not by offset.
enum analogcontrol {
    analog_turning,
    analog_strafing,
    analog_lookingupanddown,
    analog_elevation,
    analog_rolling,
    analog_moving,
};

// Compass values go up in steps of two, so they are not interchangeable with axisdirection, which
// counts by one: east is 2 here, while axis_right is 1.
enum direction { dir_North = 0, dir_East = 2, dir_South = 4, dir_West = 6, dir_None = 8 };
enum axisdirection { axis_up, axis_right, axis_down, axis_left };

struct CONTROL_AXES {
    std::int32_t strafing;
    std::int32_t elevation;
    std::int32_t moving;
    std::int32_t turning;
    std::int32_t lookingupanddown;
    std::int32_t rolling;
};

struct CONTROL_MENUINPUT {
    std::int32_t button0;
    std::int32_t button1;
    std::int8_t dir;
};

struct ControlFlags {
    std::uint8_t active;
    std::uint8_t used;
    std::uint8_t toggle;
    std::uint8_t buttonheld;
    std::int32_t cleared;
};

struct ControlKeyMap {
    std::uint8_t key1;
    std::uint8_t key2;
};

struct ControlButtonMap {
    std::uint8_t singleclicked;
    std::uint8_t doubleclicked;
};

// One physical axis can carry both an analog role and two digital functions, one for each side of
// its centre.
struct ControlAxisMap {
    std::uint8_t analog;
    std::uint8_t digital1; // positive side
    std::uint8_t digital2; // negative side
};

// The analog amount and the digital state of an axis are kept apart, so one reading can serve both
// kinds of mapping.
struct ControlAxis {
    std::int32_t analog;
    std::int32_t digital;
};

// Calibration of one stick, stored as x and y pairs. The low and high sides have their own
// dead-zone limit and scale, since a stick's centre need not lie midway between its extremes.
struct JoystickDef {
    std::int32_t minx, miny;
    std::int32_t deadlowx, deadlowy;
    std::int32_t deadhighx, deadhighy;
    std::int32_t maxx, maxy;
    std::int32_t scalelowx, scalelowy;
    std::int32_t scalehighx, scalehighy;
};

// Two words of 32 bits give the 64 bits that MAXGAMEBUTTONS needs; raising that constant would
// call for another word here and in the held state.
extern std::uint32_t CONTROL_ButtonState1, CONTROL_ButtonState2;
extern std::uint32_t CONTROL_ButtonHeldState1, CONTROL_ButtonHeldState2;
extern std::int32_t CONTROL_MouseEnabled, CONTROL_JoystickEnabled, CONTROL_ExternalEnabled,
    CONTROL_RudderEnabled;
extern std::int32_t CONTROL_JoystickPort, CONTROL_MousePresent;
extern ControlFlags CONTROL_Flags[MAXGAMEBUTTONS];
extern ControlKeyMap CONTROL_KeyMapping[MAXGAMEBUTTONS];
extern ControlButtonMap CONTROL_DeviceButtonMapping[MAXBUTTONS];
extern ControlAxisMap CONTROL_AxesMap[MAXAXES];
extern std::int32_t CONTROL_AxesScale[MAXAXES];
// Both arrays have the same layout, so an axis can be compared with its earlier reading entry by
// entry.
extern ControlAxis CONTROL_Axes[MAXAXES], CONTROL_LastAxes[MAXAXES];
extern JoystickDef JoyDefs[2];
extern std::int32_t CONTROL_NumButtons, CONTROL_NumAxes, CONTROL_DoubleClickSpeed;

void CONTROL_Startup(std::int32_t which, std::int32_t (*TimeFunction)(), std::int32_t ticspersecond);
void CONTROL_Shutdown();
void CONTROL_DefineFlag(std::int32_t which, std::uint8_t toggle);
void CONTROL_ClearAssignments();
void CONTROL_MapKey(std::int32_t which, std::uint8_t key1, std::uint8_t key2);
// The function comes first and the device button second, whereas the axis mappers below take the
// axis first. All are plain integers, so the compiler accepts swapped arguments.
void CONTROL_MapButton(std::int32_t whichfunction, std::int32_t whichbutton, bool doubleclicked);
void CONTROL_MapAnalogAxis(std::int32_t whichaxis, std::int32_t whichanalog);
void CONTROL_MapDigitalAxis(std::int32_t whichaxis, std::int32_t whichfunction, std::int32_t direction);
void CONTROL_SetAnalogAxisScale(std::int32_t whichaxis, std::int32_t axisscale);
void CONTROL_SetMouseSensitivity(std::int32_t newsensitivity);
std::int32_t CONTROL_GetMouseSensitivity();
void CONTROL_SetJoystickHatBias(std::int32_t newbias);
void CONTROL_CenterJoystick(void (*CenterCenter)(), void (*UpperLeft)(), void (*LowerRight)(),
                            void (*CenterThrottle)(), void (*CenterRudder)());

void CONTROL_GetInput(CONTROL_AXES* info);
void CONTROL_ClearButton(std::int32_t whichbutton);
void CONTROL_GetUserInput(CONTROL_MENUINPUT* info);
void CONTROL_ClearUserInput(CONTROL_MENUINPUT* info);
void CONTROL_WaitRelease();
void CONTROL_Ack();

// With no parameter and no result, the movement can reach other routines only through shared
// state.
void CONTROL_GetMouseDelta();
std::int32_t CONTROL_GetMouseButtons();
bool CONTROL_StartMouse();
void CONTROL_GetJoyAbs(std::int32_t joy);
std::int32_t CONTROL_FilterJoyDelta(std::int32_t joy, std::int32_t axis, std::int32_t value);
void CONTROL_GetJoyDelta(std::int32_t joy, std::int32_t* dx, std::int32_t* dy, std::int32_t* rudder,
                         std::int32_t* throttle);
std::int32_t CONTROL_JoyButtons(std::int32_t joy);
void CONTROL_SetJoyScale(std::int32_t joy);
// Each axis gives its minimum and maximum together here, while JoystickDef stores minx beside
// miny. Arguments passed in the structure's order would compile and mix up the axes.
void CONTROL_SetupJoy(std::int32_t joy, std::int32_t minx, std::int32_t maxx, std::int32_t miny,
                      std::int32_t maxy, std::int32_t centerx, std::int32_t centery);
bool CONTROL_StartJoy(std::int32_t joy);
void CONTROL_ExternalStartup();
void CONTROL_ExternalSetup();
void CONTROL_FillExternalInfo(const CONTROL_AXES* info);
void CONTROL_PollExternalControl();
std::int32_t CONTROL_GetTime();
void CONTROL_CheckRange(std::int32_t which);
void CONTROL_SetFlag(std::int32_t which, bool active);
bool CONTROL_KeyboardFunctionPressed(std::int32_t whichfunction);
void CONTROL_ClearKeyboardFunction(std::int32_t whichfunction);
bool CONTROL_FlagActive(std::int32_t which);
void CONTROL_ClearFlags();
void CONTROL_GetDeviceButtons();
// Digitizing and scaling receive just an axis number, so their results have to live in the shared
// arrays; CONTROL_ApplyAxis is the step that is also given the caller's structure.
void CONTROL_DigitizeAxis(std::int32_t axis);
void CONTROL_ScaleAxis(std::int32_t axis);
void CONTROL_ApplyAxis(std::int32_t axis, CONTROL_AXES* info);
void CONTROL_PollDevices(CONTROL_AXES* info);
void CONTROL_AxisFunctionState(std::int32_t* p1);
void CONTROL_ButtonFunctionState(std::int32_t* p1);
void CONTROL_PrintKeyMap();
void CONTROL_PrintControlFlag(std::int32_t which);
void CONTROL_PrintAxes();
