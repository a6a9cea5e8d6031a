/*
 * Feeds small text files to the script loaders and checks the voxel table, the printed error and
 * the token state they leave. The fixture makes a scratch folder the current directory, so plain
 * file names resolve there. Results stay in globals, so the order of loads within a test counts.
 */
#include "game/frame/scrip2.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace scrip2;

namespace {

class TileLists : public testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("qx_lists_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        pc::reset_machine();
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    void Write(const char* name, const char* text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    std::filesystem::path old_, dir_;
};

} // namespace

TEST_F(TileLists, LockListFillsEntriesAndSkipsBadTiles) {
    Write("qxplock.txt", "10 20\n# a comment\n30 40\n9999 1\n50 -7\n");
    LoadKVXFromScript("qxvoxfil.txt"); // missing: every entry -1
    LoadPLockFromScript("qxplock.txt");
    EXPECT_EQ(aVoxelArray[10].Parental, 20);
    EXPECT_EQ(aVoxelArray[30].Parental, 40);
    // The -7 is not stored, so tile 50 keeps the -1 from the earlier load.
    EXPECT_EQ(aVoxelArray[50].Parental, -1);
    EXPECT_EQ(aVoxelArray[10].Voxel, -1);
}

TEST_F(TileLists, IncompleteRecordEndsTheProgram) {
    Write("qxvoxfil.txt", "10 3\n");
    testing::internal::CaptureStdout();
    // Stays 0 unless the loader throws, so a record accepted with two values fails the check.
    int code = 0;
    try {
        LoadKVXFromScript("qxvoxfil.txt");
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Line 1 is incomplete in qxvoxfil.txt\n\n");
}

TEST_F(TileLists, LongTokenIsCut) {
    Write("t.txt", std::string(300, 'x').c_str());
    ASSERT_TRUE(LoadScriptFile("t.txt"));
    GetToken(true);
    EXPECT_EQ(std::string(token).size(), 254u);
    // The 46 characters past the cut are dropped: this call finds the end, not a second token.
    GetToken(true);
    EXPECT_EQ(endofscript, 1);
}
