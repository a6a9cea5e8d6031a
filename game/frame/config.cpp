// Choosing and reading the configuration file; writing its changed values back at exit.
#include "game/frame/config.h"

#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime.h"
#include "utility/control.h"
#include "utility/file_lib.h"
#include "utility/keyboard.h"
#include "utility/scriplib.h"
#include "utility/util_lib.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Settles which configuration file to use, loads it into the globals below and into gs, and turns
// its control names into CONTROL mappings. CONFIG_GetSetupFilename must come first, as it fills
// setupfilename; CONFIG_ReadSetup then opens the file and keeps it in scripthandle;
// CONFIG_WriteSetup puts changed values into that same script, saves it and lets it go. A name's
// place in this table is the function number handed to CONTROL, so reordering the names would bind
// keys and buttons to other actions.
const char* const gamefunctions[NUMGAMEFUNCTIONS] = {
    "Move_Forward",
    "Move_Backward",
    "Turn_Left",
    "Turn_Right",
    "Strafe",
    "Fire",
    "Open",
    "Run",
    "AutoRun",
    "Jump",
    "Crouch",
    "Look_Up",
    "Look_Down",
    "Strafe_Left",
    "Strafe_Right",
    "Aim_Up",
    "Aim_Down",
    "Weapon_1",
    "Weapon_2",
    "Weapon_3",
    "Weapon_4",
    "Weapon_5",
    "Weapon_6",
    "Weapon_7",
    "Weapon_8",
    "Weapon_9",
    "Weapon_10",
    "Inventory",
    "Inventory_Left",
    "Inventory_Right",
    "Med_Kit",
    "Smoke_Bomb",
    "Night_Vision",
    "Gas_Bomb",
    "Flash_Bomb",
    "Caltrops",
    "TurnAround",
    "SendMessage",
    "Map",
    "Shrink_Screen",
    "Enlarge_Screen",
    "Center_View",
    "Holster_Weapon",
    "Map_Follow_Mode",
    "See_Co_Op_View",
    "Mouse_Aiming",
    "Toggle_Crosshair",
    "Next_Weapon",
    "Previous_Weapon",
};

// Holds 63 characters; CopyName cuts a longer name.
char setupfilename[64] = SETUPFILENAME;
// -1 means no script is loaded, and CONFIG_WriteSetup then does nothing.
std::int32_t scripthandle = -1;
std::int32_t ScreenMode, ScreenWidth, ScreenHeight;
std::int32_t FXDevice, MusicDevice, FXVolume, MusicVolume;
std::int32_t NumVoices, NumChannels, NumBits, MixRate, MidiPort;
// The fields stand at -1 until ReadSoundSetup reads the Blaster keys.
BLASTER_CONFIG BlasterConfig = {-1, -1, -1, -1, -1, -1, -1};
std::int32_t ControllerType;
char RTSName[16];
char CommPlayerName[32];
std::int32_t CommPort, NumberPlayers, PortSpeed, IrqNumber, UartAddress;

// Case is ignored. An empty string matches no name and gives -1, which FunctionOfKey relies on for
// missing keys.
std::int32_t CONFIG_FunctionNameToNum(const char* func) {
    for (int i = 0; i < NUMGAMEFUNCTIONS; i++)
        if (strcasecmp(func, gamefunctions[i]) == 0) return i;
    return -1;
}

// The reverse lookup; a number outside the table gives null, so callers must test before printing.
const char* CONFIG_FunctionNumToName(std::int32_t func) {
    return func >= 0 && func < NUMGAMEFUNCTIONS ? gamefunctions[func] : nullptr;
}

// Analog functions have numbers of their own, apart from the places in gamefunctions, so the two
// lookups must not be swapped.
std::int32_t CONFIG_AnalogNameToNum(const char* func) {
    static const struct {
        const char* name;
        std::int32_t number;
    } names[] = {{"analog_turning", analog_turning},
                 {"analog_strafing", analog_strafing},
                 {"analog_lookingupanddown", analog_lookingupanddown},
                 {"analog_moving", analog_moving}};
    for (const auto& n : names)
        if (strcasecmp(func, n.name) == 0) return n.number;
    return -1;
}

namespace {

constexpr int MAXCFGFILES = 20;

// The run-time clock, 100 units a second.
std::int32_t RunTimeClock() {
    return static_cast<std::int32_t>(dos::clock());
}

// Spins on the clock without giving up the processor; 75 units are three quarters of a second.
void WaitRunTime(std::int32_t units) {
    std::int32_t until = RunTimeClock() + units;
    while (RunTimeClock() < until) {
    }
}

// Cuts the text to fit and ends it with a zero, whatever its length; size counts that zero and
// must be at least 1.
void CopyName(char* to, std::size_t size, const char* from) {
    std::snprintf(to, size, "%s", from);
}

// The ten-second question between several configuration files.
void ChooseSetupFile(const char names[][64], int count) {
    std::printf("\nMultiple Configuration Files Encountered\n");
    std::printf("========================================\n\n");
    std::printf("Please choose a configuration file from the following list by pressing its\n");
    std::printf("corresponding letter:\n\n");
    // Letters run from 'a' in list order; the limit of 20 files ends them at 't'. The default is
    // marked by name, whatever its place in the list.
    for (int i = 0; i < count; i++)
        std::printf(strcasecmp(names[i], SETUPFILENAME) == 0 ? "%c. %s <DEFAULT>\n" : "%c. %s\n", 'a' + i,
                    names[i]);
    std::printf("\n");
    std::printf("(%s will be used if no selection is made within 10 seconds.)\n\n", SETUPFILENAME);
    // Keys pressed before the question appeared must not answer it.
    KB_FlushKeyboardQueue();
    KB_ClearKeysDown();
    std::int32_t start = RunTimeClock();
    std::int32_t next_print = start;
    // The first print comes at once, so the count runs from 9 down to 0 over ten prints, one for
    // each 100 units.
    long seconds = 9;
    for (std::int32_t now = start; now < start + 1000; now = RunTimeClock()) {
        if (now >= next_print) {
            std::printf("%ld seconds left. \r", seconds--);
            // The line ends in a carriage return so that the next print overwrites it; without a
            // newline the text could stay in the buffer unless flushed.
            std::fflush(stdout);
            next_print = now + 100;
        }
        if (!KB_KeyWaiting()) continue;
        char ch = KB_Getch();
        // Other keys, capital letters included, are swallowed and the countdown goes on.
        if (ch >= 'a' && ch < 'a' + count) {
            CopyName(setupfilename, sizeof setupfilename, names[ch - 'a']);
            break;
        }
    }
    std::printf("\n\n");
}

} // namespace

void CONFIG_GetSetupFilename() {
    // CheckParm gives the word's place among the arguments, with 0 for absent. Naming a file this
    // way skips the search, the question and the pause.
    if (std::int32_t i = CheckParm("SETUPFILE")) {
        // The name after the word; without one the built-in name stays.
        if (i + 1 < _argc) CopyName(setupfilename, sizeof setupfilename, _argv[i + 1]);
        return;
    }
    // Set before the search because ChooseSetupFile keeps this name when nobody answers.
    CopyName(setupfilename, sizeof setupfilename, SETUPFILENAME);
    char names[MAXCFGFILES][64];
    int count = 0;
    for (const dos::FindEntry& entry : dos::find_files("*.CFG")) {
        // Files past the twentieth are passed over, which keeps count inside names.
        if (entry.directory || count == MAXCFGFILES) continue;
        CopyName(names[count++], sizeof names[0], entry.name.c_str());
    }
    if (count == 0) {
        std::printf("\nCFG file not found.  Run SETUP.EXE.\n");
        qxexit(1);
    }
    // A single file is taken whatever its name, even when it is not the default one.
    if (count == 1)
        CopyName(setupfilename, sizeof setupfilename, names[0]);
    else
        ChooseSetupFile(names, count);
    WaitRunTime(75);
}

namespace {

void GetNumber(const char* section, const char* key, std::int32_t* value) {
    SCRIPT_GetNumber(scripthandle, section, key, value);
}

// A string value cut to its field; a missing key leaves the field as it was.
void GetBoundedString(const char* section, const char* key, char* field, std::size_t size) {
    if (!SCRIPT_GetRaw(scripthandle, section, key)) return;
    char value[MAXSCRIPTSTRING + 1] = "";
    SCRIPT_GetString(scripthandle, section, key, value);
    CopyName(field, size, value);
}

void ReadSoundSetup() {
    GetNumber("Sound Setup", "FXDevice", &FXDevice);
    GetNumber("Sound Setup", "MusicDevice", &MusicDevice);
    GetNumber("Sound Setup", "FXVolume", &FXVolume);
    // The game changes the copy in gs, and CONFIG_WriteSetup saves that copy, not FXVolume.
    // MusicVolume works the same way.
    gs.SoundVolume = FXVolume;
    GetNumber("Sound Setup", "MusicVolume", &MusicVolume);
    gs.MusicVolume = MusicVolume;
    GetNumber("Sound Setup", "NumVoices", &NumVoices);
    GetNumber("Sound Setup", "NumChannels", &NumChannels);
    GetNumber("Sound Setup", "NumBits", &NumBits);
    GetNumber("Sound Setup", "MixRate", &MixRate);
    GetNumber("Sound Setup", "MidiPort", &MidiPort);
    GetNumber("Sound Setup", "BlasterAddress", &BlasterConfig.Address);
    GetNumber("Sound Setup", "BlasterType", &BlasterConfig.Type);
    GetNumber("Sound Setup", "BlasterInterrupt", &BlasterConfig.Interrupt);
    GetNumber("Sound Setup", "BlasterDma8", &BlasterConfig.Dma8);
    GetNumber("Sound Setup", "BlasterDma16", &BlasterConfig.Dma16);
    GetNumber("Sound Setup", "BlasterEmu", &BlasterConfig.Emu);
    // Read through a 32-bit local because GetNumber writes that width; it starts from the current
    // setting. Only the low byte counts afterwards, so 256 reads as off and 1 as on.
    std::int32_t reverse = gs.ReverseStereo;
    GetNumber("Sound Setup", "ReverseStereo", &reverse);
    gs.ReverseStereo = (reverse & 0xFF) != 0;
}

void ReadCommSetup() {
    // Setup's own default first, so that a file without the key reads as a fresh one does.
    CopyName(RTSName, sizeof RTSName, "QX.RTS");
    GetBoundedString("Comm Setup", "RTSName", RTSName, sizeof RTSName);
    // Reached when the key is present but empty, since a missing key keeps the default set above.
    if (!RTSName[0]) Error("RTSName in [Comm Setup] of %s names no file\n", setupfilename);
    GetNumber("Comm Setup", "ComPort", &CommPort);
    GetNumber("Comm Setup", "NumberPlayers", &NumberPlayers);
    GetNumber("Comm Setup", "PortSpeed", &PortSpeed);
    GetNumber("Comm Setup", "IrqNumber", &IrqNumber);
    GetNumber("Comm Setup", "UartAddress", &UartAddress);
    GetBoundedString("Comm Setup", "PlayerName", CommPlayerName, sizeof CommPlayerName);
}

// The function named by a key, or -1 for a missing key, an empty name or an unknown one.
std::int32_t FunctionOfKey(std::int32_t handle, const char* key, bool analog) {
    char name[MAXSCRIPTSTRING + 1] = "";
    if (SCRIPT_GetRaw(handle, "Controls", key)) SCRIPT_GetString(handle, "Controls", key, name);
    return analog ? CONFIG_AnalogNameToNum(name) : CONFIG_FunctionNameToNum(name);
}

// Each button has two keys, one for a plain press and one for the clicked form, told apart by the
// last argument of CONTROL_MapButton. A key that names no known function leaves that mapping
// alone.
void MapButtons(std::int32_t handle, const char* single, const char* clicked, int count) {
    char key[40];
    for (int n = 0; n < count; n++) {
        // The cast matches the %ld in the key patterns: n = 2 turns "MouseButton%ld" into
        // "MouseButton2".
        std::snprintf(key, sizeof key, single, static_cast<long>(n));
        if (std::int32_t function = FunctionOfKey(handle, key, false); function >= 0)
            CONTROL_MapButton(function, n, false);
        std::snprintf(key, sizeof key, clicked, static_cast<long>(n));
        if (std::int32_t function = FunctionOfKey(handle, key, false); function >= 0)
            CONTROL_MapButton(function, n, true);
    }
}

// Treats an axis as two switches: the key ending in _0 maps direction 0 and the one ending in _1
// direction 1. Either may be missing without affecting the other.
void MapDigitalAxes(std::int32_t handle, const char* low, const char* high, int count) {
    char key[40];
    for (int n = 0; n < count; n++) {
        std::snprintf(key, sizeof key, low, static_cast<long>(n));
        if (std::int32_t function = FunctionOfKey(handle, key, false); function >= 0)
            CONTROL_MapDigitalAxis(n, function, 0);
        std::snprintf(key, sizeof key, high, static_cast<long>(n));
        if (std::int32_t function = FunctionOfKey(handle, key, false); function >= 0)
            CONTROL_MapDigitalAxis(n, function, 1);
    }
}

// The factor lets devices share one scale convention in the file: a stored scale of 2 is passed on
// as 2 for the mouse and as 6 for the joystick, whose factor is 3.
void MapAnalogAxes(std::int32_t handle, const char* axes, const char* scales, int count,
                   std::int32_t factor) {
    char key[40];
    for (int n = 0; n < count; n++) {
        std::snprintf(key, sizeof key, axes, static_cast<long>(n));
        if (std::int32_t function = FunctionOfKey(handle, key, true); function >= 0)
            CONTROL_MapAnalogAxis(n, function);
        std::snprintf(key, sizeof key, scales, static_cast<long>(n));
        std::int32_t scale = 0;
        // Without a scale key the axis keeps the scale CONTROL already has, instead of being set
        // to 0.
        if (SCRIPT_GetRaw(handle, "Controls", key)) {
            SCRIPT_GetNumber(handle, "Controls", key, &scale);
            CONTROL_SetAnalogAxisScale(n, scale * factor);
        }
    }
}

} // namespace

// Goes through the entries the file has, not through gamefunctions, so a function the file leaves
// out gets no key here.
void CONFIG_ReadKeys(std::int32_t handle) {
    std::int32_t count = SCRIPT_NumberEntries(handle, "KeyDefinitions");
    for (std::int32_t i = 0; i < count; i++) {
        const char* entry = SCRIPT_Entry(handle, "KeyDefinitions", i);
        std::int32_t function = CONFIG_FunctionNameToNum(entry);
        // An entry that names no known function is skipped and the rest are still read.
        if (function < 0) continue;
        char key1[MAXSCRIPTSTRING + 1] = "", key2[MAXSCRIPTSTRING + 1] = "";
        SCRIPT_GetDoubleString(handle, "KeyDefinitions", entry, key1, key2);
        // An empty name becomes scan code 0, so a function with a single key still passes a pair
        // to CONTROL_MapKey.
        std::uint8_t scan1 = key1[0] ? KB_StringToScanCode(key1) : 0;
        std::uint8_t scan2 = key2[0] ? KB_StringToScanCode(key2) : 0;
        CONTROL_MapKey(function, scan1, scan2);
    }
}

void CONFIG_SetupMouse(std::int32_t handle) {
    MapButtons(handle, "MouseButton%ld", "MouseButtonClicked%ld", 3);
    MapAnalogAxes(handle, "MouseAnalogAxes%ld", "MouseAnalogScale%ld", 2, 1);
    MapDigitalAxes(handle, "MouseDigitalAxes%ld_0", "MouseDigitalAxes%ld_1", 2);
    // Without the key, the sensitivity already in gs stays and is the one applied below.
    if (SCRIPT_GetRaw(handle, "Controls", "MouseSensitivity"))
        SCRIPT_GetNumber(handle, "Controls", "MouseSensitivity", &gs.MouseSensitivity);
    // The factor of 4 is applied to the call alone: a setting of 10 is passed as 40 while gs keeps
    // 10, so saving and reloading does not multiply it again.
    CONTROL_SetMouseSensitivity(gs.MouseSensitivity * 4);
}

void CONFIG_SetupJoystick(std::int32_t handle) {
    MapButtons(handle, "JoystickButton%ld", "JoystickButtonClicked%ld", 8);
    MapAnalogAxes(handle, "JoystickAnalogAxes%ld", "JoystickAnalogScale%ld", 4, 3);
    MapDigitalAxes(handle, "JoystickDigitalAxes%ld_0", "JoystickDigitalAxes%ld_1", 4);
    // Starts from the current port, and only the low byte of the result is kept.
    std::int32_t port = CONTROL_JoystickPort;
    SCRIPT_GetNumber(handle, "Controls", "JoystickPort", &port);
    CONTROL_JoystickPort = port & 0xFF;
    SCRIPT_GetNumber(handle, "Controls", "EnableRudder", &CONTROL_RudderEnabled);
}

// Shares the button and port keys with the joystick but reads its own axis keys, and maps no
// analog axes.
void CONFIG_SetupGamePad(std::int32_t handle) {
    MapButtons(handle, "JoystickButton%ld", "JoystickButtonClicked%ld", 8);
    MapDigitalAxes(handle, "GamePadDigitalAxes%ld_0", "GamePadDigitalAxes%ld_1", 2);
    std::int32_t port = CONTROL_JoystickPort;
    SCRIPT_GetNumber(handle, "Controls", "JoystickPort", &port);
    CONTROL_JoystickPort = port & 0xFF;
}

// Order matters here: ControllerType must be read before the switch, and the script must be loaded
// before the read calls that use its handle.
void CONFIG_ReadSetup() {
    CONTROL_ClearAssignments();
    if (!SafeFileExists(setupfilename))
        Error("ReadSetup: %s does not exist\n           Please run SETUP.EXE\n", setupfilename);
    scripthandle = SCRIPT_Load(setupfilename);
    GetNumber("Screen Setup", "ScreenMode", &ScreenMode);
    GetNumber("Screen Setup", "ScreenWidth", &ScreenWidth);
    GetNumber("Screen Setup", "ScreenHeight", &ScreenHeight);
    ReadSoundSetup();
    GetNumber("Controls", "ControllerType", &ControllerType);
    ReadCommSetup();
    // A name given by argument wins over the file's, so it is copied after ReadCommSetup has
    // stored PlayerName.
    if (PlayerNameArg[0]) CopyName(CommPlayerName, sizeof CommPlayerName, PlayerNameArg);
    ReadGameSetup(scripthandle);
    // Cleared again after ReadGameSetup, so the mappings below start from an empty set.
    CONTROL_ClearAssignments();
    CONFIG_ReadKeys(scripthandle);
    // One device besides the keyboard is set up. A value not listed, mouse included, falls to the
    // mouse setup.
    switch (ControllerType) {
    case controltype_keyboardandjoystick:
    case controltype_keyboardandflightstick:
    case controltype_keyboardandthrustmaster:
        CONFIG_SetupJoystick(scripthandle);
        break;
    case controltype_keyboardandgamepad:
        CONFIG_SetupGamePad(scripthandle);
        break;
    default:
        CONFIG_SetupMouse(scripthandle);
        break;
    }
}

// Changes the loaded script in memory and writes it out once at the end, so entries not touched
// here stay in the script that is saved.
void CONFIG_WriteSetup() {
    if (scripthandle < 0) return;
    // With another controller type the sensitivity stored in the file is left as it was.
    if (ControllerType == controltype_keyboardandmouse)
        SCRIPT_PutNumber(scripthandle, "Controls", "MouseSensitivity", gs.MouseSensitivity, false, false);
    // The volumes come from gs, where ReadSoundSetup copied them, while the screen values below
    // come from the globals.
    SCRIPT_PutNumber(scripthandle, "Sound Setup", "FXVolume", gs.SoundVolume, false, false);
    SCRIPT_PutNumber(scripthandle, "Sound Setup", "MusicVolume", gs.MusicVolume, false, false);
    SCRIPT_PutNumber(scripthandle, "Sound Setup", "ReverseStereo", gs.ReverseStereo, false, false);
    SCRIPT_PutNumber(scripthandle, "Screen Setup", "ScreenWidth", ScreenWidth, false, false);
    SCRIPT_PutNumber(scripthandle, "Screen Setup", "ScreenHeight", ScreenHeight, false, false);
    SCRIPT_PutNumber(scripthandle, "Screen Setup", "ScreenMode", ScreenMode, false, false);
    // Must come before the save, or the game's own settings would miss the file.
    WriteGameSetup(scripthandle);
    SCRIPT_Save(scripthandle, setupfilename);
    SCRIPT_Free(scripthandle);
    // Marks the script as released, so a second call returns at once instead of using a freed
    // handle.
    scripthandle = -1;
}
