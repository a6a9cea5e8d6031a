// Writes a fresh game configuration file "QX.CFG" into a game folder with the setup program's
// defaults, the sound effects and music on the virtual Sound Blaster: write_config <folder>.
#include "audio/sndcards.h"
#include "utility/scriplib.h"
#include "utility/util_lib.h"

#include <cstdio>
#include <filesystem>

namespace {

struct KeyDefault {
    const char* function;
    const char* key1;
    const char* key2;
};

const KeyDefault keydefaults[] = {
    {"Move_Forward", "Up", "Kpad8"}, {"Move_Backward", "Down", "Kpad2"}, {"Turn_Left", "Left", "Kpad4"},
    {"Turn_Right", "Right", "KPad6"}, {"Strafe", "LAlt", "RAlt"}, {"Fire", "LCtrl", "RCtrl"}, {"Open", "Space", ""},
    {"Run", "LShift", "RShift"}, {"AutoRun", "CapLck", ""}, {"Jump", "A", "/"}, {"Crouch", "Z", ""},
    {"Look_Up", "PgUp", "Kpad9"}, {"Look_Down", "PgDn", "Kpad3"}, {"Strafe_Left", ",", ""},
    {"Strafe_Right", ".", ""}, {"Aim_Up", "Home", "KPad7"}, {"Aim_Down", "End", "Kpad1"}, {"Weapon_1", "1", ""},
    {"Weapon_2", "2", ""}, {"Weapon_3", "3", ""}, {"Weapon_4", "4", ""}, {"Weapon_5", "5", ""},
    {"Weapon_6", "6", ""}, {"Weapon_7", "7", ""}, {"Weapon_8", "8", ""}, {"Weapon_9", "9", ""},
    {"Weapon_10", "0", ""}, {"Inventory", "Enter", "KpdEnt"}, {"Inventory_Left", "[", ""},
    {"Inventory_Right", "]", ""}, {"Med_Kit", "M", ""}, {"Smoke_Bomb", "S", ""}, {"Night_Vision", "N", ""},
    {"Gas_Bomb", "G", ""}, {"Flash_Bomb", "F", ""}, {"Caltrops", "C", ""}, {"TurnAround", "BakSpc", ""},
    {"SendMessage", "T", ""}, {"Map", "Tab", ""}, {"Shrink_Screen", "-", "Kpad-"},
    {"Enlarge_Screen", "=", "Kpad+"}, {"Center_View", "KPad5", ""}, {"Holster_Weapon", "ScrLck", ""},
    {"Map_Follow_Mode", "F", ""}, {"See_Co_Op_View", "K", ""}, {"Mouse_Aiming", "U", ""},
    {"Toggle_Crosshair", "I", ""}, {"Next_Weapon", "'", ""}, {"Previous_Weapon", ";", ""},
};

const char* const macros[10] = {
    "Burn baby burn...", "You make another stupid move.", "Blocking with your head again?",
    "You not fight well with hands!", "You so stupid!", "Quit jerking off. Come fight me!",
    "What the matter you scaredy cat?", "Did I break your concentration?", "Hope you were paying attention.",
    "ITTAIIIUUU!!!"};

void Number(std::int32_t h, const char* section, const char* key, std::int32_t value, bool hex = false) {
    SCRIPT_PutNumber(h, section, key, value, hex, false);
}

void WriteSound(std::int32_t h) {
    const char* s = "Sound Setup";
    Number(h, s, "FXDevice", SoundBlaster);
    Number(h, s, "MusicDevice", SoundBlaster);
    Number(h, s, "FXVolume", 192);
    Number(h, s, "MusicVolume", 255);
    Number(h, s, "NumVoices", 8);
    Number(h, s, "NumChannels", 2);
    Number(h, s, "NumBits", 16);
    Number(h, s, "MixRate", 22050);
    Number(h, s, "MidiPort", 0x330, true);
    Number(h, s, "BlasterAddress", 0x220, true);
    Number(h, s, "BlasterType", 6);
    Number(h, s, "BlasterInterrupt", 5);
    Number(h, s, "BlasterDma8", 1);
    Number(h, s, "BlasterDma16", 5);
    Number(h, s, "BlasterEmu", 0x620, true);
    Number(h, s, "ReverseStereo", 0);
}

void WriteControls(std::int32_t h) {
    const char* c = "Controls";
    Number(h, c, "ControllerType", 1);
    Number(h, c, "JoystickPort", 0);
    Number(h, c, "MouseSensitivity", 32768);
    SCRIPT_PutString(h, c, "ExternalFilename", "EXTERNAL.EXE");
    Number(h, c, "EnableRudder", 0);
    Number(h, c, "MouseAiming", 0);
    Number(h, c, "MouseAimingFlipped", 0);
    const char* mouse[3] = {"Fire", "Strafe", "Move_Forward"};
    const char* mouse_clicked[3] = {"", "Open", ""};
    char key[40];
    for (int n = 0; n < 3; n++) {
        std::snprintf(key, sizeof key, "MouseButton%d", n);
        SCRIPT_PutString(h, c, key, mouse[n]);
        std::snprintf(key, sizeof key, "MouseButtonClicked%d", n);
        SCRIPT_PutString(h, c, key, mouse_clicked[n]);
    }
    const char* mouse_analog[2] = {"analog_turning", "analog_moving"};
    for (int n = 0; n < 2; n++) {
        std::snprintf(key, sizeof key, "MouseAnalogAxes%d", n);
        SCRIPT_PutString(h, c, key, mouse_analog[n]);
        std::snprintf(key, sizeof key, "MouseDigitalAxes%d_0", n);
        SCRIPT_PutString(h, c, key, "");
        std::snprintf(key, sizeof key, "MouseDigitalAxes%d_1", n);
        SCRIPT_PutString(h, c, key, "");
        std::snprintf(key, sizeof key, "MouseAnalogScale%d", n);
        Number(h, c, key, 65536);
    }
}

void WriteComm(std::int32_t h) {
    const char* c = "Comm Setup";
    Number(h, c, "ComPort", 2);
    SCRIPT_PutString(h, c, "PlayerName", "ZIRU");
    SCRIPT_PutString(h, c, "RTSName", "QX.RTS");
    char key[20];
    for (int n = 0; n < 10; n++) {
        std::snprintf(key, sizeof key, "DuzuvurMacro#%d", n);
        SCRIPT_PutString(h, c, key, macros[n]);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        Error("usage: write_config <game folder>");
    std::filesystem::current_path(argv[1]);
    std::int32_t h = SCRIPT_Init("QX.CFG");
    SCRIPT_PutString(h, "Setup", "SetupVersion", "1.2");
    Number(h, "Screen Setup", "ScreenMode", 2);
    Number(h, "Screen Setup", "ScreenWidth", 320);
    Number(h, "Screen Setup", "ScreenHeight", 200);
    WriteSound(h);
    for (const KeyDefault& k : keydefaults)
        SCRIPT_PutDoubleString(h, "KeyDefinitions", k.function, k.key1, k.key2);
    WriteControls(h);
    WriteComm(h);
    SCRIPT_Save(h, "QX.CFG");
    SCRIPT_Free(h);
    return 0;
}
