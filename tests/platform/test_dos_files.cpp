// DOS names onto the host's files: drives, case, separators, escapes, wildcard search.
#include "platform/dos/files.h"

#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DosFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        root_ = fs::temp_directory_path() / ("qx_dos_files_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "c" / "Sub");
        fs::create_directories(root_ / "d");
        for (const char* name : {"c/GAME.CFG", "c/demo1.dmo", "c/DEMO2.DMO", "c/readme.txt",
                                 "c/Sub/Level.map", "c/Foo.txt", "c/FOO.TXT", "d/track02.ogg", "outside.txt"})
            std::ofstream(root_ / name) << name;
        setenv("QX_DRIVE_C", (root_ / "c").c_str(), 1);
        unsetenv("QX_DRIVE_D");
    }
    void TearDown() override {
        unsetenv("QX_DRIVE_C");
        unsetenv("QX_DRIVE_D");
        fs::remove_all(root_);
    }
    std::optional<std::string> relative(const char* dos_name) {
        std::optional<std::string> path = dos::host_path(dos_name);
        if (!path) return std::nullopt;
        return fs::path(*path).lexically_relative(root_).generic_string();
    }
    fs::path root_;
};

TEST_F(DosFilesTest, NamesMapOntoTheDrivesFolders) {
    struct Case {
        const char* dos_name;
        std::optional<std::string> host;
    };
    const std::vector<Case> cases = {
        {"game.cfg", "c/GAME.CFG"},
        {"C:\\SUB\\LEVEL.MAP", "c/Sub/Level.map"},
        {"c:/sub/level.map", "c/Sub/Level.map"},
        {"\\Sub\\.\\Level.map", "c/Sub/Level.map"},
        {"FOO.TXT", "c/FOO.TXT"}, // the exact spelling first
        {"Foo.txt", "c/Foo.txt"},
        {"foo.TXT", "c/FOO.TXT"}, // else the first in name order
        {"NEW.SAV", "c/NEW.SAV"}, // a file to be made keeps its spelling
        {"SUB\\..\\GAME.CFG", "c/GAME.CFG"},
        {"D:\\TRACK02.OGG", std::nullopt}, // no such drive
        {"..\\outside.txt", std::nullopt},
        {"C:..\\outside.txt", std::nullopt},
        {"SUB\\..\\..\\outside.txt", std::nullopt},
        {"\\..\\c\\GAME.CFG", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relative(c.dos_name), c.host) << c.dos_name;
    EXPECT_EQ(dos::host_path(nullptr), std::nullopt);

    setenv("QX_DRIVE_D", (root_ / "d").c_str(), 1);
    EXPECT_EQ(relative("d:track02.OGG"), std::optional<std::string>("d/track02.ogg"));
}

TEST_F(DosFilesTest, EscapesAreRefusedByEveryCall) {
    EXPECT_EQ(dos::open("..\\outside.txt", O_RDONLY), -1);
    EXPECT_EQ(dos::fopen("..\\outside.txt", "rb"), nullptr);
    EXPECT_FALSE(dos::exists("..\\outside.txt"));
    EXPECT_EQ(dos::remove("..\\outside.txt"), -1);
    EXPECT_EQ(dos::rename("GAME.CFG", "..\\moved.cfg"), -1);
    EXPECT_TRUE(fs::exists(root_ / "outside.txt"));
    EXPECT_TRUE(fs::exists(root_ / "c" / "GAME.CFG"));
}

TEST_F(DosFilesTest, FilesOpenThroughTheirDosNames) {
    int handle = dos::open("sub\\level.MAP", O_RDONLY | O_BINARY);
    ASSERT_GE(handle, 0);
    char text[32] = {};
    EXPECT_EQ(dos::read(handle, text, sizeof text), 15);
    EXPECT_STREQ(text, "c/Sub/Level.map");
    EXPECT_EQ(dos::filelength(handle), 15);
    dos::close(handle);
}

TEST_F(DosFilesTest, WildcardSearchMatchesIgnoringCase) {
    auto names = [](const char* pattern) {
        std::vector<std::string> found;
        for (const dos::FindEntry& e : dos::find_files(pattern))
            found.push_back(e.name);
        return found;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names("*.CFG"), Names{"GAME.CFG"});
    EXPECT_EQ(names("DEMO?.DMO"), (Names{"DEMO2.DMO", "demo1.dmo"}));
    EXPECT_EQ(names("C:\\SUB\\*.*"), Names{"Level.map"});
    EXPECT_EQ(names("*.XYZ"), Names{});
    EXPECT_EQ(names("..\\*.*"), Names{});
    std::vector<dos::FindEntry> cfg = dos::find_files("*.cfg");
    ASSERT_EQ(cfg.size(), 1u);
    EXPECT_EQ(cfg[0].size, 10u);
    EXPECT_FALSE(cfg[0].directory);
}

} // namespace
