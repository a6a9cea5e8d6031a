/*
 * Checks how the setup program reads and writes its configuration file, the BLASTER variable and
 * the TALBRO.DAT file. The settings are globals: ReadSetup fills them from the file or from
 * defaults, a test changes some, WriteSetup puts them back on disk, and the test compares the
 * bytes. The ConfigFile fixture gives such a test an empty working folder, a text screen and a
 * keyboard, and empties the key list afterwards. The last two tests run without the fixture and so
 * prepare and clear what they use themselves.
 */
#include "screen.h"

#include "setup/config.h"
#include "utility/scriplib.h"

#include <cstdlib>
#include <cstring>

using namespace setup_test;

namespace {

// Ends each line with CR LF, the last one too: "a" and "b" give "a\r\nb\r\n". The configuration
// files use these line ends, so the result can be compared with one byte for byte.
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// The fresh file as the setup program documents it, with every default.
std::string FreshFile() {
    // Order, spacing and the bare "; " lines all count, since the whole file is compared as one
    // string. The mode comments are not in numeric order (7 stands before 6), and sorting them
    // would fail the test.
    std::vector<std::string> l = {"[Setup]",
                                  ";Setup File for Kestrion",
                                  "SetupVersion = \"1.2\"",
                                  "; ",
                                  "; ",
                                  "[Screen Setup]",
                                  "; ",
                                  "; ",
                                  ";ScreenMode",
                                  "; - Chained - 0",
                                  "; - Vesa 2.0 - 1",
                                  "; - Screen Buffered - 2",
                                  "; - Tseng optimized - 3",
                                  "; - Paradise optimized - 4",
                                  "; - S3 optimized - 5",
                                  "; - RedBlue Stereo - 7",
                                  "; - Crystal Eyes - 6",
                                  "; ",
                                  ";ScreenWidth passed to engine",
                                  "; ",
                                  ";ScreenHeight passed to engine",
                                  "; ",
                                  "; ",
                                  "ScreenMode = 2",
                                  "ScreenWidth = 320",
                                  "ScreenHeight = 200",
                                  "; ",
                                  "; ",
                                  "[Sound Setup]",
                                  "; ",
                                  "; ",
                                  "FXDevice = 13",
                                  "MusicDevice = 13",
                                  "FXVolume = 192",
                                  "MusicVolume = 255",
                                  "NumVoices = 8",
                                  "NumChannels = 2",
                                  "NumBits = 1",
                                  "MixRate = 11000",
                                  "MidiPort = 0x330",
                                  "BlasterAddress = 0x220",
                                  "BlasterType = 1",
                                  "BlasterInterrupt = 5",
                                  "BlasterDma8 = 1",
                                  "BlasterDma16 = 5",
                                  "BlasterEmu = 0x620",
                                  "ReverseStereo = 0",
                                  "; ",
                                  "; ",
                                  "[KeyDefinitions]",
                                  "; ",
                                  "; "};
    // Each row is a function, its first key and its second key, with an empty string for no key.
    // The spelling is part of the expected file, so Kpad8 and KPad6 keep their different capitals,
    // and F is listed twice, for Flash_Bomb and for Map_Follow_Mode.
    const char* keys[][3] = {{"Move_Forward", "Up", "Kpad8"},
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
    // Both keys are written even when the second is empty: the row for Open becomes Open = "Space"
    // "".
    for (auto& k : keys)
        l.push_back(std::string(k[0]) + " = \"" + k[1] + "\" \"" + k[2] + "\"");
    // Here too the list keeps the file's own order, with controller type 4 ahead of 3.
    for (const char* s : {"; ",
                          "; ",
                          "[Controls]",
                          "; ",
                          "; ",
                          ";Controls",
                          "; ",
                          ";ControllerType",
                          "; - Keyboard                  - 0",
                          "; - Keyboard and Mouse        - 1",
                          "; - Keyboard and Joystick     - 2",
                          "; - Keyboard and Gamepad      - 4",
                          "; - Keyboard and External     - 3",
                          "; - Keyboard and FlightStick  - 5",
                          "; - Keyboard and ThrustMaster - 6",
                          "; ",
                          "; ",
                          "ControllerType = 1",
                          "JoystickPort = 0",
                          "MouseSensitivity = 32768",
                          "ExternalFilename = \"EXTERNAL.EXE\"",
                          "EnableRudder = 0",
                          "MouseAiming = 0",
                          "MouseAimingFlipped = 0",
                          "MouseButton0 = \"Fire\"",
                          "MouseButtonClicked0 = \"\"",
                          "MouseButton1 = \"Strafe\"",
                          "MouseButtonClicked1 = \"Open\"",
                          "MouseButton2 = \"Move_Forward\"",
                          "MouseButtonClicked2 = \"\""})
        l.push_back(s);
    // This array and the next are read with the same index, the joystick button number, so both
    // need eight entries in step.
    const char* buttons[] = {"Fire",     "Strafe",     "Run",    "Open",
                             "Aim_Down", "Look_Right", "Aim_Up", "Look_Left"};
    const char* clicked[] = {"", "Inventory", "Jump", "Crouch", "", "", "", ""};
    // Writes the two lines of a button together. Button 1 gives JoystickButton1 = "Strafe" and
    // then JoystickButtonClicked1 = "Inventory".
    for (int n = 0; n < 8; ++n) {
        l.push_back("JoystickButton" + std::to_string(n) + " = \"" + buttons[n] + "\"");
        l.push_back("JoystickButtonClicked" + std::to_string(n) + " = \"" + clicked[n] + "\"");
    }
    // Axis settings are grouped by axis, not by kind. Further down, a ~ stands where a setting has
    // no number by default, as for IrqNumber, and the paths end in a single backslash right before
    // the closing quote, so that backslash does not escape the quote.
    for (const char* s : {"MouseAnalogAxes0 = \"analog_turning\"",
                          "MouseDigitalAxes0_0 = \"\"",
                          "MouseDigitalAxes0_1 = \"\"",
                          "MouseAnalogScale0 = 65536",
                          "MouseAnalogAxes1 = \"analog_moving\"",
                          "MouseDigitalAxes1_0 = \"\"",
                          "MouseDigitalAxes1_1 = \"\"",
                          "MouseAnalogScale1 = 65536",
                          "JoystickAnalogAxes0 = \"analog_turning\"",
                          "JoystickDigitalAxes0_0 = \"\"",
                          "JoystickDigitalAxes0_1 = \"\"",
                          "JoystickAnalogScale0 = 65536",
                          "JoystickAnalogAxes1 = \"analog_moving\"",
                          "JoystickDigitalAxes1_0 = \"\"",
                          "JoystickDigitalAxes1_1 = \"\"",
                          "JoystickAnalogScale1 = 65536",
                          "JoystickAnalogAxes2 = \"analog_strafing\"",
                          "JoystickDigitalAxes2_0 = \"\"",
                          "JoystickDigitalAxes2_1 = \"\"",
                          "JoystickAnalogScale2 = 65536",
                          "JoystickAnalogAxes3 = \"\"",
                          "JoystickDigitalAxes3_0 = \"Run\"",
                          "JoystickDigitalAxes3_1 = \"\"",
                          "JoystickAnalogScale3 = 65536",
                          "GamePadDigitalAxes0_0 = \"Turn_Left\"",
                          "GamePadDigitalAxes0_1 = \"Turn_Right\"",
                          "GamePadDigitalAxes1_0 = \"Move_Forward\"",
                          "GamePadDigitalAxes1_1 = \"Move_Backward\"",
                          "; ",
                          "; ",
                          "[Comm Setup]",
                          "; ",
                          "; ",
                          "ComPort = 2",
                          "IrqNumber = ~",
                          "UartAddress = ~",
                          "PortSpeed = 19200",
                          "ToneDial = 1",
                          "SocketNumber = ~",
                          "NumberPlayers = 2",
                          "ModemName = \"\"",
                          "InitString = \"ATZ\"",
                          "HangupString = \"ATH0=0\"",
                          "DialoutString = \"\"",
                          "PlayerName = \"ZIRU\"",
                          "RTSName = \"QX.RTS\"",
                          "RTSPath = \".\\\"",
                          "UserPath = \".\\\"",
                          "PhoneNumber = \"\"",
                          "ConnectType = 0"})
        l.push_back(s);
    const char* macros[] = {"Burn baby burn...",
                            "You make another stupid move.",
                            "Blocking with your head again?",
                            "You not fight well with hands!",
                            "You so stupid!",
                            "Quit jerking off. Come fight me!",
                            "What the matter you scaredy cat?",
                            "Did I break your concentration?",
                            "Hope you were paying attention.",
                            "ITTAIIIUUU!!!"};
    // The macros are numbered from 0, so the ten lines end with DuzuvurMacro#9.
    for (int n = 0; n < 10; ++n)
        l.push_back("DuzuvurMacro#" + std::to_string(n) + " = \"" + macros[n] + "\"");
    // Name and number alternate for each of the 16 entries; two separate runs of 16 lines would
    // not match.
    for (int n = 0; n < 16; ++n) {
        l.push_back("PhoneName#" + std::to_string(n) + " = \"\"");
        l.push_back("PhoneNumber#" + std::to_string(n) + " = \"\"");
    }
    return Lines(l);
}

// The folder member is built before SetUp and destroyed after TearDown, so the working directory
// is the temporary folder for the whole of a test, and relative file names land there.
class ConfigFile : public TextScreenTest {
  protected:
    void SetUp() override {
        // The base class goes first because it resets the machine that the keyboard is then
        // started on. BLASTER is removed next, so that the sound card settings of the host's
        // environment cannot replace the expected defaults.
        TextScreenTest::SetUp();
        ::unsetenv("BLASTER");
        std::strcpy(setupfilename, "QX.CFG");
        // A global that the older-file test leaves at 1, so it has to be cleared for each test.
        newversion = 0;
        KB_Startup();
    }
    void TearDown() override {
        KB_Shutdown();
        // The key definitions live in a global list. Emptying it keeps one test's keys out of the
        // next one, and the base class is torn down last, the reverse of SetUp.
        FreeKeyDefList();
        TextScreenTest::TearDown();
    }
    GameFolder folder;
};

} // namespace

TEST_F(ConfigFile, FreshFileIsTheDocumentedOne) {
    // The folder is empty, so there is no file to read and the settings come from the defaults.
    ReadSetup();
    // A missing file does not count as one of an older version.
    EXPECT_EQ(newversion, 0);
    WriteSetup(0);
    EXPECT_EQ(folder.Read("QX.CFG"), FreshFile());
}

TEST_F(ConfigFile, CurrentFileIsUpdatedInPlaceKeepingTheGamesSections) {
    // One file with a case of each kind: missing settings and a missing sound section, a section
    // the setup program does not know, a name that is too long, a function with its keys cleared,
    // and a function that does not exist.
    std::string game =
        "[Setup]\r\nSetupVersion = \"1.2\"\r\n[Screen Setup]\r\nScreenMode = 1\r\nScreenWidth = 640\r\n"
        "[Options]\r\n;the game's own\r\nMouseFlip = 1\r\n[Comm Setup]\r\nIrqNumber = 7\r\n"
        "PlayerName = \"A name longer than ten\"\r\n[KeyDefinitions]\r\nFire = \"\" \"\"\r\n"
        "Nonsense = \"Q\" \"W\"\r\n";
    folder.Write("QX.CFG", game);
    ReadSetup();
    EXPECT_EQ(newversion, 0);
    EXPECT_EQ(ScreenMode, 1);
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ScreenHeight, 200) << "missing keys keep their defaults";
    EXPECT_EQ(IrqNumber, 7);
    // Ten characters are kept, counting the two spaces.
    EXPECT_STREQ(PlayerName, "A name lon") << "cut to its buffer";
    // IsKeyUsed gives the definition that holds a key, or null. LCtrl is Fire's default, so null
    // here shows that the empty strings in the file replaced the default and were not skipped as
    // missing.
    KEYDEF* fire = IsKeyUsed(nullptr, "LCtrl", 0);
    EXPECT_EQ(fire, nullptr) << "Fire's default keys were removed";
    EXPECT_EQ(IsKeyUsed(nullptr, "Q", 0), nullptr) << "an unknown function adds nothing";
    // Changed after the read, and the file had no such line, so finding it later proves that
    // WriteSetup takes the value from the global and adds what is missing.
    FXVolume = 100;
    WriteSetup(0);
    std::string out = folder.Read("QX.CFG");
    EXPECT_EQ(out.find(";Setup File"), std::string::npos) << "no comments added";
    // The missing ScreenHeight is added at the end of its own section, ahead of [Options], while
    // the unknown section keeps its place, its comment and its setting.
    EXPECT_NE(
        out.find(
            "[Screen Setup]\r\nScreenMode = 1\r\nScreenWidth = 640\r\nScreenHeight = 200\r\n[Options]\r\n"
            ";the game's own\r\nMouseFlip = 1\r\n[Comm Setup]\r\nIrqNumber = 7\r\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("FXVolume = 100\r\n"), std::string::npos);
    // The cleared keys are written as two empty strings, so the defaults do not come back at the
    // next read.
    EXPECT_NE(out.find("Fire = \"\" \"\"\r\n"), std::string::npos);
}

TEST_F(ConfigFile, OlderFileIsCopiedAsharedAndRewrittenFresh) {
    folder.Write("MY.CFG", "[Setup]\r\nSetupVersion = \"1.0\"\r\n[Options]\r\nMouseFlip = 1\r\n");
    // Replaces the name set by the fixture; the copy takes the same base name with the ending OLD.
    std::strcpy(setupfilename, "MY.CFG");
    // The key is put on the virtual clock before the call, 20 ms ahead, so that it arrives while
    // ReadSetup runs. The test has no other point at which it could press one.
    TypeScanCodes({sc_Space});
    ReadSetup();
    EXPECT_EQ(newversion, 1);
    // Has to come before WriteSetup, while MY.CFG still has its old content; afterwards the two
    // files differ.
    EXPECT_EQ(folder.Read("MY.OLD"), folder.Read("MY.CFG")) << "the copy is the file as loaded";
    WriteSetup(0);
    std::string out = folder.Read("MY.CFG");
    EXPECT_EQ(out.find("[Options]"), std::string::npos) << "only the setup program's sections";
    // A search backwards from position 0 can match at the start alone, so this tests how the file
    // begins, and the comment line shows that it was written afresh and not updated in place.
    EXPECT_EQ(out.rfind("[Setup]\r\n;Setup File for Kestrion\r\n", 0), 0u);
}

TEST_F(ConfigFile, QuotesInStringsDoNotBreakTheFile) {
    ReadSetup();
    // A double quote would end the quoted value early when the file is read back, so the file gets
    // a single quote in its place, in names and in macros alike.
    std::strcpy(PlayerName, "Jo\"e");
    std::strcpy(DuzuvurMacro[0], "say \"hi\"");
    WriteSetup(0);
    // The second ReadSetup fills the key list again, so the first one's definitions are released
    // before it.
    FreeKeyDefList();
    ReadSetup();
    EXPECT_STREQ(PlayerName, "Jo'e");
    EXPECT_STREQ(DuzuvurMacro[0], "say 'hi'");
}

// Each string is parsed on its own and all seven fields are compared, including those the string
// does not mention. Letters may be in either case and the order is free. Addresses are hexadecimal
// while the interrupt is decimal: I10 gives 10.
TEST(BlasterVariable, LettersAndValues) {
    struct Case {
        const char* value;
        // The values stand in the order address, type, interrupt, 8-bit DMA, 16-bit DMA, MIDI port
        // and Emu. For the first string that is A, T, I, D, H and P, with the last left at its
        // default 0x620.
        BLASTER_CONFIG expected;
    } cases[] = {
        {"A240 I7 D3 H7 P300 T6", {0x240, 6, 7, 3, 7, 0x300, 0x620}},
        {"a210 i10 e640", {0x210, 1, 10, 1, 5, 0x330, 0x640}},
        {"A230 Iz D0", {0x230, 1, 5, 1, 5, 0x330, 0x620}}, // the scan ends at the letter without a digit
        {"X99 A250", {0x250, 1, 5, 1, 5, 0x330, 0x620}},
        {"A99999999999", {static_cast<std::int32_t>(0x99999999u * 16 + 9), 1, 5, 1, 5, 0x330, 0x620}},
    };
    // The last string has more digits than 32 bits hold. Each new digit pushes the oldest out at
    // the top, so eleven nines leave 0x99999999, a negative number in the signed field. An unknown
    // letter such as X is passed over together with its digits, and the scan goes on to A250.
    for (const Case& c : cases) {
        ::setenv("BLASTER", c.value, 1);
        // Has to start from the defaults at each call: the first string sets type 6, and the
        // second, which names no type, expects 1 again.
        GetBlasterString();
        EXPECT_EQ(BlasterConfig.Address, c.expected.Address) << c.value;
        EXPECT_EQ(BlasterConfig.Type, c.expected.Type) << c.value;
        EXPECT_EQ(BlasterConfig.Interrupt, c.expected.Interrupt) << c.value;
        EXPECT_EQ(BlasterConfig.Dma8, c.expected.Dma8) << c.value;
        EXPECT_EQ(BlasterConfig.Dma16, c.expected.Dma16) << c.value;
        EXPECT_EQ(BlasterConfig.Midi, c.expected.Midi) << c.value;
        EXPECT_EQ(BlasterConfig.Emu, c.expected.Emu) << c.value;
    }
    ::unsetenv("BLASTER");
}

TEST(TalbroFile, ModemAndNetworkGames) {
    pc::reset_machine();
    GameFolder folder;
    // No configuration file is read here, so this call supplies the values that the expected text
    // shows, such as port speed 19200 and two players.
    SetDefaults();
    // The dial command and the number are joined without a space into one PHONENUMBER,
    // "ATDT5551234".
    std::strcpy(DialoutString, "ATDT");
    std::strcpy(PhoneNumber, "5551234");
    // The argument is written out as COMMTYPE, 2 here and 3 for the network game below.
    WriteTalbroFile(2);
    std::string modem = folder.Read("TALBRO.DAT");
    EXPECT_EQ(modem.rfind("[Talbro]\r\n;TALBRO data file\r\n; \r\n", 0), 0u);
    // An unset IRQ or UART address is written as ~, as in the configuration file. The socket
    // number differs: by default it is ~ there but 34889 here.
    EXPECT_NE(
        modem.find(
            "; - ALREADYCONNECTED - 2\r\n; \r\nCOMMTYPE = 2\r\nNUMPLAYERS = 2\r\nPAUSE = 0\r\n"
            "VECTOR = ~\r\nSOCKETNUMBER = 34889\r\nINITSTRING = \"ATZ\"\r\nHANGUPSTRING = \"ATH0=0\"\r\n"
            "PHONENUMBER = \"ATDT5551234\"\r\nLAUNCHNAME = \"QX.EXE\"\r\nCONNECTTYPE = 0\r\nUSETONE = 1\r\n"
            "COMPORT = 2\r\nIRQNUMBER = ~\r\nUARTADDRESS = ~\r\nPORTSPEED = 19200\r\nSHOWSTATS = 0\r\n"),
        std::string::npos)
        << modem;
    NumberPlayers = 4;
    // The socket number is written in decimal, so 0x1234 appears as 4660.
    SocketNumber = 0x1234;
    // The UART address is written in hexadecimal with small letters, so once set it replaces the ~
    // with 0x3f8.
    UartAddress = 0x3f8;
    // Writes the same file name again, so the first file's text had to be read before this call.
    WriteTalbroFile(3);
    std::string network = folder.Read("TALBRO.DAT");
    EXPECT_NE(network.find("COMMTYPE = 3\r\nNUMPLAYERS = 4\r\n"), std::string::npos);
    EXPECT_NE(network.find("SOCKETNUMBER = 4660\r\n"), std::string::npos);
    EXPECT_NE(network.find("UARTADDRESS = 0x3f8\r\n"), std::string::npos);
    // There is no fixture to tear down, so the shared key list is emptied here before another test
    // fills it.
    FreeKeyDefList();
}
