// Game functions and axes from scripted keys, mouse and game port; double clicks, menu repeat,
// calibration and the external controller's block.
#include "tests/utility/input_doubles.h"
#include "tests/utility/utility_test.h"
#include "platform/dos/regs.h"
#include "platform/dos/dos.h"
#include "utility/control.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"
#include "utility/vidmsdos.h"

#include <cstring>
#include <string>

using utility_test::GamePortDouble;
using utility_test::MouseState;

namespace {

// The time the control layer sees through TestTime. It moves only when a test sets it, so click
// and repeat times are exact; 120 units make a second.
std::int32_t Clock;
std::int32_t TestTime() {
    return Clock;
}

// The calibration prompts take no arguments, so they reach the port and the count of positions
// through these two globals. Both must be set before the calibration starts.
GamePortDouble* CalibrationPort;
int CalibrationStep;

// A prompt of the calibration: the player lets go of the button (seen by one poll), moves the stick
// to the next position and presses the button.
void NextCalibrationPosition() {
    // The order is that of the prompts: centre, upper left, lower right. CalibrationStep indexes
    // it unchecked, so it has to be back at 0 for another calibration.
    constexpr std::int32_t positions[3][2] = {{500, 500}, {100, 100}, {900, 900}};
    CalibrationPort->buttons = 0;
    CONTROL_MENUINPUT released;
    // Made for the poll alone, its result being unused: without it the button would seem held
    // since the last prompt, not pressed anew.
    CONTROL_GetUserInput(&released);
    CalibrationPort->axis[0] = positions[CalibrationStep][0];
    CalibrationPort->axis[1] = positions[CalibrationStep][1];
    CalibrationPort->buttons = 1;
    ++CalibrationStep;
}

// Runs the control layer against a fresh simulated machine with a scripted mouse and game port.
// The layer keeps its state in globals, so whatever a test changes there has to be put back in
// TearDown, or the next test starts with it.
class Control : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first because the mouse service and the port claim are then set up on
        // the machine.
        pc::reset_machine();
        mouse = &utility_test::install_mouse();
        port = std::make_unique<GamePortDouble>();
        Clock = 0;
        KB_ClearKeysDown();
    }
    void TearDown() override {
        // The game port double is still claimed during the shutdown, as the fixture's members are
        // destroyed only after TearDown.
        CONTROL_Shutdown();
        // The setting at which one mouse count is worth 32 turning units, the factor the tests
        // rely on.
        CONTROL_SetMouseSensitivity(32768 - 4096);
        CONTROL_MouseEnabled = CONTROL_JoystickEnabled = CONTROL_ExternalEnabled = CONTROL_RudderEnabled = 0;
        CONTROL_JoystickPort = 0;
        KB_ClearKeysDown();
        // _argv may point at a test's local strings, so it is dropped before another startup can
        // read it.
        _argc = 0;
        _argv = nullptr;
    }
    // Starts the layer and returns what it printed.
    static std::string Start(controltype type, std::int32_t (*time)() = TestTime) {
        // Only the startup itself is captured, so the text can be compared whole with the expected
        // messages.
        testing::internal::CaptureStdout();
        CONTROL_Startup(type, time, 120);
        std::string printed = testing::internal::GetCapturedStdout();
        // Functions 0 to 7 are declared, with 7 alone as a toggle. Mappings are then cleared, so
        // each test has just those it makes itself.
        for (int f = 0; f < 8; ++f)
            CONTROL_DefineFlag(f, f == 7);
        CONTROL_ClearAssignments();
        return printed;
    }
    // Reads the first state word, so the function number must be from 0 to 31.
    static bool On(int function) { return (CONTROL_ButtonState1 >> function) & 1; }
    MouseState* mouse = nullptr;
    std::unique_ptr<GamePortDouble> port;
};

} // namespace

TEST_F(Control, KeysTogglesAndClearedFunctions) {
    Start(controltype_keyboard);
    // Either of the two keys turns the function on; the steps below use the second one, the later
    // checks the first.
    CONTROL_MapKey(0, sc_UpArrowE, sc_UpArrow);
    CONTROL_MapKey(7, sc_CapsLock, KEYUNDEFINED);
    CONTROL_MapKey(5, KEYUNDEFINED, KEYUNDEFINED);
    CONTROL_AXES axes{};
    struct Step {
        int key; // key code set down (or -code released)
        bool f0, f7;
    };
    // The toggle changes on the press alone: holding Caps Lock does not flip it again, letting go
    // leaves it on, and the next press turns it off. A key of 0 polls again with nothing changed.
    const Step steps[] = {{sc_UpArrow, true, false},
                          {0, true, false},
                          {-sc_UpArrow, false, false},
                          {sc_CapsLock, false, true},
                          {0, false, true},
                          {-sc_CapsLock, false, true},
                          {sc_CapsLock, false, false},
                          {-sc_CapsLock, false, false}};
    for (const Step& s : steps) {
        if (s.key > 0)
            KB_KeyDown[s.key] = 1;
        else if (s.key < 0)
            KB_KeyDown[-s.key] = 0;
        CONTROL_GetInput(&axes);
        EXPECT_EQ(On(0), s.f0) << s.key;
        EXPECT_EQ(On(7), s.f7) << s.key;
        EXPECT_FALSE(On(5));
    }

    KB_KeyDown[sc_UpArrowE] = 1;
    CONTROL_GetInput(&axes);
    EXPECT_TRUE(On(0));
    CONTROL_ClearButton(0);
    EXPECT_FALSE(On(0));
    CONTROL_GetInput(&axes);
    EXPECT_FALSE(On(0)); // held off while the key stays down
    EXPECT_TRUE((CONTROL_ButtonHeldState1 & 1) == 0);
    KB_KeyDown[sc_UpArrowE] = 0;
    // The release needs a poll of its own; only after the layer has seen the key up does the next
    // press count again.
    CONTROL_GetInput(&axes);
    KB_KeyDown[sc_UpArrowE] = 1;
    CONTROL_GetInput(&axes);
    EXPECT_TRUE(On(0));

    CONTROL_MapKey(9, sc_Space, 0);
    KB_KeyDown[sc_Space] = 1;
    CONTROL_GetInput(&axes);
    EXPECT_FALSE((CONTROL_ButtonState1 >> 9) & 1); // never declared
    // Clearing by function also resets the entry of the key mapped to it, which was still down
    // here.
    CONTROL_ClearKeyboardFunction(0);
    EXPECT_EQ(KB_KeyDown[sc_UpArrowE].peek(), 0);
}

TEST_F(Control, MouseAxesButtonsAndDoubleClicks) {
    Start(controltype_keyboardandmouse);
    // The count comes from the BX value of 3 that the scripted mouse returns on reset.
    EXPECT_EQ(CONTROL_NumButtons, 3);
    // 68 units at 120 a second, a little over half a second between the two presses.
    EXPECT_EQ(CONTROL_DoubleClickSpeed, 68);
    CONTROL_MapAnalogAxis(0, analog_turning);
    CONTROL_MapAnalogAxis(1, analog_moving);
    CONTROL_MapButton(1, 0, false);
    CONTROL_MapButton(2, 0, true);
    CONTROL_AXES axes{};

    struct Motion {
        std::int16_t dx, dy;
        std::int32_t turning, moving;
    };
    // A count is worth 32 when turning and 96 when moving. The weaker motion is cut to a third,
    // rounded toward zero: 3 becomes 1 and -2 becomes 0, and at the tie of 4 and 4 it is dx that
    // is cut. 2000 * 32 = 64000 is clamped to 32767.
    const Motion motions[] = {
        {9, 3, 9 * 32, 1 * 96}, {4, 4, 1 * 32, 4 * 96}, {-2, 30, 0, 30 * 96}, {2000, 0, 32767, 0}};
    for (const Motion& m : motions) {
        mouse->dx = m.dx;
        mouse->dy = m.dy;
        CONTROL_GetInput(&axes);
        EXPECT_EQ(axes.turning, m.turning) << m.dx << "," << m.dy;
        EXPECT_EQ(axes.moving, m.moving) << m.dx << "," << m.dy;
    }
    // 4096 below 65536, as the usual setting is 4096 below 32768: twice the sum gives twice the
    // factor, 64 for 32.
    CONTROL_SetMouseSensitivity(65536 - 4096);
    // dy needs no reset, since the last poll already used it up.
    mouse->dx = 9;
    CONTROL_GetInput(&axes);
    EXPECT_EQ(axes.turning, 9 * 64);
    EXPECT_EQ(CONTROL_GetMouseSensitivity(), 65536 - 4096);

    struct Click {
        std::int32_t time;
        bool down, single, doubled;
    };
    // The press at 60 is within 68 of the one at 0, so the double click function joins the single
    // one and both last until the release. The press at 200 is 140 after the previous one and
    // starts over.
    const Click clicks[] = {
        {0, true, true, false},     {10, false, false, false},  {60, true, true, true},
        {100, true, true, true},    {110, false, false, false}, {200, true, true, false},
        {300, false, false, false}, {400, true, true, false}, // the second press came after the click time: a
                                                              // new first click
    };
    // The click state outlives a shutdown: a release long after any earlier case's clicks settles it.
    constexpr std::int32_t base = 1 << 20;
    Clock = base - 1000;
    mouse->buttons = 0;
    CONTROL_GetInput(&axes);
    for (const Click& c : clicks) {
        Clock = base + c.time;
        mouse->buttons = c.down;
        CONTROL_GetInput(&axes);
        EXPECT_EQ(On(1), c.single) << c.time;
        EXPECT_EQ(On(2), c.doubled) << c.time;
    }
}

TEST_F(Control, AxesDigitizeScaleAndClamp) {
    Start(controltype_keyboardandmouse);
    CONTROL_MapAnalogAxis(0, analog_strafing);
    CONTROL_MapDigitalAxis(0, 3, axis_right);
    CONTROL_MapDigitalAxis(0, 4, axis_left);
    CONTROL_MapDigitalAxis(0, 6, 4); // no such direction: stores nothing
    // Checked after the bad direction was mapped, so these also show that it left both sides
    // alone.
    EXPECT_EQ(CONTROL_AxesMap[0].digital1, 3);
    EXPECT_EQ(CONTROL_AxesMap[0].digital2, 4);
    // The scale is 16.16 fixed point, so this doubles the value: 608 gives 1216.
    CONTROL_SetAnalogAxisScale(0, 65536 * 2);
    CONTROL_AXES axes{};
    struct Step {
        std::int32_t analog; // the axis value before scaling, as the mouse gives it
        int digital;
        std::int32_t strafing;
    };
    // The digital state has a gap between switching on and off: 224 keeps the 1 reached at 608,
    // but coming from 96 it stays 0. The negative side mirrors this. 40000 doubled passes the
    // limit and is clamped to 32767, or -32767 below zero.
    const Step steps[] = {{608, 1, 1216}, {224, 1, 448},     {96, 0, 192},
                          {224, 0, 448},  {-608, -1, -1216}, {-224, -1, -448},
                          {-96, 0, -192}, {40000, 1, 32767}, {-40000, -1, -32767}};
    for (const Step& s : steps) {
        mouse->dx = static_cast<std::int16_t>(s.analog / 32); // the mouse counts are scaled by 32
        // With dy at 0 the horizontal motion is the stronger one and is not cut to a third.
        mouse->dy = 0;
        CONTROL_GetInput(&axes);
        EXPECT_EQ(CONTROL_Axes[0].digital, s.digital) << s.analog;
        EXPECT_EQ(axes.strafing, s.strafing) << s.analog;
        EXPECT_EQ(On(3), s.digital == 1) << s.analog;
        EXPECT_EQ(On(4), s.digital == -1) << s.analog;
    }
}

TEST_F(Control, RangeErrorsAreFatal) {
    // The mouse is needed for its 3 buttons, which the second message counts. Each index tried
    // lies just outside its range, such as 64 for functions 0 to 63.
    Start(controltype_keyboardandmouse);
    using utility_test::fatal_text;
    EXPECT_EQ(fatal_text([] { CONTROL_MapKey(64, 1, 2); }),
              "CONTROL_CheckRange : Index 64 out of valid range for 64 control flags.");
    EXPECT_EQ(fatal_text([] { CONTROL_MapButton(1, 3, false); }),
              "CONTROL_MapButton : button 3 out of valid range for 3 buttons.");
    EXPECT_EQ(fatal_text([] { CONTROL_MapAnalogAxis(6, 0); }),
              "CONTROL_MapAnalogAxis : axis 6 out of valid range for 6 axes.");
    EXPECT_EQ(fatal_text([] { CONTROL_MapAnalogAxis(0, 6); }),
              "CONTROL_MapAnalogAxis : analog function 6 out of valid range for 6 analog functions.");
    EXPECT_EQ(fatal_text([] { CONTROL_SetAnalogAxisScale(-1, 0); }),
              "CONTROL_SetAnalogAxisScale : axis -1 out of valid range for 6 axes.");
}

TEST_F(Control, StartupPicksTheDevice) {
    struct Case {
        controltype type;
        bool mouse;
        std::int32_t stick; // count of the stick's axes at rest
        std::int32_t joyport;
        const char* text;
        std::int32_t axes;
    };
    // A stick count of 0 means that the axis bits never read 1, which is taken as no stick, and so
    // is 4995, too long a count for a stick at rest. ThrustMaster is reported on port 0 only, and
    // the external case fails because _argc is 0.
    const Case cases[] = {
        {controltype_keyboard, true, 0, 0, "CONTROL_Startup: Keyboard Mode\n", 0},
        {controltype_keyboardandmouse, true, 0, 0, "CONTROL_Startup: Mouse Present\n", 2},
        {controltype_keyboardandmouse, false, 0, 0,
         "CONTROL_Startup: Mouse not Found!\nCONTROL_Startup: Using Keyboard Mode\n", 0},
        {controltype_keyboardandjoystick, false, 400, 0, "CONTROL_Startup: Joystick Present\n", 4},
        {controltype_keyboardandjoystick, false, 0, 0,
         "CONTROL_Startup: Joystick not Found!\nCONTROL_Startup: Using Keyboard Mode\n", 0},
        {controltype_keyboardandjoystick, false, 4995, 0,
         "CONTROL_Startup: Joystick not Found!\nCONTROL_Startup: Using Keyboard Mode\n", 0},
        {controltype_keyboardandgamepad, false, 400, 0, "CONTROL_Startup: GamePad Present\n", 2},
        {controltype_keyboardandflightstick, false, 400, 0, "CONTROL_Startup: FlightStick Present\n", 4},
        {controltype_keyboardandflightstick, false, 0, 0,
         "CONTROL_Startup: FlighStick not Found!\nCONTROL_Startup: Using Keyboard Mode\n", 0},
        {controltype_keyboardandthrustmaster, false, 400, 0, "CONTROL_Startup: ThrustMaster Present\n", 4},
        {controltype_keyboardandthrustmaster, false, 400, 1, "CONTROL_Startup: Joystick Present\n", 4},
        {controltype_keyboardandexternal, false, 0, 0,
         "CONTROL_Startup: control parameter is not present on the command line\n", 6},
    };
    for (const Case& c : cases) {
        mouse->present = c.mouse;
        for (std::int32_t& axis : port->axis)
            axis = c.stick;
        CONTROL_JoystickPort = c.joyport;
        // The only test to start the layer without a time function.
        EXPECT_EQ(Start(c.type, nullptr), c.text) << c.type;
        EXPECT_EQ(CONTROL_NumAxes, c.axes) << c.type;
        CONTROL_Shutdown();
        // Cleared by hand so that a device found in one case does not count as enabled in the
        // next.
        CONTROL_MouseEnabled = CONTROL_JoystickEnabled = 0;
    }
}

TEST_F(Control, JoystickCalibrationAndDeltas) {
    for (std::int32_t& axis : port->axis)
        axis = 500;
    Start(controltype_keyboardandjoystick);
    EXPECT_EQ(CONTROL_NumButtons, 8);
    // Before calibration the low end is taken as 0 and the dead zone as a sixth of the way to the
    // centre: 500 / 6 = 83. That leaves 417 counts, and 2560 / 417 gives a scale of 6.
    EXPECT_EQ(JoyDefs[0].deadlowx, 500 - 83);
    EXPECT_EQ(JoyDefs[0].scalelowx, 2560 / 417);

    // Centre at 500, upper left at 100, lower right at 900, each confirmed with button 0.
    CalibrationPort = port.get();
    CalibrationStep = 0;
    CONTROL_CenterJoystick(NextCalibrationPosition, NextCalibrationPosition, NextCalibrationPosition, nullptr,
                           nullptr);
    int step = CalibrationStep;
    EXPECT_EQ(step, 3);
    EXPECT_EQ(JoyDefs[0].minx, 100);
    EXPECT_EQ(JoyDefs[0].maxx, 900);
    // Now each side spans 400 counts, so the dead zone is 400 / 6 = 66 and 334 counts remain. The
    // scale is 2560 / 334 = 7.
    EXPECT_EQ(JoyDefs[0].deadlowx, 500 - 66);
    EXPECT_EQ(JoyDefs[0].deadhighy, 500 + 66);
    EXPECT_EQ(JoyDefs[0].scalelowx, 2560 / 334);
    EXPECT_EQ(JoyDefs[0].scalehighx, 2560 / 334);

    // The last prompt left button 0 pressed.
    port->buttons = 0;
    struct Delta {
        std::int32_t x;
        std::int32_t filtered;
    };
    // Counted from the edge of the dead zone, 434 or 566: 560 is still inside and gives 0, 700
    // gives (700 - 566) * 7. A reading of 50 is held at the calibrated minimum of 100.
    const Delta deltas[] = {{500, 0},       {560, 0},       {100, -334 * 7},
                            {50, -334 * 7}, {900, 334 * 7}, {700, 134 * 7}};
    for (const Delta& d : deltas)
        EXPECT_EQ(CONTROL_FilterJoyDelta(0, 0, d.x), d.filtered) << d.x;

    CONTROL_MapAnalogAxis(0, analog_turning);
    CONTROL_MapAnalogAxis(1, analog_moving);
    port->axis[0] = 900;
    port->axis[1] = 100;
    CONTROL_AXES axes{};
    CONTROL_GetInput(&axes);
    EXPECT_EQ(axes.turning, 334 * 7 / 2); // the horizontal axes are halved
    EXPECT_EQ(axes.moving, -334 * 7);

    CONTROL_MapButton(4, 3, false);
    // Bit 3 is button 3, the one just mapped.
    port->buttons = 0x08;
    CONTROL_GetInput(&axes);
    EXPECT_TRUE(On(4));
}

TEST_F(Control, MenuInputRepeatsAfterAFifthOfASecond) {
    Start(controltype_keyboardandmouse);
    CONTROL_MENUINPUT info{};
    mouse->dx = 40; // 40 * 32 = 1280: right
    Clock = 1000;
    CONTROL_GetUserInput(&info);
    EXPECT_EQ(info.dir, dir_East);
    CONTROL_ClearUserInput(&info);
    struct Step {
        std::int32_t time;
        int dir;
    };
    // The wait is 120 / 5 = 24 units from the first answer at 1000, so 1023 is still too early and
    // 1024 repeats.
    const Step steps[] = {{1010, dir_None}, {1023, dir_None}, {1024, dir_East}};
    for (const Step& s : steps) {
        Clock = s.time;
        // Set again for each step, because every poll uses the motion up.
        mouse->dx = 40;
        CONTROL_GetUserInput(&info);
        EXPECT_EQ(info.dir, s.dir) << s.time;
    }
    // Keys override at once, and a cleared arrow key is consumed.
    KB_KeyDown[sc_DownArrowE] = 1;
    // With both arrows down the down arrow wins. Clearing consumes just the key that was reported,
    // so the left arrow shows at the next poll, with Clock still at 1024.
    KB_KeyDown[sc_LeftArrow] = 1;
    CONTROL_GetUserInput(&info);
    EXPECT_EQ(info.dir, dir_South);
    CONTROL_ClearUserInput(&info);
    EXPECT_EQ(KB_KeyDown[sc_DownArrowE].peek(), 0);
    CONTROL_GetUserInput(&info);
    EXPECT_EQ(info.dir, dir_West);

    KB_KeyDown[sc_Return] = 1;
    CONTROL_GetUserInput(&info);
    EXPECT_EQ(info.button0, 1);
    CONTROL_ClearUserInput(&info);
    CONTROL_GetUserInput(&info);
    EXPECT_EQ(info.button0, 0); // held off until released
    KB_KeyDown[sc_Return] = 0;
    // This poll lets the layer see the key up, which ends the hold on the button.
    CONTROL_GetUserInput(&info);
    KB_KeyDown[sc_Return] = 1;
    CONTROL_GetUserInput(&info);
    EXPECT_EQ(info.button0, 1);
}

TEST_F(Control, ExternalControllerOnlyFromARegisteredDriverRecord) {
    // The block as a driver leaves it in conventional memory, registered with DOS.
    constexpr std::uint32_t address = 0x9000;
    dos::register_driver_record(address, EXTERNALCONTROLSIZE);
    std::uint8_t* block = pc::machine().memory().at(address, EXTERNALCONTROLSIZE);
    // The fill leaves 127 in the bytes not set below, beyond the 64 functions, so no other button
    // or axis names a function by accident.
    std::memset(block, 0x7F, EXTERNALCONTROLSIZE);
    // The identifying word 0xDEAD, low byte first. Byte 2 is the interrupt to call and matches the
    // service set below.
    block[0] = 0xAD;
    block[1] = 0xDE;
    block[2] = 0x66;
    block[3] = 0;
    block[32] = 5; // button 0: function 5 on a single click
    block[96] = analog_moving;
    block[104] = 1; // axis 0 negative side: function 1
    // Static because the service captures nothing, and so set back to 0 here by hand.
    static int calls;
    calls = 0;
    dos::set_service(0x66, [](dos::Registers&) {
        std::uint8_t* b = pc::machine().memory().at(0x9000, EXTERNALCONTROLSIZE);
        ++calls;
        EXPECT_EQ(b[102], 1);
        // -1000 as a 32-bit value is 0xFFFFFC18, stored low byte first in bytes 4 to 7. Byte 28
        // then holds the buttons, with bit 0 for button 0.
        b[4] = 0x18; // axis 0: -1000
        b[5] = 0xFC;
        b[6] = b[7] = 0xFF;
        b[28] = 1;
    });
    // The address goes on the command line in decimal, here 36864. The string has to outlive the
    // startup, as argv points into it.
    std::string where = std::to_string(address);
    char prog[] = "qxmd", parm[] = "-control";
    char* argv[] = {prog, parm, where.data()};
    _argc = 3;
    _argv = argv;
    EXPECT_EQ(Start(controltype_keyboardandexternal),
              "CONTROL_Startup: External controller found on vector 66\n");
    EXPECT_EQ(CONTROL_NumButtons, 32);
    // Start has cleared the assignments, so the mappings are made again by hand; the negative axis
    // value then turns on function 1 through axis_up.
    CONTROL_MapAnalogAxis(0, analog_moving);
    CONTROL_MapButton(5, 0, false);
    CONTROL_MapDigitalAxis(0, 1, axis_up);
    CONTROL_AXES axes{};
    CONTROL_GetInput(&axes);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(axes.moving, -1000);
    EXPECT_TRUE(On(5));
    EXPECT_TRUE(On(1));
    CONTROL_GetInput(&axes);
    EXPECT_EQ(block[4] | (block[5] << 8), 0xFC18); // the driver is handed the last poll's values
}

TEST_F(Control, ExternalAddressesOfNoRegisteredRecordAreRefused) {
    // A well-formed record that no driver registered is refused like any other address.
    std::uint8_t* stray = pc::machine().memory().at(0x9000, EXTERNALCONTROLSIZE);
    stray[0] = 0xAD;
    stray[1] = 0xDE;
    dos::register_driver_record(0xA000, EXTERNALCONTROLSIZE);
    // In order: near the top of 32 bits, where adding the size would wrap, beyond 32 bits, no
    // number, above the first megabyte, the unregistered record at 0x9000, one byte past the start
    // of the registered record at 0xA000, and that start with a stray letter behind it.
    const char* addresses[] = {"4294967290", "99999999999999", "junk", "1200000", "36864", "40961", "40960x"};
    for (const char* a : addresses) {
        std::string where = a;
        // Without the dash the parameter is found as well: the message is about the address, not
        // about a parameter that is not present.
        char prog[] = "qxmd", parm[] = "control";
        char* argv[] = {prog, parm, where.data()};
        _argc = 3;
        _argv = argv;
        EXPECT_EQ(Start(controltype_keyboardandexternal),
                  "CONTROL_Startup: External API is incompatible with this version. id=0\n")
            << a;
        EXPECT_EQ(CONTROL_ExternalEnabled, 0);
        CONTROL_Shutdown();
    }
}
