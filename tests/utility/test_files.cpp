// Safe file operations and the DOS path helpers.
#include "tests/utility/utility_test.h"
#include "utility/file_lib.h"
#include "utility/util_lib.h"

#include "platform/dos/files.h"
#include "platform/dos/runtime.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using utility_test::fatal_text;
using utility_test::read_file;
using utility_test::UtilityTest;
using utility_test::write_file;

// These tests drive the file and path helpers from outside: each writes or names a file, calls the
// helper, then compares the bytes on disk, the returned value or the text of the fatal error. The
// FileLib tests work in the folder that stands for drive C:, which the fixture holds as drive,
// while the FilePaths tests only edit strings and need no fixture. A handle ties the file calls
// together, since it also indexes FileNames, from which error messages take the name. The
// directory test depends on the order of its rows because the current folder carries over from
// call to call.
class FileLib : public UtilityTest {};

TEST_F(FileLib, LoadAndSaveWholeFiles) {
    std::vector<std::uint8_t> bytes(70000);
    // The pattern repeats only every 256 bytes, so a piece of the file that was lost or put in the
    // wrong place would nearly always fail the comparison. The size of 70000 is also more than a
    // 16-bit count can hold.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    SaveFile("BIG.DAT", bytes.data(), static_cast<std::int32_t>(bytes.size()));
    void* loaded = nullptr;
    ASSERT_EQ(LoadFile("big.dat", &loaded), 70000);
    EXPECT_EQ(std::memcmp(loaded, bytes.data(), bytes.size()), 0);
    SafeFree(loaded);
    EXPECT_TRUE(SafeFileExists("Big.Dat"));
    EXPECT_FALSE(SafeFileExists("none.dat"));
}

TEST_F(FileLib, TextModeWritesCarriageReturns) {
    std::int32_t handle = SafeOpenWrite("T.TXT", filetype_text);
    EXPECT_STREQ(FileNames[handle], "T.TXT");
    SafeWriteString(handle, "a\nb\n");
    SafeClose(handle);
    EXPECT_EQ(FileNames[handle], nullptr);
    EXPECT_EQ(read_file(drive / "T.TXT"), "a\r\nb\r\n");

    // Text mode turned the 4 characters written above into 6 bytes. Binary mode adds "c\n" as 2
    // bytes with no carriage return, which makes the length 8.
    handle = SafeOpenAppend("T.TXT", filetype_binary);
    SafeWriteString(handle, "c\n");
    EXPECT_EQ(SafeFileLength(handle), 8);
    SafeClose(handle);
    EXPECT_EQ(read_file(drive / "T.TXT"), "a\r\nb\r\nc\n");
}

TEST_F(FileLib, FailuresAreFatalAndNameTheFile) {
    EXPECT_EQ(fatal_text([] { SafeOpenRead("MISSING.DAT", filetype_binary); }),
              "Error opening MISSING.DAT: No such file or directory\n");
    // No file X exists, yet the message is about the type and not about opening, so the type is
    // checked before the file is touched.
    EXPECT_EQ(fatal_text([] { SafeOpenRead("X", 2); }), "SafeOpenRead: Illegal filetype specified");
    EXPECT_EQ(fatal_text([] { SafeOpenWrite("X", -1); }), "SafeOpenWrite: Illegal filetype specified");
    EXPECT_EQ(fatal_text([] { SafeOpenAppend("X", 3); }), "SafeOpenAppend: Illegal filetype specified");

    // The second piece finds 40000 - 32767 = 7233 bytes. The message still says 37233, because the
    // count left is not lowered by a piece that came back short.
    write_file(drive / "SHORT.DAT", std::string(40000, 'x'));
    std::int32_t handle = SafeOpenRead("SHORT.DAT", filetype_binary);
    std::vector<char> buffer(70000);
    // The first piece of 32767 bytes arrives; the second comes back short with 37233 still missing.
    EXPECT_EQ(fatal_text([&] { SafeRead(handle, buffer.data(), 70000); }),
              "File read failure unexpected end of file reading 37233 bytes from file SHORT.DAT");
    // The failed read leaves the handle open and usable, and the seek counts from the start of the
    // file.
    SafeSeek(handle, 39990);
    EXPECT_EQ(SafeTell(handle), 39990);
    SafeClose(handle);
    // The first close cleared the name for this handle, so the message has nothing between the
    // space and the newline.
    EXPECT_EQ(fatal_text([&] { SafeClose(handle); }), "Unable to close file \n");
}

TEST(FilePaths, NamesAndExtensions) {
    struct Case {
        const char* path;
        const char* extension;
        const char* defaulted; // DefaultExtension
        const char* set;       // SetExtension
    };
    // DefaultExtension looks for a dot only back to the last backslash and does not count a
    // leading dot, so DIR.X\NAME and .RC both gain .CFG. SetExtension cuts at the last dot
    // wherever it stands, which turns DIR.X\NAME into DIR.CFG.
    const Case cases[] = {
        {"GAME", ".CFG", "GAME.CFG", "GAME.CFG"}, {"GAME.OLD", ".CFG", "GAME.OLD", "GAME.CFG"},
        {"A.B.C", ".D", "A.B.C", "A.B.D"},        {"DIR.X\\NAME", ".CFG", "DIR.X\\NAME.CFG", "DIR.CFG"},
        {".RC", ".CFG", ".RC.CFG", ".CFG"},
    };
    for (const Case& c : cases) {
        char path[MAXPATH];
        std::strcpy(path, c.path);
        DefaultExtension(path, c.extension);
        EXPECT_STREQ(path, c.defaulted) << c.path;
        // Both functions edit the buffer in place, so the path is copied in again before the
        // second one runs.
        std::strcpy(path, c.path);
        SetExtension(path, c.extension);
        EXPECT_STREQ(path, c.set) << c.path;
    }

    char extension[MAXPATH] = "";
    EXPECT_TRUE(GetExtension("DEMO1.DMO", extension));
    EXPECT_STREQ(extension, "DMO");
    // The search for the last dot runs past the backslash, so the folder's dot counts and the rest
    // of the path comes back as the extension. A dot in first place, as in .CFG, does not count.
    EXPECT_TRUE(GetExtension("DIR.X\\NAME", extension));
    EXPECT_STREQ(extension, "X\\NAME");
    EXPECT_FALSE(GetExtension(".CFG", extension));
    EXPECT_FALSE(GetExtension("NAME", extension));
}

TEST(FilePaths, LongPathsAreCut) {
    char path[MAXPATH];
    std::string base(120, 'b');
    std::strcpy(path, "NAME.CFG");
    DefaultPath(path, base.c_str());
    EXPECT_EQ(std::string(path), (base + "NAME.CFG").substr(0, MAXPATH - 1));
    // A path that begins with a backslash is taken as complete and gets no base in front.
    std::strcpy(path, "\\ROOTED");
    DefaultPath(path, "C:");
    EXPECT_STREQ(path, "\\ROOTED");

    // The name already fills the buffer up to its terminator, so there is no room for the
    // extension and the length must not grow.
    std::string longname(MAXPATH - 1, 'n');
    std::strcpy(path, longname.c_str());
    SetExtension(path, ".CFG");
    EXPECT_EQ(std::strlen(path), static_cast<std::size_t>(MAXPATH - 1));

    char full[MAXPATH];
    ::setenv("QX_TEST_DIR", "C:\\GAMES", 1);
    // A backslash is put between folder and file only when the folder lacks one, so both spellings
    // give the same path. With the variable unset, the file name stands alone.
    GetPathFromEnvironment(full, "QX_TEST_DIR", "QX.CFG");
    EXPECT_STREQ(full, "C:\\GAMES\\QX.CFG");
    ::setenv("QX_TEST_DIR", "C:\\GAMES\\", 1);
    GetPathFromEnvironment(full, "QX_TEST_DIR", "QX.CFG");
    EXPECT_STREQ(full, "C:\\GAMES\\QX.CFG");
    ::setenv("QX_TEST_DIR", std::string(200, 'd').c_str(), 1);
    GetPathFromEnvironment(full, "QX_TEST_DIR", "QX.CFG");
    EXPECT_EQ(std::strlen(full), static_cast<std::size_t>(MAXPATH - 1));
    ::unsetenv("QX_TEST_DIR");
    GetPathFromEnvironment(full, "QX_TEST_DIR", "QX.CFG");
    EXPECT_STREQ(full, "QX.CFG");
}

TEST(FilePaths, BasesAndDirectories) {
    char base[9] = {};
    ExtractFileBase("C:\\MAPS\\Level12.MAP", base);
    EXPECT_STREQ(base, "level12");
    ExtractFileBase("\\X\\EIGHTCHR", base);
    // An eight-letter base fills all the characters allowed, so exactly eight are compared without
    // relying on a terminator.
    EXPECT_EQ(std::string(base, 8), "eightchr");
    EXPECT_EQ(fatal_text([&] { ExtractFileBase("\\NINECHARS.MAP", base); }),
              "Filename base of \\NINECHARS.MAP > 8 chars");

    char dir[9];
    // GetPath copies one folder name and returns a pointer to what follows, with the backslash
    // still in front. Feeding that pointer back in walks the path: GAMES, then QX, then \FILE is
    // left.
    const char* rest = GetPath("\\GAMES\\QX\\FILE", dir);
    EXPECT_STREQ(dir, "GAMES");
    rest = GetPath(rest, dir);
    EXPECT_STREQ(dir, "QX");
    EXPECT_STREQ(rest, "\\FILE");
    EXPECT_EQ(fatal_text([&] { GetPath("\\TOOLONGDIR", dir); }),
              "ERROR : Directory name can only be 8 characters long.\n");
}

TEST_F(FileLib, ChangeDirectoryWalksTheDriveFolders) {
    std::filesystem::create_directories(drive / "GAMES" / "Saves");
    std::filesystem::create_directories(drive / "MUSIC");
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a string literal.
    char other[] = "/tmp/qx-utility-d-XXXXXX";
    std::filesystem::path d = ::mkdtemp(other);
    std::filesystem::create_directories(d / "CD");
    ::setenv("QX_DRIVE_D", d.c_str(), 1);
    write_file(drive / "GAMES" / "Saves" / "HERE.TXT", "saves");
    write_file(d / "CD" / "HERE.TXT", "cd");
    // The name resolves against the current drive and folder even where no HERE.TXT exists, so its
    // parent shows where the program stands.
    auto here = [] { return dos::host_path("HERE.TXT").value_or(""); };

    struct Case {
        const char* path;
        std::int32_t result;
        std::filesystem::path folder; // the current folder after the call
        unsigned drive;
    };
    // Each row starts from the folder the row before it left. For example, ".." reaches GAMES only
    // because games\saves was entered just before, and C:MUSIC works because C: was back at its
    // top folder.
    const std::vector<Case> cases = {
        {"\\GAMES\\SAVES", 1, drive / "GAMES" / "Saves", 3},
        {"\\", 1, drive, 3},
        {"games\\saves", 1, drive / "GAMES" / "Saves", 3},
        {"..", 1, drive / "GAMES", 3},
        // the steps before the failing one stand
        {"\\GAMES\\NONE\\SAVES", 0, drive / "GAMES", 3},
        {"\\MUSIC\\..\\..", 0, drive, 3}, // never above the drive's folder
        {"..", 0, drive, 3},
        {"D:\\CD", 1, d / "CD", 4},
        {"C:MUSIC", 1, drive / "MUSIC", 3},
        {"E:\\", 0, drive / "MUSIC", 3}, // a drive with no folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeDirectory(c.path), c.result) << c.path;
        unsigned current = 0;
        // Drives count from 1 for A:, so C: is 3 and D: is 4.
        dos::getdrive(&current);
        EXPECT_EQ(current, c.drive) << c.path;
        EXPECT_EQ(std::filesystem::path(here()).parent_path(), c.folder) << c.path;
    }
    EXPECT_EQ(ChangeDrive("d:"), 1);
    EXPECT_EQ(read_file(here()), "cd"); // D: kept its own current folder
    EXPECT_EQ(ChangeDrive("Q"), 0);
    ::unsetenv("QX_DRIVE_D");
    std::filesystem::remove_all(d);
}
