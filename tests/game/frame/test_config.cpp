/*
 * Sends a small setup file through the game's reader and writer and checks what reaches the
 * globals and what returns to disk. A case writes QX.CFG into a temporary folder, names it in
 * setupfilename, and calls CONFIG_ReadSetup before CONFIG_WriteSetup, because the writer puts out
 * the values the reader loaded. Fatal errors arrive as a thrown pc::ProgramExit, with their text
 * on standard output. Settings and the password verifier are globals that outlive a case. Two
 * plain tests cover the hash and the function name tables.
 */
#include "game/frame/config.h"
#include "game/frame/password.h"
#include "game/frame/qxconfig.h"
#include "platform/pc/machine.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A game folder of its own as the working directory (drive C:).
class ConfigFile : public testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("qx_config_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        pc::reset_machine();
    }
    void TearDown() override {
        ParentalPasswordSet(""); // the verifier outlives the case
        // The old directory is restored before the temporary one is deleted, so the process is
        // never left in a removed folder.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Binary mode keeps the \r\n endings as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before anything reads it.
    void Write(const char* text) { std::ofstream(dir_ / "QX.CFG", std::ios::binary) << text; }
    std::string Read() { return test_support::read_file(dir_ / "QX.CFG"); }
    void ReadThenWrite() {
        std::snprintf(setupfilename, sizeof setupfilename, "QX.CFG");
        CONFIG_ReadSetup();
        CONFIG_WriteSetup();
    }
    std::filesystem::path old_, dir_;
};

// Two values do not fit their settings on purpose: NetKillLimit 259 is read as 3, which is 259 -
// 256, and ReverseStereo 5 is read as 1.
const char* const SmallFile = "[Screen Setup]\r\n"
                              "ScreenMode = 2\r\n"
                              "ScreenWidth = 320\r\n"
                              "ScreenHeight = 200\r\n"
                              "[Sound Setup]\r\n"
                              "FXVolume = 100\r\n"
                              "ReverseStereo = 5\r\n"
                              "[Controls]\r\n"
                              "ControllerType = 0\r\n"
                              "[KeyDefinitions]\r\n"
                              "fire = \"LCtrl\" \"\"\r\n"
                              "[Options]\r\n"
                              "; kept as written\r\n"
                              "NetKillLimit = 259\r\n"
                              "NetColor = -1\r\n";

} // namespace

TEST_F(ConfigFile, FirstExitAddsKeysAndSecondWritesTheSameBytes) {
    Write(SmallFile);
    ReadThenWrite();
    EXPECT_EQ(gs.NetKillLimit, 3);
    EXPECT_EQ(gs.ReverseStereo, 1);
    EXPECT_EQ(gs.SoundVolume, 100);
    std::string first = Read();
    EXPECT_NE(first.find("; kept as written"), std::string::npos);
    // The writer puts out the value held in memory, so the 259 in the file becomes 3. The next
    // three keys are absent from SmallFile and are added.
    EXPECT_NE(first.find("NetKillLimit = 3"), std::string::npos);
    EXPECT_NE(first.find("BorderNum = 2"), std::string::npos);
    EXPECT_NE(first.find("MouseAiming = 0"), std::string::npos);
    EXPECT_NE(first.find("Rooster = \"\""), std::string::npos);
    ReadThenWrite();
    // Once the missing keys are in, another read and write must change nothing, or the file would
    // drift with every exit.
    EXPECT_EQ(Read(), first);
}

TEST_F(ConfigFile, PasswordIsStoredOnlyAsAVerifier) {
    Write(SmallFile);
    std::snprintf(setupfilename, sizeof setupfilename, "QX.CFG");
    CONFIG_ReadSetup();
    ParentalPasswordSet("Secret7");
    CONFIG_WriteSetup();
    std::string text = Read();
    // Matching ignores case, so the password is searched for in upper case as well as in the form
    // it was given.
    EXPECT_EQ(text.find("SECRET7"), std::string::npos);
    EXPECT_EQ(text.find("Secret7"), std::string::npos);
    EXPECT_NE(text.find("Rooster = \"pbkdf2$"), std::string::npos);
    EXPECT_EQ(gs.Rooster[0], 0); // the options record, which saved games carry, holds none
    // Clearing the verifier in memory leaves the file as the only place it can come back from.
    ParentalPasswordSet("");
    ReadThenWrite(); // reading brings the verifier back and writes it unchanged
    EXPECT_EQ(Read(), text);
    EXPECT_TRUE(ParentalPasswordMatches("secret7"));
    EXPECT_FALSE(ParentalPasswordMatches("secret8"));
    EXPECT_FALSE(ParentalPasswordMatches(""));
}

TEST_F(ConfigFile, MissingNamedFileIsFatal) {
    std::snprintf(setupfilename, sizeof setupfilename, "NONE.CFG");
    testing::internal::CaptureStdout();
    // Starting from 0 makes the case fail if no exit is thrown.
    int code = 0;
    try {
        CONFIG_ReadSetup();
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ReadSetup: NONE.CFG does not exist\n           Please run SETUP.EXE\n\n");
}

// The SHA-256 digest of "abc" is a standard test value; its first two bytes and its last are
// compared.
TEST(Password, Sha256KnownDigest) {
    std::uint8_t digest[32];
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    Sha256(abc, digest);
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[1], 0x78);
    EXPECT_EQ(digest[31], 0xad);
}

// Unknown names give -1. Number 49 lies just past Previous_Weapon at 48 and gives a null name.
TEST(Functions, NamesLookUpWithoutCase) {
    EXPECT_EQ(CONFIG_FunctionNameToNum("fire"), 5);
    EXPECT_EQ(CONFIG_FunctionNameToNum("Previous_Weapon"), 48);
    EXPECT_EQ(CONFIG_FunctionNameToNum("Look_Left"), -1);
    EXPECT_EQ(CONFIG_FunctionNumToName(49), nullptr);
    EXPECT_EQ(CONFIG_AnalogNameToNum("ANALOG_MOVING"), 5);
    EXPECT_EQ(CONFIG_AnalogNameToNum("analog_elevation"), -1);
}

TEST_F(ConfigFile, TheRidiculeFileDefaultsAsSetupsAndAnEmptyNameIsRefused) {
    Write(SmallFile);
    std::snprintf(setupfilename, sizeof setupfilename, "QX.CFG");
    // A leftover name shows that reading a file without this key sets the default and does not
    // keep the old value.
    std::snprintf(RTSName, sizeof RTSName, "OLD.RTS");
    CONFIG_ReadSetup();
    EXPECT_STREQ(RTSName, "QX.RTS");
    // A key that is present but empty is not treated as missing: it ends the program with code 1.
    Write((std::string(SmallFile) + "[Comm Setup]\r\nRTSName = \"\"\r\n").c_str());
    testing::internal::CaptureStdout();
    int code = 0;
    try {
        CONFIG_ReadSetup();
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RTSName in [Comm Setup] of QX.CFG names no file\n\n");
}
