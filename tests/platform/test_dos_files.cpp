// DOS names onto the host's files: drives, case, separators, escapes, wildcard search.
#include "platform/dos/files.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"

#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Creates a small tree of files in a temporary folder, names its parts as DOS drives through
// environment variables and checks what the DOS calls find there. SetUp makes c and d but
// announces only C:, so D: does not exist until a test sets its variable. outside.txt lies beside
// the drive folders as the bait for names that climb out. relative turns a result of host_path
// into a path below the root, so the expectations do not depend on where the temporary folder is.
// The last test changes the current drive and folder through interrupt 21h and sees later lookups
// follow.
class DosFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        // The process number keeps test runs going on at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("qx_dos_files_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "c" / "Sub");
        fs::create_directories(root_ / "d");
        // Each file contains its own name, which fixes its size: 10 bytes for c/GAME.CFG, 15 for
        // c/Sub/Level.map. Foo.txt and FOO.TXT are two files only on a host that tells case apart.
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
        // A refused name stays nullopt and so cannot be mistaken for a path.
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
    // Going up is fine while the path stays inside the drive's folder, as in SUB\..\GAME.CFG. The
    // last row is refused although it would come back into c, because it leaves the folder on its
    // way. For foo.TXT both spellings match, and FOO.TXT comes first since capitals sort before
    // small letters.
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

    // The new drive is found without a machine reset, so a drive that was missing a moment ago is
    // not remembered as missing.
    setenv("QX_DRIVE_D", (root_ / "d").c_str(), 1);
    EXPECT_EQ(relative("d:track02.OGG"), std::optional<std::string>("d/track02.ogg"));
}

TEST_F(DosFilesTest, EscapesAreRefusedByEveryCall) {
    // The file does exist, so these failures come from the refusal and not from a missing file.
    EXPECT_EQ(dos::open("..\\outside.txt", O_RDONLY), -1);
    EXPECT_EQ(dos::fopen("..\\outside.txt", "rb"), nullptr);
    EXPECT_FALSE(dos::exists("..\\outside.txt"));
    EXPECT_EQ(dos::remove("..\\outside.txt"), -1);
    // Here the source is valid and only the target climbs out; the source must still be in place
    // afterwards.
    EXPECT_EQ(dos::rename("GAME.CFG", "..\\moved.cfg"), -1);
    EXPECT_TRUE(fs::exists(root_ / "outside.txt"));
    EXPECT_TRUE(fs::exists(root_ / "c" / "GAME.CFG"));
}

TEST_F(DosFilesTest, FilesOpenThroughTheirDosNames) {
    int handle = dos::open("sub\\level.MAP", O_RDONLY | O_BINARY);
    ASSERT_GE(handle, 0);
    // Zero-filled and longer than the text, so the 15 bytes read end as a proper string.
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
    // Results come in byte order of the host's names, which puts DEMO2 before demo1.
    EXPECT_EQ(names("DEMO?.DMO"), (Names{"DEMO2.DMO", "demo1.dmo"}));
    EXPECT_EQ(names("C:\\SUB\\*.*"), Names{"Level.map"});
    EXPECT_EQ(names("*.XYZ"), Names{});
    // A search outside the drive gives an empty list, the same as one without a match.
    EXPECT_EQ(names("..\\*.*"), Names{});
    std::vector<dos::FindEntry> cfg = dos::find_files("*.cfg");
    ASSERT_EQ(cfg.size(), 1u);
    EXPECT_EQ(cfg[0].size, 10u);
    EXPECT_FALSE(cfg[0].directory);
}

// Runs interrupt 21h with the function number in the high byte of ax and returns the registers,
// whose carry flag signals failure.
dos::Registers DosCall(std::uint16_t ax, std::uint32_t edx = 0) {
    dos::Registers r;
    r.eax = ax;
    r.edx = edx;
    dos::int386(0x21, r);
    return r;
}

dos::Registers ChangeFolder(const char* path) {
    static char name[32]; // DOS reads it from the program's memory
    // The buffer holds 31 characters and the end mark; a longer path would overrun it.
    std::strcpy(name, path);
    return DosCall(0x3B00, dos::data_address(name, sizeof name));
}

TEST_F(DosFilesTest, CurrentDriveAndFolderThroughInt21h) {
    setenv("QX_DRIVE_D", (root_ / "d").c_str(), 1);
    // Drives count from 0 for A:, so C: is 2 and D: is 3.
    EXPECT_EQ(DosCall(0x1900).al(), 2);     // C:
    EXPECT_EQ(DosCall(0x0E00, 3).al(), 26); // D:, and the number of drive letters
    EXPECT_EQ(DosCall(0x1900).al(), 3);
    // Selecting a drive without a folder is ignored, so D: stays current.
    DosCall(0x0E00, 5); // F: has no folder
    EXPECT_EQ(DosCall(0x1900).al(), 3);
    DosCall(0x0E00, 2);

    EXPECT_FALSE(ChangeFolder("sub").carry);
    EXPECT_EQ(relative("level.map"), "c/Sub/Level.map");
    // Relative names now start from Sub: one step up is still inside the drive, two steps are not.
    EXPECT_EQ(relative("..\\GAME.CFG"), "c/GAME.CFG");
    EXPECT_EQ(relative("\\readme.txt"), "c/readme.txt");
    EXPECT_EQ(relative("..\\..\\outside.txt"), std::nullopt);
    struct Case {
        const char* path;
        const char* why;
    };
    // All five fail alike, with carry set and code 3 in ax, even where the path names an existing
    // file.
    for (Case c : {Case{"..\\..", "above the drive's folder"}, Case{"\\SUB\\LEVEL.MAP", "a file"},
                   Case{"NONE", "missing"}, Case{"", "empty"}, Case{"Q:\\", "no such drive"}}) {
        dos::Registers r = ChangeFolder(c.path);
        EXPECT_TRUE(r.carry) << c.why;
        EXPECT_EQ(r.ax(), 3) << c.why;
    }
    EXPECT_EQ(relative("level.map"), "c/Sub/Level.map"); // refusals leave the folder as it was
    EXPECT_FALSE(ChangeFolder("D:\\").carry);            // another drive's folder: C: stays current
    EXPECT_EQ(relative("x"), "c/Sub/x");
    // Sub holds just Level.map, while the drive's top folder holds several files, so a count of 1
    // shows which folder was searched.
    EXPECT_EQ(dos::find_files("*.*").size(), 1u); // a search without a folder looks in the current one
}

} // namespace
