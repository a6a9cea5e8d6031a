/*
 * Keeps the settings in global variables and moves them to and from script files. ReadSetup() puts
 * in the defaults, then overlays what the file holds; WriteSetup() writes the same tables back, so
 * each key is named once for both directions. Key assignments live apart in a circular linked list
 * that starts with the defaults and is then changed by the file's entries. GetSetupFilename()
 * picks the file that both use and so comes first. WriteTalbroFile() turns the communication
 * settings into a separate data file for the network start.
 */
#include "setup/config.h"

#include "setup/menu_lib.h"
#include "setup/setup.h"
#include "setup/text_lib.h"
#include "setup/time_dos.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime.h"
#include "platform/pc/interrupts.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"
#include "utility/file_lib.h"
#include "utility/scriplib.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

// Reading, writing and the name of the old copy all start from this, so a change between
// ReadSetup() and WriteSetup() sends the settings to another file.
char setupfilename[MAXSETUPFILENAME] = "QX.CFG";
// Nonzero when ReadSetup() found a file with another version. WriteSetup() then builds the file
// anew instead of editing it.
std::int32_t newversion = 0;

std::int32_t ScreenMode, ScreenWidth, ScreenHeight, VesaBufferMode;
std::int32_t FXDevice, MusicDevice, FXVolume, MusicVolume, NumVoices, NumChannels, NumBits, MixRate;
std::int32_t MidiPort, ReverseStereo;
BLASTER_CONFIG BlasterConfig;

std::int32_t ControllerType = 1, JoystickPort, MouseSensitivity, EnableRudder, MouseAiming,
             MouseAimingFlipped;
char ExternalControlFilename[64] = "EXTERNAL.EXE";
char MouseButtons[3][MAXFUNCTIONLENGTH];
char MouseButtonsClicked[3][MAXFUNCTIONLENGTH];
char JoystickButtons[8][MAXFUNCTIONLENGTH];
char JoystickButtonsClicked[8][MAXFUNCTIONLENGTH];
char MouseAnalogAxes[2][MAXFUNCTIONLENGTH];
char MouseDigitalAxes[4][MAXFUNCTIONLENGTH];
std::int32_t MouseAnalogScales[2];
char JoystickAnalogAxes[4][MAXFUNCTIONLENGTH];
char JoystickDigitalAxes[8][MAXFUNCTIONLENGTH];
std::int32_t JoystickAnalogScales[4];
char GamePadDigitalAxes[4][MAXFUNCTIONLENGTH];

std::int32_t ComPort, IrqNumber, UartAddress, PortSpeed, ToneDial, SocketNumber, NumberPlayers, ConnectType;
char ModemName[50], InitString[50], HangupString[50], DialoutString[50];
char PlayerName[11];
char RTSName[15];
char RTSPath[48], UserPath[48];
char PhoneNumber[28];
char DuzuvurMacro[MAXMACROS][34];
char PhoneNames[MAXPHONEENTRIES][16];
char PhoneNumbers[MAXPHONEENTRIES][28];
// Counts from 1, while NetworkAddresses counts from 0: player 1 is at index 0.
std::int32_t NetworkPlayer;
char NetworkAddresses[MAXNETWORKPLAYERS][48];

namespace {

// A file with any other version text is treated as old, so changing this makes ReadSetup() convert
// the files written before the change.
constexpr const char* SetupVersion = "1.2";
// Used only for the data file of the network start; in the setup variables an unset socket stays
// -1 and is saved with the default flag.
constexpr std::int32_t DefaultSocketNumber = 34889;

constexpr const char* DefaultMacros[MAXMACROS] = {
    "Burn baby burn...",
    "You make another stupid move.",
    "Blocking with your head again?",
    "You not fight well with hands!",
    "You so stupid!",
    "Quit jerking off. Come fight me!",
    "What the matter you scaredy cat?",
    "Did I break your concentration?",
    "Hope you were paying attention.",
    "ITTAIIIUUU!!!",
};

// The result is terminated whenever size is above 0, and text that does not fit is cut. The two
// buffers must not overlap, as snprintf does not allow it.
void CopyString(char* dest, std::size_t size, const char* src) {
    std::snprintf(dest, size, "%s", src);
}

// Takes the size from the array type, so it accepts arrays only; a plain char pointer, as in a
// Setting, needs the form above with its size.
template <std::size_t N> void CopyString(char (&dest)[N], const char* src) {
    CopyString(dest, N, src);
}

// How a setting is written; every form reads back through SCRIPT_GetNumber or SCRIPT_GetString.
enum class Form { Decimal, Hex, DecimalOrDefault, HexOrDefault, String };

// Links a key of the file to the variable behind it. A String entry uses text and size and leaves
// number null; the other forms use number and leave text null, so the form has to be checked
// before either pointer is followed.
struct Setting {
    std::string key;
    Form form;
    std::int32_t* number;
    char* text;
    std::size_t size;
};

Setting Number(std::string key, std::int32_t& value, Form form = Form::Decimal) {
    return {std::move(key), form, &value, nullptr, 0};
}

template <std::size_t N> Setting Text(std::string key, char (&buffer)[N]) {
    return {std::move(key), Form::String, nullptr, buffer, N};
}

// The format must hold exactly one %d, and a key longer than 63 characters is cut. With n = 2,
// "MouseButton%d" gives MouseButton2.
std::string Numbered(const char* format, int n) {
    char key[64];
    std::snprintf(key, sizeof(key), format, n);
    return key;
}

// Reading and writing both walk this list, so a new setting needs one new entry here and a default
// in SetDefaults().
std::vector<Setting> ScreenSettings() {
    return {Number("ScreenMode", ScreenMode), Number("ScreenWidth", ScreenWidth),
            Number("ScreenHeight", ScreenHeight)};
}

// BlasterConfig.Midi has no key of its own: SetDefaults() copies it to MidiPort, and that is what
// is stored.
std::vector<Setting> SoundSettings() {
    return {Number("FXDevice", FXDevice),
            Number("MusicDevice", MusicDevice),
            Number("FXVolume", FXVolume),
            Number("MusicVolume", MusicVolume),
            Number("NumVoices", NumVoices),
            Number("NumChannels", NumChannels),
            Number("NumBits", NumBits),
            Number("MixRate", MixRate),
            Number("MidiPort", MidiPort, Form::Hex),
            Number("BlasterAddress", BlasterConfig.Address, Form::Hex),
            Number("BlasterType", BlasterConfig.Type),
            Number("BlasterInterrupt", BlasterConfig.Interrupt),
            Number("BlasterDma8", BlasterConfig.Dma8),
            Number("BlasterDma16", BlasterConfig.Dma16),
            Number("BlasterEmu", BlasterConfig.Emu, Form::Hex),
            Number("ReverseStereo", ReverseStereo)};
}

std::vector<Setting> ControlSettings() {
    std::vector<Setting> s = {Number("ControllerType", ControllerType),
                              Number("JoystickPort", JoystickPort),
                              Number("MouseSensitivity", MouseSensitivity),
                              Text("ExternalFilename", ExternalControlFilename),
                              Number("EnableRudder", EnableRudder),
                              Number("MouseAiming", MouseAiming),
                              Number("MouseAimingFlipped", MouseAimingFlipped)};
    for (int n = 0; n < 3; ++n) {
        s.push_back(Text(Numbered("MouseButton%d", n), MouseButtons[n]));
        s.push_back(Text(Numbered("MouseButtonClicked%d", n), MouseButtonsClicked[n]));
    }
    for (int n = 0; n < 8; ++n) {
        s.push_back(Text(Numbered("JoystickButton%d", n), JoystickButtons[n]));
        s.push_back(Text(Numbered("JoystickButtonClicked%d", n), JoystickButtonsClicked[n]));
    }
    // The second number in a key picks one of the axis's two slots: MouseDigitalAxes1_0 is slot 1
    // * 2 = 2 and MouseDigitalAxes1_1 is slot 3.
    for (int n = 0; n < 2; ++n) {
        s.push_back(Text(Numbered("MouseAnalogAxes%d", n), MouseAnalogAxes[n]));
        s.push_back(Text(Numbered("MouseDigitalAxes%d_0", n), MouseDigitalAxes[n * 2]));
        s.push_back(Text(Numbered("MouseDigitalAxes%d_1", n), MouseDigitalAxes[n * 2 + 1]));
        s.push_back(Number(Numbered("MouseAnalogScale%d", n), MouseAnalogScales[n]));
    }
    for (int n = 0; n < 4; ++n) {
        s.push_back(Text(Numbered("JoystickAnalogAxes%d", n), JoystickAnalogAxes[n]));
        s.push_back(Text(Numbered("JoystickDigitalAxes%d_0", n), JoystickDigitalAxes[n * 2]));
        s.push_back(Text(Numbered("JoystickDigitalAxes%d_1", n), JoystickDigitalAxes[n * 2 + 1]));
        s.push_back(Number(Numbered("JoystickAnalogScale%d", n), JoystickAnalogScales[n]));
    }
    for (int n = 0; n < 2; ++n) {
        s.push_back(Text(Numbered("GamePadDigitalAxes%d_0", n), GamePadDigitalAxes[n * 2]));
        s.push_back(Text(Numbered("GamePadDigitalAxes%d_1", n), GamePadDigitalAxes[n * 2 + 1]));
    }
    return s;
}

// The three OrDefault settings hold -1 in memory when unset, and WriteSettings() passes that on as
// the default flag; that is why they need forms of their own.
std::vector<Setting> CommSettings() {
    std::vector<Setting> s = {Number("ComPort", ComPort),
                              Number("IrqNumber", IrqNumber, Form::DecimalOrDefault),
                              Number("UartAddress", UartAddress, Form::HexOrDefault),
                              Number("PortSpeed", PortSpeed),
                              Number("ToneDial", ToneDial),
                              Number("SocketNumber", SocketNumber, Form::HexOrDefault),
                              Number("NumberPlayers", NumberPlayers),
                              Text("ModemName", ModemName),
                              Text("InitString", InitString),
                              Text("HangupString", HangupString),
                              Text("DialoutString", DialoutString),
                              Text("PlayerName", PlayerName),
                              Text("RTSName", RTSName),
                              Text("RTSPath", RTSPath),
                              Text("UserPath", UserPath),
                              Text("PhoneNumber", PhoneNumber),
                              Number("ConnectType", ConnectType)};
    for (int n = 0; n < MAXMACROS; ++n)
        s.push_back(Text(Numbered("DuzuvurMacro#%d", n), DuzuvurMacro[n]));
    for (int n = 0; n < MAXPHONEENTRIES; ++n) {
        s.push_back(Text(Numbered("PhoneName#%d", n), PhoneNames[n]));
        s.push_back(Text(Numbered("PhoneNumber#%d", n), PhoneNumbers[n]));
    }
    return s;
}

// Kept apart from CommSettings() so that they can be read every time but written only when used.
// The keys count from 1: NetworkAddress#1 is index 0, in step with NetworkPlayer.
std::vector<Setting> NetworkSettings() {
    std::vector<Setting> s = {Number("NetworkPlayer", NetworkPlayer)};
    for (int n = 0; n < MAXNETWORKPLAYERS; ++n)
        s.push_back(Text(Numbered("NetworkAddress#%d", n + 1), NetworkAddresses[n]));
    return s;
}

// Files that never named the machines of a network game stay as they were.
bool NetworkSettingsUsed() {
    // 1 is the value SetDefaults() gives, so any other number shows that it was changed. With
    // player 1, one nonempty address is enough.
    if (NetworkPlayer != 1) return true;
    for (const char* address : NetworkAddresses)
        if (*address) return true;
    return false;
}

// A string longer than its global is cut to fit.
void ReadSettings(std::int32_t script, const char* section, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) {
        if (s.form != Form::String) {
            SCRIPT_GetNumber(script, section, s.key.c_str(), s.number);
            continue;
        }
        // SCRIPT_GetString() is not told a size, so it gets a buffer for the longest script string
        // and not the global itself. The buffer starts with the current text, so a call that
        // leaves it alone keeps the default.
        char value[MAXSCRIPTSTRING + 1];
        CopyString(value, s.text);
        SCRIPT_GetString(script, section, s.key.c_str(), value);
        CopyString(s.text, s.size, value);
    }
}

// A double quote would end the value early when the file is read back; it is written as a single one.
void PutText(std::int32_t script, const char* section, const char* key, const char* text) {
    // Works on a copy, so the setting itself is untouched: say "hi" goes to the file as say 'hi'
    // while the variable keeps its double quotes.
    char value[MAXSCRIPTSTRING + 1];
    CopyString(value, text);
    for (char* c = value; *c; ++c)
        if (*c == '"') *c = '\'';
    SCRIPT_PutString(script, section, key, value);
}

// The last two arguments of SCRIPT_PutNumber() are the hex flag and the default flag. The plain
// forms never set the default flag, so -1 there counts as an ordinary number.
void WriteSettings(std::int32_t script, const char* section, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) {
        const char* key = s.key.c_str();
        switch (s.form) {
        case Form::Decimal:
        case Form::Hex:
            SCRIPT_PutNumber(script, section, key, *s.number, s.form == Form::Hex, false);
            break;
        case Form::DecimalOrDefault:
        case Form::HexOrDefault:
            SCRIPT_PutNumber(script, section, key, *s.number, s.form == Form::HexOrDefault, *s.number == -1);
            break;
        case Form::String:
            PutText(script, section, key, s.text);
            break;
        }
    }
}

void PutEOLs(std::int32_t script, const char* section, int count) {
    for (int i = 0; i < count; ++i)
        SCRIPT_PutEOL(script, section);
}

// formats and values run in parallel and must both hold at least count entries. Each format needs
// one %d for its value.
void PutLegends(std::int32_t script, const char* section, const char* const formats[], const int values[],
                int count) {
    for (int i = 0; i < count; ++i)
        SCRIPT_PutMultiComment(script, section, formats[i], values[i]);
}

void WriteSetupSection(std::int32_t script, bool fresh) {
    // Comments and blank lines go in only when the script is new; put into a loaded file, they
    // would pile up with each save.
    if (fresh) SCRIPT_PutComment(script, "Setup", "Setup File for Kestrion");
    // Written even to a loaded file, as ReadSetup() judges the file by it at the next start.
    SCRIPT_PutString(script, "Setup", "SetupVersion", SetupVersion);
    if (fresh) PutEOLs(script, "Setup", 2);
}

void WriteScreenSection(std::int32_t script, bool fresh) {
    const char* section = "Screen Setup";
    if (fresh) {
        static constexpr const char* legends[] = {
            " - Chained - %d",         " - Vesa 2.0 - %d",           " - Screen Buffered - %d",
            " - Tseng optimized - %d", " - Paradise optimized - %d", " - S3 optimized - %d",
            " - RedBlue Stereo - %d",  " - Crystal Eyes - %d"};
        // Values are paired with the legends by position and are not in rising order: RedBlue
        // Stereo is 7 and Crystal Eyes is 6.
        static constexpr int values[] = {0, 1, 2, 3, 4, 5, 7, 6};
        PutEOLs(script, section, 2);
        SCRIPT_PutComment(script, section, "ScreenMode");
        PutLegends(script, section, legends, values, 8);
        SCRIPT_PutEOL(script, section);
        SCRIPT_PutComment(script, section, "ScreenWidth passed to engine");
        SCRIPT_PutEOL(script, section);
        SCRIPT_PutComment(script, section, "ScreenHeight passed to engine");
        PutEOLs(script, section, 2);
    }
    WriteSettings(script, section, ScreenSettings());
    if (fresh) PutEOLs(script, section, 2);
}

void WriteSoundSection(std::int32_t script, bool fresh) {
    if (fresh) PutEOLs(script, "Sound Setup", 2);
    WriteSettings(script, "Sound Setup", SoundSettings());
    if (fresh) PutEOLs(script, "Sound Setup", 2);
}

void WriteKeySection(std::int32_t script, bool fresh) {
    if (fresh) PutEOLs(script, "KeyDefinitions", 2);
    WriteKeyDefinitions(script);
    if (fresh) PutEOLs(script, "KeyDefinitions", 2);
}

void WriteControlSection(std::int32_t script, bool fresh) {
    const char* section = "Controls";
    if (fresh) {
        static constexpr const char* legends[] = {
            " - Keyboard                  - %d", " - Keyboard and Mouse        - %d",
            " - Keyboard and Joystick     - %d", " - Keyboard and Gamepad      - %d",
            " - Keyboard and External     - %d", " - Keyboard and FlightStick  - %d",
            " - Keyboard and ThrustMaster - %d"};
        static constexpr int values[] = {0, 1, 2, 4, 3, 5, 6};
        PutEOLs(script, section, 2);
        SCRIPT_PutComment(script, section, "Controls");
        SCRIPT_PutEOL(script, section);
        SCRIPT_PutComment(script, section, "ControllerType");
        PutLegends(script, section, legends, values, 7);
        PutEOLs(script, section, 2);
    }
    WriteSettings(script, section, ControlSettings());
    if (fresh) PutEOLs(script, section, 2);
}

void WriteCommSection(std::int32_t script, bool fresh) {
    if (fresh) PutEOLs(script, "Comm Setup", 2);
    WriteSettings(script, "Comm Setup", CommSettings());
    if (NetworkSettingsUsed()) WriteSettings(script, "Comm Setup", NetworkSettings());
}

// The copy of an older file goes beside it, named with the extension ".OLD".
void ConvertOldSetup(std::int32_t script) {
    // QX.CFG gives QX.OLD. The name is worked out in a copy, since setupfilename must still name
    // the file to be written.
    char oldname[MAXPATH];
    CopyString(oldname, setupfilename);
    SetExtension(oldname, ".OLD");
    char message[512];
    std::snprintf(message, sizeof(message),
                  "The setup file: %s is from an older version of Setup.\n"
                  "Setup will automatically convert %s into the new format.\n\n"
                  "The original %s file is being renamed to %s.\n",
                  setupfilename, setupfilename, setupfilename, oldname);
    ErrorWindow(message);
    // Saves the script as loaded, so this has to happen before WriteSetup() saves a new one under
    // the original name.
    SCRIPT_Save(script, oldname);
}

// A bounded run of digits in the base; stops at the first character that is not one.
std::int32_t ParseBlasterValue(const char* p, int base) {
    // Unsigned, so a run of digits too long for 32 bits wraps round instead of overflowing a
    // signed number, which the language leaves undefined. In base 16 "220" gives 544; in base 10
    // "1F" gives 1, as F is not below 10.
    std::uint32_t value = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
        int digit = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::toupper(*p) - 'A' + 10;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

void GetBlasterString() {
    // The built-in values go in first, so a missing variable, or a letter absent from it, leaves
    // them in place.
    BlasterConfig = {0x220, 1, 5, 1, 5, 0x330, 0x620};
    const char* blaster = dos::getenv("BLASTER");
    if (!blaster) return;
    for (const char* p = blaster; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        // A letter with no digit after it ends the parse, and what was read before stays. This
        // also stops the loop when the letter was the last character.
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return;
        // "A220 I7 D1 T4" sets Address to 220h, Interrupt to 7, Dma8 to 1 and Type to 4. Address,
        // Midi and Emu are read as hex, the rest as decimal.
        switch (letter) {
        case 'A':
            BlasterConfig.Address = ParseBlasterValue(p, 16);
            break;
        case 'I':
            BlasterConfig.Interrupt = ParseBlasterValue(p, 10);
            break;
        case 'D':
            BlasterConfig.Dma8 = ParseBlasterValue(p, 10);
            break;
        case 'H':
            BlasterConfig.Dma16 = ParseBlasterValue(p, 10);
            break;
        case 'T':
            BlasterConfig.Type = ParseBlasterValue(p, 10);
            break;
        case 'P':
            BlasterConfig.Midi = ParseBlasterValue(p, 16);
            break;
        case 'E':
            BlasterConfig.Emu = ParseBlasterValue(p, 16);
            break;
        default:
            break;
        }
        // Skips hex digits even after a decimal value. An entry starting with a letter from A to F
        // therefore needs a space before it: in "I7D1" the D1 is passed over along with the 7.
        while (std::isxdigit(static_cast<unsigned char>(*p)))
            ++p;
    }
}

void SetDefaults() {
    // Comes first because MidiPort below takes its default from BlasterConfig.Midi.
    GetBlasterString();
    FXDevice = MusicDevice = SOUND_NONE;
    MixRate = 11000;
    NumBits = 1;
    ToneDial = 1;
    CopyString(ModemName, "");
    CopyString(InitString, "ATZ");
    CopyString(HangupString, "ATH0=0");
    CopyString(DialoutString, "");
    CopyString(PlayerName, "ZIRU");
    CopyString(RTSName, "QX.RTS");
    CopyString(RTSPath, ".\\");
    CopyString(UserPath, ".\\");
    ScreenMode = 2;
    ScreenWidth = 320;
    ScreenHeight = 200;
    CopyString(ExternalControlFilename, "EXTERNAL.EXE");
    NumChannels = 2;
    ComPort = 2;
    NumberPlayers = 2;
    for (int n = 0; n < MAXMACROS; ++n)
        CopyString(DuzuvurMacro[n], DefaultMacros[n]);
    FXVolume = 192;
    MusicVolume = 255;
    ReverseStereo = 0;
    NumVoices = 8;
    ControllerType = 1;
    MidiPort = BlasterConfig.Midi;
    // -1 stands for unset: the setup file gets the default flag, and WriteTalbroFile() puts in
    // DefaultSocketNumber for the socket.
    IrqNumber = UartAddress = SocketNumber = -1;
    PortSpeed = 19200;
    CopyString(PhoneNumber, "");
    ConnectType = 0;
    for (int n = 0; n < MAXPHONEENTRIES; ++n) {
        CopyString(PhoneNames[n], "");
        CopyString(PhoneNumbers[n], "");
    }
    NetworkPlayer = 1;
    for (auto& address : NetworkAddresses)
        CopyString(address, "");
    SetMouseDefaults();
    SetJoystickDefaults();
    SetAxesDefaults();
    SetDefaultKeyDefinitions();
}

void ReadSetup() {
    // Has to precede the reading, or it would overwrite what the file gave.
    SetDefaults();
    // A missing file is not an old one, so it must not set newversion and start a conversion;
    // hence the separate test.
    bool exists = SafeFileExists(setupfilename);
    std::int32_t script = SCRIPT_Load(setupfilename);
    char version[MAXSCRIPTSTRING + 1] = "";
    SCRIPT_GetString(script, "Setup", "SetupVersion", version);
    newversion = exists && strcasecmp(version, SetupVersion) != 0;
    ReadSettings(script, "Screen Setup", ScreenSettings());
    ReadSettings(script, "Sound Setup", SoundSettings());
    ReadSettings(script, "Comm Setup", CommSettings());
    ReadSettings(script, "Comm Setup", NetworkSettings());
    ReadSettings(script, "Controls", ControlSettings());
    InitializeKeyDefinitions(script);
    InitializeSoundAndMusic();
    // The copy is made from the loaded script, so the script is freed only afterwards.
    if (newversion) ConvertOldSetup(script);
    SCRIPT_Free(script);
}

// The argument is not used. newversion is not cleared here, so after a conversion later saves in
// the same run build the file anew as well.
void WriteSetup(std::int32_t) {
    bool fresh = newversion || !SafeFileExists(setupfilename);
    // A loaded script is edited key by key; a new one gets the legends and blank lines as well.
    std::int32_t script = fresh ? SCRIPT_Init(setupfilename) : SCRIPT_Load(setupfilename);
    WriteSetupSection(script, fresh);
    WriteScreenSection(script, fresh);
    WriteSoundSection(script, fresh);
    WriteKeySection(script, fresh);
    WriteControlSection(script, fresh);
    WriteCommSection(script, fresh);
    SCRIPT_Save(script, setupfilename);
    SCRIPT_Free(script);
}

namespace {

// The machines the network start joins: for a network game the players' addresses, for a modem or
// serial game a link between this machine's address and the one in the phone number, in the order
// of their texts so that both ends agree on who is player 1.
void PutNetworkPlayers(std::int32_t script, const char* section, std::int32_t commtype) {
    // Guards the index below: a number outside 1 to MAXNETWORKPLAYERS would read outside the
    // address table, so the own address is then taken as empty.
    bool own = NetworkPlayer >= 1 && NetworkPlayer <= MAXNETWORKPLAYERS;
    std::vector<std::string> addresses;
    std::int32_t player = NetworkPlayer;
    if (commtype == 3) {
        // Bounded by the table as well, since NumberPlayers comes from a file and can be any
        // number.
        for (int n = 0; n < NumberPlayers && n < MAXNETWORKPLAYERS; ++n)
            addresses.push_back(NetworkAddresses[n]);
    } else {
        std::string mine = own ? NetworkAddresses[NetworkPlayer - 1] : "";
        addresses = {mine, PhoneNumber};
        // Both ends sort the same two texts. With own address "hostb" and phone number "hosta" the
        // order is hosta, hostb, so this end is player 2; the other end holds them the other way
        // round, finds itself first and is player 1. This works only if both ends spell the
        // addresses alike.
        std::sort(addresses.begin(), addresses.end());
        player = addresses[0] == mine ? 1 : 2;
    }
    SCRIPT_PutNumber(script, section, "NETPLAYER", player, false, false);
    for (std::size_t n = 0; n < addresses.size(); ++n)
        PutText(script, section, Numbered("NETADDRESS#%d", static_cast<int>(n + 1)).c_str(),
                addresses[n].c_str());
}

} // namespace

// commtype is 1 for serial, 2 for modem and 3 for network, as the legend below says. The script
// comes from SCRIPT_Init() and not from a load, so the file is built anew for each start.
void WriteTalbroFile(std::int32_t commtype) {
    const char* section = "Talbro";
    std::int32_t script = SCRIPT_Init("TALBRO.DAT");
    SCRIPT_PutComment(script, section, "TALBRO data file");
    SCRIPT_PutEOL(script, section);
    SCRIPT_PutComment(script, section,
                      "This data file defines the configurable options of TALBRO.  Presumably,");
    SCRIPT_PutComment(script, section, "the user never sees this file, but rather it is setup by another");
    SCRIPT_PutComment(script, section, "program which launches TALBRO.");
    PutEOLs(script, section, 2);
    SCRIPT_PutComment(script, section, "COMMTYPE");
    static constexpr const char* commtypes[] = {" - SERIAL - %d", " - MODEM - %d", " - NETWORK - %d"};
    static constexpr int commvalues[] = {1, 2, 3};
    PutLegends(script, section, commtypes, commvalues, 3);
    SCRIPT_PutEOL(script, section);
    SCRIPT_PutComment(script, section, " NUMPLAYERS");
    SCRIPT_PutComment(script, section, " - 0..MAXPLAYERS");
    SCRIPT_PutEOL(script, section);
    SCRIPT_PutComment(script, section, " VECTOR");
    SCRIPT_PutComment(script, section, " - ~ find an empty one");
    SCRIPT_PutComment(script, section, " - 0x60..0x69 specify one");
    SCRIPT_PutEOL(script, section);
    SCRIPT_PutComment(script, section, " CONNECTTYPE");
    static constexpr const char* connecttypes[] = {" - DIALMODE - %d", " - ANSWERMODE - %d",
                                                   " - ALREADYCONNECTED - %d"};
    static constexpr int connectvalues[] = {0, 1, 2};
    PutLegends(script, section, connecttypes, connectvalues, 3);
    SCRIPT_PutEOL(script, section);

    SCRIPT_PutNumber(script, section, "COMMTYPE", commtype, false, false);
    // A serial or modem link joins two machines, whatever NumberPlayers says; only a network game
    // uses that number. Another commtype gets no player count.
    if (commtype == 1 || commtype == 2)
        SCRIPT_PutNumber(script, section, "NUMPLAYERS", 2, false, false);
    else if (commtype == 3)
        SCRIPT_PutNumber(script, section, "NUMPLAYERS", NumberPlayers, false, false);
    SCRIPT_PutNumber(script, section, "PAUSE", 0, false, false);
    SCRIPT_PutNumber(script, section, "VECTOR", 0, false, true);
    // Unlike the setup file, this one gets a number for the socket even when it is unset: -1 is
    // replaced by 34889.
    SCRIPT_PutNumber(script, section, "SOCKETNUMBER", SocketNumber == -1 ? DefaultSocketNumber : SocketNumber,
                     false, false);
    PutText(script, section, "INITSTRING", InitString);
    PutText(script, section, "HANGUPSTRING", HangupString);
    // Each sizeof counts a final zero, so 50 + 28 = 78 bytes hold the longest join, 49 + 27
    // characters and one zero, with a byte to spare.
    char phone[sizeof(DialoutString) + sizeof(PhoneNumber)];
    std::snprintf(phone, sizeof(phone), "%s%s", DialoutString, PhoneNumber);
    PutText(script, section, "PHONENUMBER", phone);
    PutText(script, section, "LAUNCHNAME", "QX.EXE");
    SCRIPT_PutNumber(script, section, "CONNECTTYPE", ConnectType, false, false);
    SCRIPT_PutNumber(script, section, "USETONE", ToneDial, false, false);
    SCRIPT_PutNumber(script, section, "COMPORT", ComPort, false, false);
    SCRIPT_PutNumber(script, section, "IRQNUMBER", IrqNumber, false, IrqNumber == -1);
    SCRIPT_PutNumber(script, section, "UARTADDRESS", UartAddress, true, UartAddress == -1);
    SCRIPT_PutNumber(script, section, "PORTSPEED", PortSpeed, false, false);
    SCRIPT_PutNumber(script, section, "SHOWSTATS", 0, false, false);
    if (commtype >= 1 && commtype <= 3) PutNetworkPlayers(script, section, commtype);
    SCRIPT_Save(script, "TALBRO.DAT");
    SCRIPT_Free(script);
}

// The key definition list and the control defaults.

KEYDEF keydefs = {"", "", "", &keydefs, &keydefs};

// These names tie together the key list and the entries of the file, and are compared without
// regard to case. InitializeKeyDefinitions() makes sure that each has a node.
const char* const gamefunctions[NUMGAMEFUNCTIONS] = {"Move_Forward",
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
                                                     "Previous_Weapon"};

const char* const analogaxes[3] = {"analog_turning", "analog_strafing", "analog_moving"};

namespace {

struct KeyDefault {
    const char* function;
    const char* key1;
    const char* key2;
};

// Rows follow the order of gamefunctions. On an empty list SetDefaultKeyDefinitions() appends in
// this order, so it is also the order in which WriteKeyDefinitions() puts the entries.
constexpr KeyDefault keydefaults[NUMGAMEFUNCTIONS] = {{"Move_Forward", "Up", "Kpad8"},
                                                      {"Move_Backward", "Down", "Kpad2"},
                                                      {"Turn_Left", "Left", "Kpad4"},
                                                      {"Turn_Right", "Right", "KPad6"},
                                                      {"Strafe", "LAlt", "RAlt"},
                                                      {"Fire", "LCtrl", "RCtrl"},
                                                      {"Open", "Space", ""},
                                                      {"Run", "LShift", "RShift"},
                                                      {"AutoRun", "CapLck", ""},
                                                      {"Jump", "A", "/"},
                                                      {"Crouch", "Z", ""},
                                                      {"Look_Up", "PgUp", "Kpad9"},
                                                      {"Look_Down", "PgDn", "Kpad3"},
                                                      {"Strafe_Left", ",", ""},
                                                      {"Strafe_Right", ".", ""},
                                                      {"Aim_Up", "Home", "KPad7"},
                                                      {"Aim_Down", "End", "Kpad1"},
                                                      {"Weapon_1", "1", ""},
                                                      {"Weapon_2", "2", ""},
                                                      {"Weapon_3", "3", ""},
                                                      {"Weapon_4", "4", ""},
                                                      {"Weapon_5", "5", ""},
                                                      {"Weapon_6", "6", ""},
                                                      {"Weapon_7", "7", ""},
                                                      {"Weapon_8", "8", ""},
                                                      {"Weapon_9", "9", ""},
                                                      {"Weapon_10", "0", ""},
                                                      {"Inventory", "Enter", "KpdEnt"},
                                                      {"Inventory_Left", "[", ""},
                                                      {"Inventory_Right", "]", ""},
                                                      {"Med_Kit", "M", ""},
                                                      {"Smoke_Bomb", "S", ""},
                                                      {"Night_Vision", "N", ""},
                                                      {"Gas_Bomb", "G", ""},
                                                      {"Flash_Bomb", "F", ""},
                                                      {"Caltrops", "C", ""},
                                                      {"TurnAround", "BakSpc", ""},
                                                      {"SendMessage", "T", ""},
                                                      {"Map", "Tab", ""},
                                                      {"Shrink_Screen", "-", "Kpad-"},
                                                      {"Enlarge_Screen", "=", "Kpad+"},
                                                      {"Center_View", "KPad5", ""},
                                                      {"Holster_Weapon", "ScrLck", ""},
                                                      {"Map_Follow_Mode", "F", ""},
                                                      {"See_Co_Op_View", "K", ""},
                                                      {"Mouse_Aiming", "U", ""},
                                                      {"Toggle_Crosshair", "I", ""},
                                                      {"Next_Weapon", "'", ""},
                                                      {"Previous_Weapon", ";", ""}};

constexpr const char* mousedefaults[3] = {"Fire", "Strafe", "Move_Forward"};
constexpr const char* mouseclickeddefaults[3] = {"", "Open", ""};
constexpr const char* joystickdefaults[8] = {"Fire",     "Strafe",     "Run",    "Open",
                                             "Aim_Down", "Look_Right", "Aim_Up", "Look_Left"};
constexpr const char* joystickclickeddefaults[8] = {"", "Inventory", "Jump", "Crouch", "", "", "", ""};
constexpr const char* mouseanalogdefaults[2] = {"analog_turning", "analog_moving"};
constexpr const char* mousedigitaldefaults[4] = {"", "", "", ""};
constexpr const char* joystickanalogdefaults[4] = {"analog_turning", "analog_moving", "analog_strafing", ""};
constexpr const char* joystickdigitaldefaults[8] = {"", "", "", "", "", "", "Run", ""};
constexpr const char* gamepaddigitaldefaults[4] = {"Turn_Left", "Turn_Right", "Move_Forward",
                                                   "Move_Backward"};

// The list is a ring closed by keydefs itself, which holds no function. Walking stops on coming
// back to it, so an empty list, where keydefs.next is &keydefs, ends at once. Names are compared
// without regard to case; null means not found.
KEYDEF* FindKeyFunction(const char* function) {
    for (KEYDEF* node = keydefs.next; node != &keydefs; node = node->next)
        if (strcasecmp(node->function.c_str(), function) == 0) return node;
    return nullptr;
}

// Returns a reference so that the caller can assign or clear in place. Any column other than 0
// counts as the second.
std::string& KeyColumn(KEYDEF* node, std::int32_t column) {
    return column == 0 ? node->key1 : node->key2;
}

// Both arrays must have the same length N, or the call does not compile, so slots and defaults
// cannot get out of step.
template <std::size_t N>
void CopyTable(char (&slots)[N][MAXFUNCTIONLENGTH], const char* const (&defaults)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        CopyString(slots[i], defaults[i]);
}

} // namespace

// A name already in the list is left as it is, keys included, so calling this again does not lose
// the user's keys.
void AddKeyFunction(const char* function) {
    if (FindKeyFunction(function)) return;
    // Hung in before keydefs, which makes it the last node. The old last node is needed through
    // keydefs.prev in the first two steps, so that pointer changes last; in an empty list it is
    // keydefs itself and the same steps work.
    KEYDEF* node = new KEYDEF{function, "", "", &keydefs, keydefs.prev};
    keydefs.prev->next = node;
    keydefs.prev = node;
}

// Does nothing for a name not in the list: AddKeyFunction() has to come first.
void AddKeyDef(const char* function, const char* key, std::int32_t column) {
    if (KEYDEF* node = FindKeyFunction(function)) KeyColumn(node, column) = key;
}

void ClearKeyDef(const char* function, std::int32_t column) {
    if (KEYDEF* node = FindKeyFunction(function)) KeyColumn(node, column).clear();
}

void ClearKeyDefionitions() {
    for (KEYDEF* node = keydefs.next; node != &keydefs; node = node->next) {
        node->key1.clear();
        node->key2.clear();
    }
}

// Overwrites a column only when there is a default for it, so a key set in another column
// survives. For a clean reset ClearKeyDefionitions() has to run first.
void SetDefaultKeyDefinitions() {
    for (const KeyDefault& d : keydefaults) {
        if (*d.key1) {
            AddKeyFunction(d.function);
            AddKeyDef(d.function, d.key1, 0);
        }
        if (*d.key2) {
            AddKeyFunction(d.function);
            AddKeyDef(d.function, d.key2, 1);
        }
    }
}

void InitializeKeyDefinitions(std::int32_t scripthandle) {
    SetDefaultKeyDefinitions();
    std::int32_t count = SCRIPT_NumberEntries(scripthandle, "KeyDefinitions");
    for (std::int32_t i = 0; i < count; ++i) {
        const char* function = SCRIPT_Entry(scripthandle, "KeyDefinitions", i);
        // Made afresh for each entry, so keys of the previous one cannot carry over.
        char key1[MAXSCRIPTSTRING + 1] = "";
        char key2[MAXSCRIPTSTRING + 1] = "";
        SCRIPT_GetDoubleString(scripthandle, "KeyDefinitions", function, key1, key2);
        // Both columns are replaced, so an entry whose second key comes back empty also clears the
        // default there. A name the list does not know is dropped here.
        AddKeyDef(function, key1, 0);
        AddKeyDef(function, key2, 1);
    }
    // Adds any function that has no node yet, without keys; those present are left alone.
    for (const char* function : gamefunctions)
        AddKeyFunction(function);
}

void WriteKeyDefinitions(std::int32_t scripthandle) {
    for (KEYDEF* node = keydefs.next; node != &keydefs; node = node->next)
        SCRIPT_PutDoubleString(scripthandle, "KeyDefinitions", node->function.c_str(), node->key1.c_str(),
                               node->key2.c_str());
}

// node and column name the slot being edited; it is passed over, but the node's other column is
// still tested. With node null no slot is passed over. An empty key matches the first free column,
// so callers have to pass a real one. Case is ignored: KPad6 and Kpad6 are the same key.
KEYDEF* IsKeyUsed(KEYDEF* node, const char* key, std::int32_t column) {
    for (KEYDEF* other = keydefs.next; other != &keydefs; other = other->next) {
        if (!(other == node && column == 0) && strcasecmp(other->key1.c_str(), key) == 0) return other;
        if (!(other == node && column == 1) && strcasecmp(other->key2.c_str(), key) == 0) return other;
    }
    return nullptr;
}

void FreeKeyDefList() {
    for (KEYDEF* node = keydefs.next; node != &keydefs;) {
        KEYDEF* next = node->next;
        delete node;
        node = next;
    }
    // Closes the ring again, so that the list can be walked and filled anew.
    keydefs.next = keydefs.prev = &keydefs;
}

void SetMouseDefaults() {
    MouseSensitivity = 32768;
    MouseAiming = 0;
    MouseAimingFlipped = 0;
    CopyTable(MouseButtons, mousedefaults);
    CopyTable(MouseButtonsClicked, mouseclickeddefaults);
}

void SetJoystickDefaults() {
    JoystickPort = 0;
    EnableRudder = 0;
    CopyTable(JoystickButtons, joystickdefaults);
    CopyTable(JoystickButtonsClicked, joystickclickeddefaults);
}

// Resets the axes and scales of mouse, joystick and game pad together, which SetMouseDefaults()
// and SetJoystickDefaults() leave alone.
void SetAxesDefaults() {
    CopyTable(MouseAnalogAxes, mouseanalogdefaults);
    CopyTable(MouseDigitalAxes, mousedigitaldefaults);
    CopyTable(JoystickAnalogAxes, joystickanalogdefaults);
    CopyTable(JoystickDigitalAxes, joystickdigitaldefaults);
    CopyTable(GamePadDigitalAxes, gamepaddigitaldefaults);
    for (std::int32_t& scale : MouseAnalogScales)
        scale = 65536;
    for (std::int32_t& scale : JoystickAnalogScales)
        scale = 65536;
}

namespace {

constexpr const char* DefaultSetupFile = "QX.CFG";
// Must not go above 26, as each file is chosen by one letter: 20 files run from a to t.
constexpr std::size_t MAXSETUPFILES = 20;
// ChooserTicks / ChooserRate is 190 / 19 = 10, the seconds named in the prompt, so the prompt has
// to change along with these two.
constexpr std::int32_t ChooserRate = 19;
constexpr std::int32_t ChooserTicks = 190;
constexpr pc::Nanos UsingPause = 250'000'000;

// The configuration files here, sorted; names too long for `setupfilename` are not offered.
std::vector<std::string> SetupFiles() {
    // Takes the extension from the default name, giving *.CFG; a name with no dot would give just
    // *.
    const char* dot = std::strrchr(DefaultSetupFile, '.');
    std::string pattern = std::string("*") + (dot ? dot : "");
    std::vector<std::string> names;
    for (const dos::FindEntry& found : dos::find_files(pattern.c_str()))
        if (!found.directory && found.name.size() < MAXSETUPFILENAME) names.push_back(found.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    // Cut after sorting, so the first 20 by name are kept and not the first 20 found.
    if (names.size() > MAXSETUPFILES) names.resize(MAXSETUPFILES);
    return names;
}

void ListSetupFiles(const std::vector<std::string>& names) {
    std::int32_t col, top, bottom;
    // The cursor row is noted before and after the title, so that the frame can be drawn round it
    // wherever on the screen it was printed.
    GetCursor(&col, &top);
    ConsolePrint("\n");
    printfcentered("Multiple Configuration Files Encountered\n");
    GetCursor(&col, &bottom);
    TextFrame(0, top, maxtextwidth - 1, bottom, 1, TEXT_GREY, TEXT_BLACK);
    ConsolePrint("\n");
    ConsolePrint("Please choose a configuration file from the following list by pressing its\n");
    ConsolePrint("corresponding letter:\n\n");
    for (std::size_t i = 0; i < names.size(); ++i)
        ConsolePrintf(strcasecmp(names[i].c_str(), DefaultSetupFile) == 0 ? "%c. %s <DEFAULT>\n" : "%c. %s\n",
                      static_cast<char>('a' + i), names[i].c_str());
    ConsolePrintf("\n(%s will be used if no selection is made within 10 seconds.)\n\n", DefaultSetupFile);
}

// The letter typed within the time, or -1. A key without a character brings its scan code next,
// which is skipped so that it cannot pass for a letter.
std::int32_t ChooseSetupFile(std::int32_t count) {
    pc::Polled<std::int32_t> counter{0};
    // Keys typed before the prompt must not count as a choice.
    KB_FlushKeyboardQueue();
    std::int32_t slot = TIME_AddTimer(ChooserRate, &counter);
    std::int32_t choice = -1;
    std::int32_t shown = -1;
    // The countdown starts at 190 / 19 - 1 = 9. As shown starts at -1, the first pass prints 9 at
    // once and sets shown to 18; tick 19 prints 8, and so on until tick 171 prints 0. The loop
    // ends at tick 190.
    for (long seconds = ChooserTicks / ChooserRate - 1; choice == -1 && counter < ChooserTicks;) {
        if (counter > shown) {
            shown += ChooserRate;
            ConsolePrintf("%ld seconds left. \r", seconds--);
        }
        if (!KB_KeyWaiting()) continue;
        char ch = KB_Getch();
        // With three files only a, b and c count; capitals do not. Any other key is ignored and
        // the time runs on.
        if (ch == 0)
            KB_Getch();
        else if (ch >= 'a' && ch < 'a' + count)
            choice = ch - 'a';
    }
    // The timer was given the address of counter, so it has to go before the function returns.
    TIME_RemoveTimer(slot);
    ConsolePrint("\n\n");
    return choice;
}

} // namespace

void GetSetupFilename() {
    CopyString(setupfilename, sizeof(setupfilename), DefaultSetupFile);
    std::vector<std::string> names = SetupFiles();
    // The parameter wins over the files found here. If no name follows it, the default stays and
    // no list is shown.
    if (std::int32_t arg = CheckParm("SETUPFILE")) {
        if (arg + 1 < _argc) {
            // A name as long as the buffer leaves no room for the final zero, hence >= and not >.
            if (std::strlen(_argv[arg + 1]) >= sizeof(setupfilename))
                Error("Setup file name %s is too long.\n", _argv[arg + 1]);
            CopyString(setupfilename, sizeof(setupfilename), _argv[arg + 1]);
        }
    } else if (names.size() > 1) {
        ListSetupFiles(names);
        std::int32_t choice = ChooseSetupFile(static_cast<std::int32_t>(names.size()));
        if (choice >= 0) CopyString(setupfilename, sizeof(setupfilename), names[choice].c_str());
    } else if (names.size() == 1) {
        // A single file is used without asking, even if it does not have the default name.
        CopyString(setupfilename, sizeof(setupfilename), names[0].c_str());
    }
    ConsolePrintf("Using Setup file: %s\n", setupfilename);
    pc::wait_for(UsingPause);
}
