/*
 * Turns keyboard, mouse, joystick or external-controller input into one on/off state per game
 * function plus a record of analog movement. CONTROL_Startup picks the device and sets how many
 * axes and buttons are polled; functions have to be defined after it, because it marks them all
 * unused. CONTROL_GetInput then reads the raw axes, digitizes, scales and sums them into the
 * caller's record, samples the buttons, and merges both with the key state through the mapping
 * tables. CONTROL_GetUserInput runs the same device poll for menus but takes directions and
 * buttons directly, without the function mappings. Both advance the shared axis history and click
 * counters.
 */
#include "utility/control.h"

#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "utility/joystick.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"
#include "utility/vidmsdos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// One bit per game function: functions 0 to 31 in the first word, 32 and up in the second, so
// function 37 is bit 5 of CONTROL_ButtonState2.
std::uint32_t CONTROL_ButtonState1, CONTROL_ButtonState2;
// The state words as they stood before the latest CONTROL_GetInput; a bit set in the current word
// but not here is a new press.
std::uint32_t CONTROL_ButtonHeldState1, CONTROL_ButtonHeldState2;
std::int32_t CONTROL_MouseEnabled, CONTROL_JoystickEnabled, CONTROL_ExternalEnabled, CONTROL_RudderEnabled;
std::int32_t CONTROL_JoystickPort, CONTROL_MousePresent;
ControlFlags CONTROL_Flags[MAXGAMEBUTTONS];
ControlKeyMap CONTROL_KeyMapping[MAXGAMEBUTTONS];
ControlButtonMap CONTROL_DeviceButtonMapping[MAXBUTTONS];
ControlAxisMap CONTROL_AxesMap[MAXAXES];
// Fixed point with 16 fraction bits: 65536 leaves an axis unchanged, 32768 halves it.
std::int32_t CONTROL_AxesScale[MAXAXES];
ControlAxis CONTROL_Axes[MAXAXES], CONTROL_LastAxes[MAXAXES];
// Entry 1 does double duty: it holds the range of a stick on the second port, or that of the
// rudder (x) and throttle (y) when the first port is in use.
JoystickDef JoyDefs[2];
// Upper bound for both mapping and polling; starting a device replaces it with that device's own
// button count.
std::int32_t CONTROL_NumButtons = MAXBUTTONS;
std::int32_t CONTROL_NumAxes = MAXAXES;
std::int32_t CONTROL_DoubleClickSpeed;

namespace {

std::int32_t CONTROL_FlightStickMode, CONTROL_HatEnabled, CONTROL_ThrottleEnabled;
// A multiplier with 15 fraction bits, so 32768 means 1.0.
std::int32_t CONTROL_MouseSensitivity = 32768;
std::int32_t CONTROL_JoyHatBias;
std::int32_t CONTROL_JoyXAxis, CONTROL_JoyYAxis, CONTROL_JoyXAxis2, CONTROL_JoyYAxis2;
// Time before which a stick or mouse direction is withheld from menus; -1 means nothing is
// withheld.
std::int32_t CONTROL_UserInputDelay = -1;
// Set for a menu button that has been consumed; it reads as up until it is really released.
std::int32_t CONTROL_UserInputCleared[2];
std::int32_t CONTROL_DeviceButtonState[MAXBUTTONS];
// 1 while the second press of a double click is held down.
std::int32_t CONTROL_ButtonClickedState[MAXBUTTONS];
// Whether the button was down at the previous poll, which separates a new press from a held one.
std::int32_t CONTROL_ButtonClicked[MAXBUTTONS];
std::int32_t CONTROL_ButtonClickedTime[MAXBUTTONS];
// 0 is idle, 1 means a first press was seen, 2 means the second press of a double click is in
// progress.
std::uint8_t CONTROL_ButtonClickedCount[MAXBUTTONS];
std::int32_t (*GetTime)() = CONTROL_GetTime;
std::int32_t ticrate;
std::int32_t CONTROL_Started;
std::uint8_t* CONTROL_External; // the external controller's record in the machine's memory
std::int32_t CONTROL_TimeCounter;

// The external record, little-endian at fixed offsets.
namespace ext {
constexpr int id = 0, vector = 2, axes = 4, buttonstate = 28, buttonmap = 32, analogmap = 96, command = 102,
              digitalmap = 104;
} // namespace ext

// Assembles the value byte by byte, so it depends on neither the alignment of the record nor the
// byte order of the host.
std::int32_t ExtWord(int offset) {
    return CONTROL_External[offset] | (CONTROL_External[offset + 1] << 8);
}

// The low word comes first: bytes 78 56 34 12 (hex) give 0x12345678. The shift is done unsigned so
// that a set top bit does not overflow.
std::int32_t ExtLong(int offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ExtWord(offset)) |
                                     (static_cast<std::uint32_t>(ExtWord(offset + 2)) << 16));
}

void ExtSetLong(int offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        CONTROL_External[offset + i] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The field of the caller's record that an analog function feeds, or none.
std::int32_t* AnalogField(CONTROL_AXES* info, std::uint8_t analog) {
    switch (analog) {
    case analog_turning:
        return &info->turning;
    case analog_strafing:
        return &info->strafing;
    case analog_lookingupanddown:
        return &info->lookingupanddown;
    case analog_elevation:
        return &info->elevation;
    case analog_rolling:
        return &info->rolling;
    case analog_moving:
        return &info->moving;
    // Covers axes with no analog mapping; callers take the null as a sign to skip the axis.
    default:
        return nullptr;
    }
}

// Callers index the axis tables straight after this with no test of their own, so they rely on
// Error not returning.
void CheckAxis(std::int32_t axis, const char* routine) {
    if (axis < 0 || axis >= MAXAXES)
        Error("%s : axis %d out of valid range for %d axes.", routine, axis, MAXAXES);
}

// Gives 0 inside the dead zone and otherwise the distance from its edge, times that side's scale.
// The value is clamped to min or max first, so a reading beyond the calibrated range cannot exceed
// full deflection. With a dead zone of 417 to 583, max 1000 and scale 6, a reading of 600 gives 17
// * 6 = 102, and 1000 or more gives 2502.
std::int32_t FilterOne(std::int32_t value, std::int32_t min, std::int32_t deadlow, std::int32_t deadhigh,
                       std::int32_t max, std::int32_t scalelow, std::int32_t scalehigh) {
    if (value < deadlow) return ((value < min ? min : value) - deadlow) * scalelow;
    if (value > deadhigh) return ((value > max ? max : value) - deadhigh) * scalehigh;
    return 0;
}

// Picks the factor that brings a full deflection close to 2560 whatever the stick's range. Integer
// division loses some of it: a span of 417 gives 6, hence 2502 at the end stop. A span of 0 is
// taken as 1 to avoid dividing by zero.
std::int32_t ScaleFor(std::int32_t span) {
    return 2560 / (span == 0 ? 1 : span);
}

void KeyboardMode(const char* notfound) {
    std::printf("%s", notfound);
    std::printf("CONTROL_Startup: Using Keyboard Mode\n");
}

} // namespace

// Fallback clock used when CONTROL_Startup gets no time function. It moves on 5 per call, not with
// real time, so delays measured with it depend on how often it is called.
std::int32_t CONTROL_GetTime() {
    return CONTROL_TimeCounter += 5;
}

void CONTROL_CheckRange(std::int32_t which) {
    if (which < 0 || which >= MAXGAMEBUTTONS)
        Error("CONTROL_CheckRange : Index %d out of valid range for %d control flags.", which,
              MAXGAMEBUTTONS);
}

// A plain function follows its input. A toggle function flips once per press: buttonheld remembers
// that the current press was already counted, and only a release rearms it, so holding the key
// across many polls does not make the flag flicker.
void CONTROL_SetFlag(std::int32_t which, bool active) {
    CONTROL_CheckRange(which);
    ControlFlags& flag = CONTROL_Flags[which];
    if (!flag.toggle) {
        flag.active = active;
        return;
    }
    if (!active)
        flag.buttonheld = 0;
    else if (!flag.buttonheld) {
        flag.buttonheld = 1;
        flag.active = !flag.active;
    }
}

bool CONTROL_KeyboardFunctionPressed(std::int32_t whichfunction) {
    CONTROL_CheckRange(whichfunction);
    if (!CONTROL_Flags[whichfunction].used) return false;
    const ControlKeyMap& keys = CONTROL_KeyMapping[whichfunction];
    // The undefined test has to come before the mask, since masking would turn the marker into the
    // index of a real key.
    return (keys.key1 != KEYUNDEFINED && KB_KeyDown[keys.key1 & 0x7f].peek()) ||
           (keys.key2 != KEYUNDEFINED && KB_KeyDown[keys.key2 & 0x7f].peek());
}

// Marks the function's keys as up in the shared key table, so any other function mapped to the
// same key stops seeing it too.
void CONTROL_ClearKeyboardFunction(std::int32_t whichfunction) {
    CONTROL_CheckRange(whichfunction);
    if (!CONTROL_Flags[whichfunction].used) return;
    const ControlKeyMap& keys = CONTROL_KeyMapping[whichfunction];
    if (keys.key1 != KEYUNDEFINED) KB_KeyDown[keys.key1 & 0x7f] = 0;
    if (keys.key2 != KEYUNDEFINED) KB_KeyDown[keys.key2 & 0x7f] = 0;
}

void CONTROL_DefineFlag(std::int32_t which, std::uint8_t toggle) {
    CONTROL_CheckRange(which);
    // Also resets active, buttonheld and cleared, so redefining a function drops a toggle that was
    // on.
    CONTROL_Flags[which] = ControlFlags{0, 1, toggle, 0, 0};
}

bool CONTROL_FlagActive(std::int32_t which) {
    CONTROL_CheckRange(which);
    return CONTROL_Flags[which].used;
}

// Only withdraws the definitions. The key mappings stay, but CONTROL_KeyboardFunctionPressed
// ignores them until the function is defined again.
void CONTROL_ClearFlags() {
    for (ControlFlags& flag : CONTROL_Flags)
        flag.used = 0;
}

void CONTROL_MapKey(std::int32_t which, std::uint8_t key1, std::uint8_t key2) {
    CONTROL_CheckRange(which);
    CONTROL_KeyMapping[which] = ControlKeyMap{key1, key2};
}

// The limit is the current device's button count, so a number accepted before CONTROL_Startup may
// be rejected after it. A button can carry one function for a single press and another for a
// double click.
void CONTROL_MapButton(std::int32_t whichfunction, std::int32_t whichbutton, bool doubleclicked) {
    CONTROL_CheckRange(whichfunction);
    if (whichbutton < 0 || whichbutton >= CONTROL_NumButtons)
        Error("CONTROL_MapButton : button %d out of valid range for %d buttons.", whichbutton,
              CONTROL_NumButtons);
    ControlButtonMap& map = CONTROL_DeviceButtonMapping[whichbutton];
    (doubleclicked ? map.doubleclicked : map.singleclicked) = static_cast<std::uint8_t>(whichfunction);
}

void CONTROL_MapAnalogAxis(std::int32_t whichaxis, std::int32_t whichanalog) {
    CheckAxis(whichaxis, "CONTROL_MapAnalogAxis");
    if (whichanalog < 0 || whichanalog >= MAXANALOG)
        Error("CONTROL_MapAnalogAxis : analog function %d out of valid range for %d analog functions.",
              whichanalog, MAXANALOG);
    CONTROL_AxesMap[whichaxis].analog = static_cast<std::uint8_t>(whichanalog);
}

// digital1 is the function for positive movement (right, down) and digital2 the one for negative
// movement (left, up), matching the sign that CONTROL_DigitizeAxis produces. Any other direction
// changes nothing.
void CONTROL_MapDigitalAxis(std::int32_t whichaxis, std::int32_t whichfunction, std::int32_t direction) {
    CheckAxis(whichaxis, "CONTROL_MapDigitalAxis");
    CONTROL_CheckRange(whichfunction);
    if (direction == axis_right || direction == axis_down)
        CONTROL_AxesMap[whichaxis].digital1 = static_cast<std::uint8_t>(whichfunction);
    else if (direction == axis_up || direction == axis_left)
        CONTROL_AxesMap[whichaxis].digital2 = static_cast<std::uint8_t>(whichfunction);
}

void CONTROL_SetAnalogAxisScale(std::int32_t whichaxis, std::int32_t axisscale) {
    CheckAxis(whichaxis, "CONTROL_SetAnalogAxisScale");
    CONTROL_AxesScale[whichaxis] = axisscale;
}

// Needed before mapping: the static tables start as zeros, which read as function 0 and scale 0,
// not as unmapped. Called after CONTROL_Startup, it also wipes the mappings taken from the
// external record.
void CONTROL_ClearAssignments() {
    // Filling with the marker byte works because these tables are made of single-byte fields.
    std::memset(CONTROL_KeyMapping, KEYUNDEFINED, sizeof CONTROL_KeyMapping);
    std::memset(CONTROL_DeviceButtonMapping, BUTTONUNDEFINED, sizeof CONTROL_DeviceButtonMapping);
    std::memset(CONTROL_AxesMap, AXISUNDEFINED, sizeof CONTROL_AxesMap);
    std::memset(CONTROL_Axes, 0, sizeof CONTROL_Axes);
    std::memset(CONTROL_LastAxes, 0, sizeof CONTROL_LastAxes);
    for (std::int32_t& scale : CONTROL_AxesScale)
        scale = 65536;
}

// The offset of 4096 keeps a setting of 0 from stopping horizontal movement: it still gives a
// factor of 4096 / 32768, one eighth. The getter takes the offset off again.
void CONTROL_SetMouseSensitivity(std::int32_t newsensitivity) {
    CONTROL_MouseSensitivity = newsensitivity + 4096;
}
std::int32_t CONTROL_GetMouseSensitivity() {
    return CONTROL_MouseSensitivity - 4096;
}
void CONTROL_SetJoystickHatBias(std::int32_t newbias) {
    CONTROL_JoyHatBias = newbias;
}

void CONTROL_GetMouseDelta() {
    std::int32_t x, y;
    MOUSE_GetDelta(&x, &y);
    // The axis that moved less counts a third, so a mostly straight motion stays straight.
    if (std::abs(x) <= std::abs(y))
        x /= 3;
    else
        y /= 3;
    // Only x follows the sensitivity setting; y has a fixed factor. At the default sensitivity a
    // motion of x 10, y 3 becomes x 320 and y (3 / 3) * 96 = 96. On a tie x is the one reduced.
    x *= 32;
    x = static_cast<std::int32_t>((static_cast<std::int64_t>(x) * CONTROL_MouseSensitivity) >> 15);
    CONTROL_Axes[0].analog = x;
    CONTROL_Axes[1].analog = y * 96;
}

std::int32_t CONTROL_GetMouseButtons() {
    return MOUSE_GetButtons();
}

bool CONTROL_StartMouse() {
    CONTROL_NumButtons = MAXMOUSEBUTTONS;
    return MOUSE_Init();
}

// Joy_mask selects the axes to measure and must be set before JoyStick_Vals: bits 0 and 1 are the
// first stick's x and y, bits 2 and 3 the second pair. For the second port that pair is stored as
// the main axes, so later code need not know which port is in use.
void CONTROL_GetJoyAbs(std::int32_t joy) {
    if (joy == 1) {
        Joy_mask = 0x0C;
        JoyStick_Vals();
        CONTROL_JoyXAxis = Joy_x2;
        CONTROL_JoyYAxis = Joy_y2;
        return;
    }
    Joy_mask = 0x03;
    if (CONTROL_RudderEnabled) Joy_mask |= 0x04;
    // The throttle and the hat are both read from the second y axis.
    if (CONTROL_ThrottleEnabled || CONTROL_HatEnabled) Joy_mask |= 0x08;
    JoyStick_Vals();
    CONTROL_JoyXAxis = Joy_x1;
    CONTROL_JoyYAxis = Joy_y1;
    CONTROL_JoyXAxis2 = Joy_x2;
    CONTROL_JoyYAxis2 = Joy_y2;
}

std::int32_t CONTROL_FilterJoyDelta(std::int32_t joy, std::int32_t axis, std::int32_t value) {
    const JoystickDef& d = JoyDefs[joy & 1];
    if (axis == 0)
        return FilterOne(value, d.minx, d.deadlowx, d.deadhighx, d.maxx, d.scalelowx, d.scalehighx);
    return FilterOne(value, d.miny, d.deadlowy, d.deadhighy, d.maxy, d.scalelowy, d.scalehighy);
}

void CONTROL_GetJoyDelta(std::int32_t joy, std::int32_t* dx, std::int32_t* dy, std::int32_t* rudder,
                         std::int32_t* throttle) {
    CONTROL_GetJoyAbs(joy);
    *dx = CONTROL_FilterJoyDelta(joy, 0, CONTROL_JoyXAxis);
    *dy = CONTROL_FilterJoyDelta(joy, 1, CONTROL_JoyYAxis);
    // The extra axes are filtered with the range in JoyDefs[1]. When this condition fails the two
    // outputs are left untouched, so the caller has to clear them beforehand, as
    // CONTROL_PollDevices does.
    if (joy == 0 && (CONTROL_RudderEnabled || CONTROL_ThrottleEnabled)) {
        *rudder = CONTROL_FilterJoyDelta(1, 0, CONTROL_JoyXAxis2);
        *throttle = CONTROL_FilterJoyDelta(1, 1, CONTROL_JoyYAxis2);
    }
}

std::int32_t CONTROL_JoyButtons(std::int32_t joy) {
    // The port reports a pressed button as 0, so the bits are inverted. Buttons sit in the upper
    // four bits; the second stick owns the top two.
    std::int32_t bits = ~inp(0x201);
    std::int32_t buttons = joy == 1 ? (bits >> 6) & 0x03 : (bits >> 4) & 0x0F;
    // In this mode the four button bits are read as one code: 3, 7, 11 and 15 stand for hat
    // positions and become bits 7, 6, 5 and 4 on their own. While one of them is reported, no
    // ordinary button is.
    if (CONTROL_FlightStickMode) {
        switch (buttons) {
        case 3:
            return 0x80;
        case 7:
            return 0x40;
        case 11:
            return 0x20;
        case 15:
            return 0x10;
        default:
            return buttons;
        }
    }
    if (CONTROL_HatEnabled) {
        // The hat position comes from the last axis reading, so CONTROL_GetJoyAbs has to run
        // before this, which is the order in CONTROL_PollDevices. Each 100 units select one bit
        // from 4 to 7: with a bias of 0 a reading of 250 gives h = 2 and sets 0x40. From 400 up no
        // hat bit is set.
        std::int32_t h = (CONTROL_JoyYAxis2 + CONTROL_JoyHatBias) / 100;
        if (h >= 0 && h <= 3) buttons |= 0x10 << h;
    }
    return buttons;
}

void CONTROL_SetJoyScale(std::int32_t joy) {
    JoystickDef& d = JoyDefs[joy & 1];
    d.scalelowx = ScaleFor(d.deadlowx - d.minx);
    d.scalehighx = ScaleFor(d.maxx - d.deadhighx);
    d.scalelowy = ScaleFor(d.deadlowy - d.miny);
    d.scalehighy = ScaleFor(d.maxy - d.deadhighy);
}

// Stores the range and places the dead zone one twelfth of the full travel to each side of the
// centre. For 0 to 1000 with centre 500 that is 83, so 417 to 583.
void CONTROL_SetupJoy(std::int32_t joy, std::int32_t minx, std::int32_t maxx, std::int32_t miny,
                      std::int32_t maxy, std::int32_t centerx, std::int32_t centery) {
    JoystickDef& d = JoyDefs[joy & 1];
    d.minx = minx;
    d.maxx = maxx;
    d.miny = miny;
    d.maxy = maxy;
    std::int32_t dx = (maxx - minx) / 12;
    std::int32_t dy = (maxy - miny) / 12;
    // Keeps the dead zone at least one unit wide on each side for a very small range.
    if (dx < 1) dx = 1;
    if (dy < 1) dy = 1;
    d.deadlowx = centerx - dx;
    d.deadhighx = centerx + dx;
    d.deadlowy = centery - dy;
    d.deadhighy = centery + dy;
    // Has to come last, as the scales are derived from the limits just stored.
    CONTROL_SetJoyScale(joy);
}

// Takes the stick's present position as the centre and twice that as the maximum, so the stick
// should be at rest here.
bool CONTROL_StartJoy(std::int32_t joy) {
    CONTROL_GetJoyAbs(joy);
    std::int32_t x = CONTROL_JoyXAxis, y = CONTROL_JoyYAxis;
    // A reading of 0 or above 4990 on either axis is taken to mean that no stick is connected, and
    // the earlier setup is left as it was.
    if (x == 0 || y == 0 || x > 4990 || y > 4990) return false;
    CONTROL_SetupJoy(joy, 0, 2 * x, 0, 2 * y, x, y);
    CONTROL_NumButtons = MAXJOYBUTTONS;
    return true;
}

// The external driver's record: its address comes from the command line, so it is taken only when
// the platform registered a driver's record of that size at that address, never as a pointer of
// this process.
void CONTROL_ExternalStartup() {
    if (CONTROL_ExternalEnabled) return;
    std::int32_t parm = CheckParm("control");
    if (!parm || parm + 1 >= _argc) {
        std::printf("CONTROL_Startup: %s parameter is not present on the command line\n", "control");
        return;
    }
    char* end = nullptr;
    unsigned long address = std::strtoul(_argv[parm + 1], &end, 10);
    std::uint8_t* record = nullptr;
    // The whole argument has to be a decimal number; trailing characters or a value beyond 32 bits
    // leave record null.
    if (end != _argv[parm + 1] && *end == '\0' && address <= 0xFFFFFFFFul &&
        dos::driver_record_registered(static_cast<std::uint32_t>(address), EXTERNALCONTROLSIZE))
        record = dos::linear(static_cast<std::uint32_t>(address), EXTERNALCONTROLSIZE);
    // Read directly because ExtWord goes through CONTROL_External, which is assigned only once the
    // id matches. A missing record counts as id 0.
    std::int32_t id = record ? (record[ext::id] | (record[ext::id + 1] << 8)) : 0;
    if (id != EXTERNALCONTROLID) {
        std::printf("CONTROL_Startup: External API is incompatible with this version. id=%ld\n",
                    static_cast<long>(id));
        return;
    }
    CONTROL_External = record;
    std::printf("CONTROL_Startup: External controller found on vector %x\n",
                static_cast<unsigned>(ExtWord(ext::vector)));
    CONTROL_ExternalEnabled = 1;
}

// Copies the mappings the external driver asks for into the tables. Undefined entries leave an
// existing mapping alone; any other value passes through the usual range checks, so a bad number
// ends in Error.
void CONTROL_ExternalSetup() {
    CONTROL_NumButtons = MAXEXTERNALBUTTONS;
    for (std::int32_t b = 0; b < MAXEXTERNALBUTTONS; ++b) {
        std::uint8_t single = CONTROL_External[ext::buttonmap + 2 * b];
        std::uint8_t doubled = CONTROL_External[ext::buttonmap + 2 * b + 1];
        if (single != BUTTONUNDEFINED) CONTROL_MapButton(single, b, false);
        if (doubled != BUTTONUNDEFINED) CONTROL_MapButton(doubled, b, true);
    }
    for (std::int32_t a = 0; a < CONTROL_NumAxes; ++a) {
        std::uint8_t analog = CONTROL_External[ext::analogmap + a];
        std::uint8_t negative = CONTROL_External[ext::digitalmap + 2 * a];
        std::uint8_t positive = CONTROL_External[ext::digitalmap + 2 * a + 1];
        if (analog != AXISUNDEFINED) CONTROL_MapAnalogAxis(a, analog);
        // In each digital pair the first byte is the function for negative movement and the second
        // for positive; axis_up and axis_right merely select digital2 and digital1.
        if (negative != AXISUNDEFINED) CONTROL_MapDigitalAxis(a, negative, axis_up);
        if (positive != AXISUNDEFINED) CONTROL_MapDigitalAxis(a, positive, axis_right);
    }
}

// Sends the caller's record, as it was passed in, to the driver through the same axis mapping used
// for reading. Unmapped axes keep their old contents.
void CONTROL_FillExternalInfo(const CONTROL_AXES* info) {
    for (std::int32_t a = 0; a < MAXAXES; ++a)
        if (const std::int32_t* field =
                AnalogField(const_cast<CONTROL_AXES*>(info), CONTROL_AxesMap[a].analog))
            ExtSetLong(ext::axes + 4 * a, *field);
}

void CONTROL_PollExternalControl() {
    // The command has to be in the record before the interrupt is raised, and the axes are read
    // back only after the driver has run.
    CONTROL_External[ext::command] = 1;
    CONTROL_External[ext::command + 1] = 0;
    dos::Registers regs;
    dos::int386(ExtWord(ext::vector) & 0xFF, regs);
    for (std::int32_t a = 0; a < CONTROL_NumAxes; ++a)
        CONTROL_Axes[a].analog = ExtLong(ext::axes + 4 * a);
}

// Samples the buttons and detects double clicks. With a double-click time of 68, a press at 100
// opens a window until 168. A second press at 150 sets the clicked state, which lasts while the
// button stays down; a second press at 168 or later counts as a new first press.
void CONTROL_GetDeviceButtons() {
    std::int32_t t = GetTime();
    std::int32_t buttons = 0;
    // These are assignments, not a merge: if more than one device is enabled, the last one in this
    // order supplies the buttons.
    if (CONTROL_MouseEnabled) buttons = CONTROL_GetMouseButtons();
    if (CONTROL_JoystickEnabled) buttons = CONTROL_JoyButtons(CONTROL_JoystickPort);
    if (CONTROL_ExternalEnabled) buttons = ExtLong(ext::buttonstate);
    for (std::int32_t b = 0; b < CONTROL_NumButtons; ++b) {
        bool down = (static_cast<std::uint32_t>(buttons) >> b) & 1;
        CONTROL_DeviceButtonState[b] = down;
        CONTROL_ButtonClickedState[b] = 0;
        if (down && !CONTROL_ButtonClicked[b]) {
            CONTROL_ButtonClicked[b] = 1;
            if (CONTROL_ButtonClickedCount[b] == 0 || t >= CONTROL_ButtonClickedTime[b]) {
                CONTROL_ButtonClickedTime[b] = t + CONTROL_DoubleClickSpeed;
                CONTROL_ButtonClickedCount[b] = 1;
            } else {
                CONTROL_ButtonClickedState[b] = 1;
                CONTROL_ButtonClickedTime[b] = 0;
                CONTROL_ButtonClickedCount[b] = 2;
            }
        } else if (down) {
            if (CONTROL_ButtonClickedCount[b] == 2) CONTROL_ButtonClickedState[b] = 1;
        } else {
            // The release ends a double click, so a third quick press starts over. After a first
            // press the count stays 1, which keeps the window open.
            if (CONTROL_ButtonClickedCount[b] == 2) CONTROL_ButtonClickedCount[b] = 0;
            CONTROL_ButtonClicked[b] = 0;
        }
    }
}

// Uses two thresholds so that a stick resting near the limit does not flicker: more than 512
// switches a direction on, and it stays on while above 128. A value of 300 is therefore 1 if the
// last result was 1, and 0 otherwise.
void CONTROL_DigitizeAxis(std::int32_t axis) {
    std::int32_t a = CONTROL_Axes[axis].analog;
    std::int32_t last = CONTROL_LastAxes[axis].digital;
    std::int32_t digital = 0;
    if (a > 512 || (a > 128 && last == 1))
        digital = 1;
    else if (a < -512 || (a < -128 && last == -1))
        digital = -1;
    CONTROL_Axes[axis].digital = digital;
}

// The product is formed in 64 bits and then limited to plus or minus 32767. For example, 2000 with
// a scale of 131072 gives 4000.
void CONTROL_ScaleAxis(std::int32_t axis) {
    std::int64_t scaled =
        (static_cast<std::int64_t>(CONTROL_Axes[axis].analog) * CONTROL_AxesScale[axis]) >> 16;
    CONTROL_Axes[axis].analog = static_cast<std::int32_t>(scaled < -32767  ? -32767
                                                          : scaled > 32767 ? 32767
                                                                           : scaled);
}

void CONTROL_ApplyAxis(std::int32_t axis, CONTROL_AXES* info) {
    // Adds instead of storing, so two axes mapped to the same analog function are summed. This
    // relies on the record having been cleared first.
    if (std::int32_t* field = AnalogField(info, CONTROL_AxesMap[axis].analog))
        *field += CONTROL_Axes[axis].analog;
}

void CONTROL_PollDevices(CONTROL_AXES* info) {
    // The previous results must be saved before the axes are zeroed, because CONTROL_DigitizeAxis
    // needs the last direction of each axis.
    std::memcpy(CONTROL_LastAxes, CONTROL_Axes, sizeof CONTROL_Axes);
    std::memset(CONTROL_Axes, 0, sizeof CONTROL_Axes);
    // Has to happen before the next line clears the record, or the driver would receive only
    // zeros.
    if (CONTROL_ExternalEnabled) CONTROL_FillExternalInfo(info);
    *info = CONTROL_AXES{};
    if (CONTROL_MouseEnabled) {
        CONTROL_GetMouseDelta();
    } else if (CONTROL_JoystickEnabled) {
        CONTROL_GetJoyDelta(CONTROL_JoystickPort, &CONTROL_Axes[0].analog, &CONTROL_Axes[1].analog,
                            &CONTROL_Axes[2].analog, &CONTROL_Axes[3].analog);
        CONTROL_Axes[0].analog /= 2;
        CONTROL_Axes[2].analog /= 2;
    } else if (CONTROL_ExternalEnabled) {
        CONTROL_PollExternalControl();
    }
    for (std::int32_t axis = 0; axis < CONTROL_NumAxes; ++axis) {
        // Digitizing comes before scaling, so the axis scale changes the analog strength but not
        // the point at which a direction triggers.
        CONTROL_DigitizeAxis(axis);
        CONTROL_ScaleAxis(axis);
        CONTROL_ApplyAxis(axis, info);
    }
    // Comes after the axes because the hat bits depend on the stick reading just taken.
    CONTROL_GetDeviceButtons();
}

void CONTROL_AxisFunctionState(std::int32_t* p1) {
    for (std::int32_t axis = 0; axis < CONTROL_NumAxes; ++axis) {
        std::uint8_t function = CONTROL_Axes[axis].digital == 1    ? CONTROL_AxesMap[axis].digital1
                                : CONTROL_Axes[axis].digital == -1 ? CONTROL_AxesMap[axis].digital2
                                                                   : AXISUNDEFINED;
        // The bound keeps an unmapped axis from writing outside the array.
        if (function < MAXGAMEBUTTONS) p1[function] = 1;
    }
}

void CONTROL_ButtonFunctionState(std::int32_t* p1) {
    for (std::int32_t b = 0; b < CONTROL_NumButtons; ++b) {
        std::uint8_t doubled = CONTROL_DeviceButtonMapping[b].doubleclicked;
        std::uint8_t single = CONTROL_DeviceButtonMapping[b].singleclicked;
        // During a double click the button's single-click function is on as well, since the button
        // is down. Results are combined with OR so several buttons can drive one function.
        if (doubled < MAXGAMEBUTTONS) p1[doubled] |= CONTROL_ButtonClickedState[b];
        if (single < MAXGAMEBUTTONS) p1[single] |= CONTROL_DeviceButtonState[b];
    }
}

// One full input pass. It works on all functions, but the key part contributes only for those that
// are defined.
void CONTROL_GetInput(CONTROL_AXES* info) {
    ServiceEvents();
    CONTROL_PollDevices(info);
    std::int32_t inputs[MAXGAMEBUTTONS] = {};
    CONTROL_ButtonFunctionState(inputs);
    CONTROL_AxisFunctionState(inputs);
    CONTROL_ButtonHeldState1 = CONTROL_ButtonState1;
    CONTROL_ButtonHeldState2 = CONTROL_ButtonState2;
    CONTROL_ButtonState1 = CONTROL_ButtonState2 = 0;
    for (std::int32_t i = 0; i < MAXGAMEBUTTONS; ++i) {
        CONTROL_SetFlag(i, CONTROL_KeyboardFunctionPressed(i) || inputs[i]);
        ControlFlags& flag = CONTROL_Flags[i];
        // A function cleared by CONTROL_ClearButton stays out of the state words until its flag
        // goes inactive. For a plain function that means releasing it; for a toggle it means
        // switching it off.
        if (flag.cleared) {
            if (!flag.active) flag.cleared = 0;
        } else if (flag.active) {
            (i < 32 ? CONTROL_ButtonState1 : CONTROL_ButtonState2) |= 1u << (i & 31);
        }
    }
}

// Consumes a press: the bit goes at once, and the cleared mark keeps the next CONTROL_GetInput
// from setting it again while the input is still held.
void CONTROL_ClearButton(std::int32_t whichbutton) {
    CONTROL_CheckRange(whichbutton);
    (whichbutton < 32 ? CONTROL_ButtonState1 : CONTROL_ButtonState2) &= ~(1u << (whichbutton & 31));
    CONTROL_Flags[whichbutton].cleared = 1;
}

namespace {

// A fifth of a second in clock ticks: 24 at 120 ticks per second.
std::int32_t UserInputDelay() {
    return ticrate * 200 / 1000;
}

bool KeyDown(std::uint8_t code) {
    return KB_KeyDown[code].peek();
}

// The two keys that give each menu direction: the arrow and its keypad twin.
constexpr std::uint8_t DirectionKeys[4][2] = {{sc_UpArrowE, sc_UpArrow},
                                              {sc_RightArrowE, sc_RightArrow},
                                              {sc_DownArrowE, sc_DownArrow},
                                              {sc_LeftArrowE, sc_LeftArrow}};

} // namespace

void CONTROL_GetUserInput(CONTROL_MENUINPUT* info) {
    // The menu has no use for the analog record; the poll is made for the digital axes and button
    // states it leaves behind.
    CONTROL_AXES scratch{};
    CONTROL_PollDevices(&scratch);
    std::int32_t now = GetTime();
    std::int32_t delay = UserInputDelay();
    info->dir = dir_None;
    // A deadline is set one delay ahead at most, so a greater distance shows it is stale. With a
    // delay of 24 and a deadline of 1024, a clock reading of 900 drops it.
    if (now + delay < CONTROL_UserInputDelay) CONTROL_UserInputDelay = -1; // the clock went back
    if (now >= CONTROL_UserInputDelay) {
        if (CONTROL_Axes[1].digital == -1)
            info->dir = dir_North;
        else if (CONTROL_Axes[1].digital == 1)
            info->dir = dir_South;
        else if (CONTROL_Axes[0].digital == -1)
            info->dir = dir_West;
        else if (CONTROL_Axes[0].digital == 1)
            info->dir = dir_East;
    }
    info->button0 = CONTROL_DeviceButtonState[0];
    info->button1 = CONTROL_DeviceButtonState[1];
    constexpr int KeyOrder[4] = {0, 2, 3, 1}; // up, down, left, right: the order the keys are tried
    // Keys override the stick or mouse direction and are not held back by the delay, since
    // CONTROL_ClearUserInput marks them as up instead.
    for (int which : KeyOrder) {
        if (KeyDown(DirectionKeys[which][0]) || KeyDown(DirectionKeys[which][1])) {
            // Row numbers run clockwise from up, and each direction value is twice its row: 0, 2,
            // 4 and 6.
            info->dir = static_cast<std::int8_t>(2 * which);
            break;
        }
    }
    if (KeyDown(sc_Space) || KeyDown(sc_Return) || KeyDown(sc_kpad_Enter)) info->button0 = 1;
    if (KeyDown(sc_Escape)) info->button1 = 1;
    // Runs after keys and device buttons are merged, so a consumed press stays hidden until every
    // source of that button is released.
    std::int32_t* buttons[2] = {&info->button0, &info->button1};
    for (int b = 0; b < 2; ++b) {
        if (!CONTROL_UserInputCleared[b]) continue;
        if (*buttons[b])
            *buttons[b] = 0;
        else
            CONTROL_UserInputCleared[b] = 0;
    }
}

// Marks the reported input as consumed. A direction starts the repeat delay for stick and mouse
// and lifts its keys; buttons have to be released before they are seen again. Without it a held
// input would act again on the next poll.
void CONTROL_ClearUserInput(CONTROL_MENUINPUT* info) {
    if (info->dir >= 0 && info->dir <= 6 && info->dir % 2 == 0) {
        CONTROL_UserInputDelay = GetTime() + UserInputDelay();
        for (std::uint8_t key : DirectionKeys[info->dir / 2])
            KB_KeyDown[key] = 0;
    }
    if (info->button0) CONTROL_UserInputCleared[0] = 1;
    if (info->button1) CONTROL_UserInputCleared[1] = 1;
}

void CONTROL_WaitRelease() {
    CONTROL_MENUINPUT info;
    do
        CONTROL_GetUserInput(&info);
    while (info.dir != dir_None || info.button0 || info.button1);
}

// Waits for a new press of either button. One that was already down on entry does not count until
// it has been seen up, and the function returns while the new press is still held.
void CONTROL_Ack() {
    CONTROL_MENUINPUT info;
    CONTROL_GetUserInput(&info);
    bool held0 = info.button0, held1 = info.button1;
    for (;;) {
        CONTROL_GetUserInput(&info);
        if ((info.button0 && !held0) || (info.button1 && !held1)) return;
        held0 = held0 && info.button0;
        held1 = held1 && info.button1;
    }
}

namespace {

// One calibration step: the prompt, a press of select or cancel, the stick read then.
void CalibrationStep(void (*prompt)()) {
    if (prompt) prompt();
    CONTROL_MENUINPUT info{};
    do
        CONTROL_GetUserInput(&info);
    while (!info.button0 && !info.button1);
    CONTROL_GetJoyAbs(CONTROL_JoystickPort);
    // Consumes the press so that it cannot also confirm the next step; the next loop waits for a
    // release and a fresh press.
    CONTROL_ClearUserInput(&info);
}

// Falls back to an assumed range when the two corners lie less than a quarter of the centre value
// apart. With centre 500, corners of 450 and 550 differ by 100, under the limit of 125, and become
// 0 and 1000.
void WidenIfHardlyMoved(std::int32_t& min, std::int32_t& max, std::int32_t center) {
    if (std::abs(min - max) < center / 4) {
        min = 0;
        max = 2 * center;
    }
}

} // namespace

void CONTROL_CenterJoystick(void (*CenterCenter)(), void (*UpperLeft)(), void (*LowerRight)(),
                            void (*CenterThrottle)(), void (*CenterRudder)()) {
    CONTROL_MENUINPUT info{};
    // Discards a press still held from before, which would otherwise confirm the first step at
    // once.
    CONTROL_GetUserInput(&info);
    CONTROL_ClearUserInput(&info);
    CalibrationStep(CenterCenter);
    // Each step leaves its reading in the shared axis variables, so it has to be copied before the
    // next step overwrites it.
    std::int32_t centerx = CONTROL_JoyXAxis, centery = CONTROL_JoyYAxis;
    CalibrationStep(UpperLeft);
    std::int32_t minx = CONTROL_JoyXAxis, miny = CONTROL_JoyYAxis;
    CalibrationStep(LowerRight);
    std::int32_t maxx = CONTROL_JoyXAxis, maxy = CONTROL_JoyYAxis;
    WidenIfHardlyMoved(minx, maxx, centerx);
    WidenIfHardlyMoved(miny, maxy, centery);
    // A centre that is not measured stays 0: that axis reads 0 from the port, so it stays silent.
    std::int32_t throttlecenter = 0, ruddercenter = 0;
    if (CONTROL_ThrottleEnabled) {
        CalibrationStep(CenterThrottle);
        throttlecenter = CONTROL_JoyYAxis2;
    }
    if (CONTROL_RudderEnabled) {
        CalibrationStep(CenterRudder);
        ruddercenter = CONTROL_JoyXAxis2;
    }
    CONTROL_SetupJoy(CONTROL_JoystickPort, minx, maxx, miny, maxy, centerx, centery);
    // Stores rudder and throttle as the x and y of entry 1, the pairing CONTROL_GetJoyDelta uses
    // when it filters them.
    if (CONTROL_RudderEnabled || CONTROL_FlightStickMode)
        CONTROL_SetupJoy(1, 0, 2 * ruddercenter, 0, 2 * throttlecenter, ruddercenter, throttlecenter);
}

namespace {

void StartJoystickType(std::int32_t which) {
    static const char* const found[] = {
        "CONTROL_Startup: Joystick Present\n", "CONTROL_Startup: GamePad Present\n",
        "CONTROL_Startup: FlightStick Present\n", "CONTROL_Startup: ThrustMaster Present\n"};
    static const char* const missing[] = {
        "CONTROL_Startup: Joystick not Found!\n", "CONTROL_Startup: GamePad not Found!\n",
        "CONTROL_Startup: FlighStick not Found!\n", "CONTROL_Startup: ThrustMaster not Found!\n"};
    // Indexes both message tables. It needs the gamepad, flight stick and ThrustMaster types to be
    // consecutive values in the order of the messages.
    int kind = which == controltype_keyboardandjoystick ? 0 : which - controltype_keyboardandgamepad + 1;
    if (!CONTROL_StartJoy(CONTROL_JoystickPort)) {
        KeyboardMode(missing[kind]);
        return;
    }
    std::printf("%s", found[kind]);
    CONTROL_JoystickEnabled = 1;
    // Left at 0 when no stick was found, so keyboard mode polls no axes.
    CONTROL_NumAxes = which == controltype_keyboardandgamepad ? 2 : 4;
    if (which == controltype_keyboardandflightstick) CONTROL_FlightStickMode = CONTROL_ThrottleEnabled = 1;
    if (which == controltype_keyboardandthrustmaster) CONTROL_HatEnabled = 1;
}

} // namespace

// Does nothing when already started; CONTROL_Shutdown has to come before another device can be
// chosen.
void CONTROL_Startup(std::int32_t which, std::int32_t (*TimeFunction)(), std::int32_t ticspersecond) {
    if (CONTROL_Started) return;
    GetTime = TimeFunction ? TimeFunction : CONTROL_GetTime;
    ticrate = ticspersecond;
    // 57 hundredths of a second, at least one tick: 120 ticks per second give 68.
    CONTROL_DoubleClickSpeed = ticspersecond * 57 / 100;
    if (CONTROL_DoubleClickSpeed <= 0) CONTROL_DoubleClickSpeed = 1;
    CONTROL_FlightStickMode = CONTROL_HatEnabled = CONTROL_ThrottleEnabled = 0;
    CONTROL_NumAxes = 0;
    CONTROL_MouseEnabled = 0;
    if (CONTROL_JoystickPort != 0 && which >= controltype_keyboardandgamepad &&
        which <= controltype_keyboardandthrustmaster)
        which = controltype_keyboardandjoystick; // the second port serves only a plain joystick
    switch (which) {
    case controltype_keyboard:
        std::printf("CONTROL_Startup: Keyboard Mode\n");
        break;
    case controltype_keyboardandmouse:
        CONTROL_MousePresent = CONTROL_StartMouse();
        if (CONTROL_MousePresent) {
            std::printf("CONTROL_Startup: Mouse Present\n");
            CONTROL_NumAxes = 2;
            CONTROL_MouseEnabled = 1;
        } else {
            KeyboardMode("CONTROL_Startup: Mouse not Found!\n");
        }
        break;
    case controltype_keyboardandexternal:
        // Set before the driver is looked up because CONTROL_ExternalSetup later uses it as the
        // number of axes to map.
        CONTROL_NumAxes = MAXAXES;
        CONTROL_ExternalStartup();
        break;
    case controltype_keyboardandjoystick:
    case controltype_keyboardandgamepad:
    case controltype_keyboardandflightstick:
    case controltype_keyboardandthrustmaster:
        StartJoystickType(which);
        break;
    default:
        break;
    }
    CONTROL_ButtonState1 = CONTROL_ButtonState2 = 0;
    CONTROL_ButtonHeldState1 = CONTROL_ButtonHeldState2 = 0;
    CONTROL_UserInputCleared[0] = CONTROL_UserInputCleared[1] = 0;
    // Every function is undefined after this, so CONTROL_DefineFlag calls made before startup are
    // lost.
    CONTROL_ClearFlags();
    if (CONTROL_ExternalEnabled) CONTROL_ExternalSetup();
    CONTROL_Started = 1;
}

// Permits a new CONTROL_Startup. Mappings and calibration data are kept.
void CONTROL_Shutdown() {
    if (!CONTROL_Started) return;
    MOUSE_Shutdown();
    CONTROL_Started = 0;
}

void CONTROL_PrintKeyMap() {
    for (std::int32_t i = 0; i < MAXGAMEBUTTONS; ++i)
        std::printf("function %2ld key1=%3x key2=%3x\n", static_cast<long>(i), CONTROL_KeyMapping[i].key1,
                    CONTROL_KeyMapping[i].key2);
}

void CONTROL_PrintControlFlag(std::int32_t which) {
    CONTROL_CheckRange(which);
    const ControlFlags& f = CONTROL_Flags[which];
    std::printf("function %2ld active=%ld used=%ld toggle=%ld buttonheld=%ld cleared=%ld\n",
                static_cast<long>(which), static_cast<long>(f.active), static_cast<long>(f.used),
                static_cast<long>(f.toggle), static_cast<long>(f.buttonheld), static_cast<long>(f.cleared));
}

// Lists the whole mapping table, including axes beyond the number being polled.
void CONTROL_PrintAxes() {
    std::printf("numaxes=%ld\n", static_cast<long>(CONTROL_NumAxes));
    for (std::int32_t i = 0; i < MAXAXES; ++i)
        std::printf("axis=%ld analog=%ld digital1=%ld digital2=%ld\n", static_cast<long>(i),
                    static_cast<long>(CONTROL_AxesMap[i].analog),
                    static_cast<long>(CONTROL_AxesMap[i].digital1),
                    static_cast<long>(CONTROL_AxesMap[i].digital2));
}
