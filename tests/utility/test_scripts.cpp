// The token reader and configuration scripts: the text format, round trips and the fatal errors.
#include "tests/utility/utility_test.h"
#include "utility/scriplib.h"
#include "utility/tokenlib.h"

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using utility_test::fatal_text;
using utility_test::read_file;
using utility_test::UtilityTest;
using utility_test::write_file;

namespace {

// The length is passed along with the pointer, and the fixed name TEST.TXT is what the expected
// fatal messages end with.
std::int32_t ParseText(const std::string& text) {
    return TOKEN_Parse(text.data(), static_cast<std::int32_t>(text.size()), "TEST.TXT");
}

// As ParseText, but through the script parser. TEST.CFG is the name that parse errors and the
// later "no \" found" messages report.
std::int32_t ParseScript(const std::string& text) {
    return SCRIPT_Parse(text.data(), static_cast<std::int32_t>(text.size()), "TEST.CFG");
}

// Frees by slot number because a parse that ends in a fatal error never hands its handle back.
// Script slots are checked first, while TOKEN_Free is called on unused slots as well, so it has to
// accept them.
void FreeAll() {
    for (std::int32_t i = 0; i < MAXSCRIPTFILES; ++i)
        if (SCRIPT_HandleValid(i)) SCRIPT_Free(i);
    for (std::int32_t i = 0; i < MAXTOKENFILES; ++i)
        TOKEN_Free(i);
}

// Fixture for tests that leave scripts open: whatever handles a test still holds are released
// after it, so the next one starts with all slots free.
class Scripts : public UtilityTest {
  protected:
    void TearDown() override {
        FreeAll();
        UtilityTest::TearDown();
    }
    // Goes through a real file, so the result is what reached the disk. OUT.CFG is overwritten on
    // each call and stays there, and some tests load it again afterwards.
    std::string SaveText(std::int32_t handle) {
        SCRIPT_Save(handle, "OUT.CFG");
        return read_file(drive / "OUT.CFG");
    }
};

// Runs a save in a child process whose files may grow to `limit` bytes: past it the child is killed
// (SIGXFSZ), or, with the signal ignored, its write fails as on a full disk. Returns the child's
// status and what its fatal error said.
template <class F> int SaveWithLimit(rlim_t limit, bool killed, F save, std::string* error) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        // The disposition must be set before the limit, so that the first write past the limit
        // already meets the chosen behaviour.
        std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        // The child inherits the script through the fork, so the save works on the same contents
        // as in the parent. A save that succeeds gives an empty text.
        std::string text = fatal_text(save);
        // RLIMIT_FSIZE applies to regular files and not to pipes, so the message gets through even
        // with a limit of 0. Leaving with _exit keeps the child from running the rest of the test
        // program.
        ssize_t written = ::write(pipe_ends[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 2);
    }
    ::close(pipe_ends[1]);
    char buffer[512];
    ssize_t n;
    // The read ends only when no write end is open, which is why the parent closes its own copy
    // first. Draining the pipe before waitpid also means the child can't block on a full pipe
    // while the parent waits for it.
    while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        error->append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // This is the raw wait status, to be taken apart with WIFEXITED, WIFSIGNALED and WTERMSIG, not
    // an exit code.
    return status;
}

} // namespace

TEST(TokenLib, TokensLinesAndComments) {
    // The second argument of the token calls says whether they may cross a line end. Here the
    // first line ends in a comment, so after "beta" there is no token left on it but there is a
    // comment.
    std::int32_t t = ParseText("alpha beta ; note\r\ngamma\n");
    TOKEN_Get(t, false);
    EXPECT_STREQ(token, "alpha");
    TOKEN_Get(t, false);
    EXPECT_STREQ(token, "beta");
    EXPECT_FALSE(TOKEN_TokenAvailable(t, false));
    EXPECT_TRUE(TOKEN_CommentAvailable(t, false));
    // Steps back one token: the next TOKEN_Get yields "beta" again, although the two availability
    // checks came in between.
    TOKEN_UnGet(t);
    TOKEN_Get(t, true);
    EXPECT_STREQ(token, "beta");
    // With crossing allowed, the comment and the line end are skipped together, and the line
    // number moves to 2.
    TOKEN_Get(t, true);
    EXPECT_STREQ(token, "gamma");
    EXPECT_EQ(TOKEN_GetLineNumber(t), 2);
    EXPECT_FALSE(TOKEN_TokenAvailable(t, true));
    EXPECT_EQ(fatal_text([&] { TOKEN_Get(t, true); }),
              "End of token file reached prematurely reading TEST.TXT\n");
    TOKEN_Free(t);

    // Of these five lines two hold only a comment, so the count is 3. The last line counts
    // although no line end follows it.
    t = ParseText("one two\n# only a comment\nthree 3 4.5\n   ; another\nfour");
    EXPECT_EQ(TOKEN_LinesInFile(t), 3);
    TOKEN_Get(t, false);
    EXPECT_STREQ(token, "one");
    EXPECT_EQ(TOKEN_LinesInFile(t), 3);
    TOKEN_Get(t, false);
    EXPECT_STREQ(token, "two"); // the count left the position where it was
    EXPECT_EQ(fatal_text([&] { TOKEN_Get(t, false); }), "Line 1 is incomplete\nin file TEST.TXT\n");
    // The search runs forward from the current position, so the reader goes back to the start
    // first. It stops just after "three", which lets the two number reads stay on the same line.
    TOKEN_Reset(t);
    EXPECT_TRUE(TOKEN_GetSpecific(t, "three"));
    std::int32_t number = 0;
    double real = 0;
    TOKEN_GetInteger(t, &number, false);
    TOKEN_GetDouble(t, &real, false);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(real, 4.5);
    TOKEN_GetLine(t, true);
    EXPECT_STREQ(token, "four");
    // A failed search runs to the end of the text and returns false, where TOKEN_Get would be
    // fatal.
    EXPECT_FALSE(TOKEN_GetSpecific(t, "five"));
    TOKEN_Free(t);

    // Raw reading drops the leading blanks only: the comment and the line ending stay in the
    // token. The second call covers a last line without a line ending.
    t = ParseText("  raw ; kept\r\nnext");
    TOKEN_GetRaw(t);
    EXPECT_STREQ(token, "raw ; kept\r\n");
    TOKEN_GetRaw(t);
    EXPECT_STREQ(token, "next");
    TOKEN_Free(t);
}

TEST(TokenLib, LengthLimitsAndHandles) {
    struct Case {
        std::string text;
        bool get; // TOKEN_Get, else TOKEN_GetLine
        bool fatal;
    };
    // A token may have 127 characters and not 128. For TOKEN_GetLine the line feed counts too: 126
    // letters and a line feed make 127 and fit, 127 letters and a line feed make 128 and are
    // fatal.
    const Case cases[] = {
        {std::string(127, 't'), true, false},
        {std::string(128, 't'), true, true},
        {std::string(126, 'l') + "\n", false, false},
        {std::string(127, 'l') + "\n", false, true},
    };
    for (const Case& c : cases) {
        std::int32_t t = ParseText("\n" + c.text);
        std::string error = fatal_text([&] {
            if (c.get) {
                TOKEN_Get(t, true);
            } else {
                TOKEN_GetLine(t, true);
            }
        });
        EXPECT_EQ(error, c.fatal ? "Token too large on line 2\nin file TEST.TXT\n" : "") << c.text.size();
        if (!c.fatal) {
            // The line feed counts towards the limit but isn't part of the returned line. Texts
            // without one give npos, and substr then keeps them whole.
            EXPECT_EQ(std::string(token), c.text.substr(0, c.text.find('\n')));
        }
        TOKEN_Free(t);
    }
    EXPECT_EQ(fatal_text([] { TOKEN_Get(3, true); }), "TOKEN_Get: not a valid tokenhandle\n");
    EXPECT_EQ(fatal_text([] { TOKEN_Reset(-1); }), "TOKEN_Reset: not a valid tokenhandle\n");
    // Each slot has to be free at this point for the loop to fill them exactly, so the cases above
    // free their handle even after a fatal error.
    for (int i = 0; i < MAXTOKENFILES; ++i)
        ParseText("x");
    EXPECT_EQ(fatal_text([] { ParseText("x"); }), "TOKEN_New: No free token file slots available\n");
    // This test has no fixture, so it must release the full table itself or later parses would
    // find no slot.
    FreeAll();
}

TEST_F(Scripts, RepeatedSectionsMergeAndTheSecondHeaderGoes) {
    // Section and entry names match without regard to case, so [SETUP] continues [Setup] and
    // "version = 7" replaces the value in place, under the first spelling. Saving also puts one
    // blank on each side of the separator and drops the empty line and the text after a closing
    // bracket.
    std::int32_t h = ParseScript("; before any section\r\n"
                                 "[Setup]\r\n"
                                 "Version=1\r\n"
                                 ";note  \r\n"
                                 "\r\n"
                                 "   [Screen]  trailing text\r\n"
                                 "ScreenMode   =    2\r\n"
                                 "[SETUP]\r\n"
                                 "Extra = a = b ; c\r\n"
                                 "version = 7\r\n");
    EXPECT_EQ(SCRIPT_NumberSections(h), 2);
    EXPECT_STREQ(SCRIPT_Section(h, 1), "Screen");
    // Comments are kept for saving but aren't entries, which leaves Version and Extra.
    EXPECT_EQ(SCRIPT_NumberEntries(h, "setup"), 2);
    EXPECT_STREQ(SCRIPT_Entry(h, "Setup", 0), "Version");
    // Only the first equals sign separates. Later ones belong to the value, and so does a
    // semicolon, which starts a comment only at the beginning of a line.
    EXPECT_STREQ(SCRIPT_GetRaw(h, "Setup", "EXTRA"), "a = b ; c");
    EXPECT_EQ(SaveText(h), "; before any section\r\n"
                           "[Setup]\r\n"
                           "Version = 7\r\n"
                           ";note  \r\n"
                           "Extra = a = b ; c\r\n"
                           "[Screen]\r\n"
                           "ScreenMode = 2\r\n");
}

TEST_F(Scripts, WrittenFilesReadBackToTheSameBytes) {
    std::int32_t h = SCRIPT_Init("QX.CFG");
    SCRIPT_PutComment(h, "Setup", "Written by the setup program");
    // An empty line is stored as "; " because the reader drops truly empty lines, and the second
    // save would then differ from the first.
    SCRIPT_PutEOL(h, "Setup");
    SCRIPT_PutString(h, "Setup", "PlayerName", "Someone");
    SCRIPT_PutDoubleString(h, "Setup", "Pair", "first", "second");
    SCRIPT_PutNumber(h, "Sound Setup", "FXDevice", 6, false, false);
    // The last two arguments choose the form: the first writes hexadecimal with 0x, the second
    // writes ~ for a default, in which case the number itself (99 for Volume) isn't stored.
    SCRIPT_PutNumber(h, "Sound Setup", "Port", 0x220, true, false);
    SCRIPT_PutNumber(h, "Sound Setup", "Volume", 99, false, true);
    SCRIPT_PutBoolean(h, "Sound Setup", "Reverse", 5);
    SCRIPT_PutDouble(h, "Sound Setup", "Scale", 1.5, false);
    SCRIPT_PutRaw(h, "Keys", "Empty", "");
    SCRIPT_PutMultiComment(h, "Keys", "%d keys", 2);
    SCRIPT_PutRaw(h, "Keys", "Fire", "\"LCtrl\" \"\"");
    std::string first = SaveText(h);
    EXPECT_EQ(first, "[Setup]\r\n"
                     ";Written by the setup program\r\n"
                     "; \r\n"
                     "PlayerName = \"Someone\"\r\n"
                     "Pair = \"first\" \"second\"\r\n"
                     "[Sound Setup]\r\n"
                     "FXDevice = 6\r\n"
                     "Port = 0x220\r\n"
                     "Volume = ~\r\n"
                     "Reverse = 1\r\n"
                     "Scale = 1.500000\r\n"
                     "[Keys]\r\n"
                     "Empty = \r\n"
                     ";2 keys\r\n"
                     "Fire = \"LCtrl\" \"\"\r\n");
    SCRIPT_Free(h);

    // The lower-case name finds the OUT.CFG that SaveText wrote, so file names are looked up
    // without regard to case.
    h = SCRIPT_Load("out.cfg");
    SCRIPT_Save(h, "AGAIN.CFG");
    EXPECT_EQ(read_file(drive / "AGAIN.CFG"), first);
}

TEST_F(Scripts, ValuesThatWouldNotReadBackAreCutToWhatTheReaderTakes) {
    std::int32_t h = SCRIPT_Init("QX.CFG");
    // Each part is cut where the reader would stop: the section name at the bracket, the entry
    // name at the blank, the value at the line feed. Leading blanks go as well, which gives
    // "[Odd]" and "Two = lead and".
    SCRIPT_PutRaw(h, "Odd]Name", "Two Words", "  lead and\nbreak");
    SCRIPT_PutRaw(h, "Odd", "a=b", "v");
    SCRIPT_PutComment(h, "Odd", "line\nbreak");
    SCRIPT_PutRaw(h, "Odd", std::string(130, 'n').c_str(), "x");
    SCRIPT_PutRaw(h, "Odd", "Long", std::string(200, 'v').c_str());
    SCRIPT_PutComment(h, "Odd", std::string(200, 'c').c_str());
    SCRIPT_AddSection(h, std::string(200, 's').c_str());
    // A leading bracket can't be solved by cutting, since nothing would remain of the name, so
    // this one is fatal.
    EXPECT_EQ(fatal_text([&] { SCRIPT_PutRaw(h, "Odd", "[Name", "v"); }),
              "SCRIPT_AddEntry: entry name [Name would read back as another kind of line\n");
    std::string text = SaveText(h);
    EXPECT_EQ(text.substr(0, 40), "[Odd]\r\nTwo = lead and\r\na = v\r\n;line\r\nnnn");
    std::size_t start = 0;
    // Measures each line without its two line-end characters; the over-long name, value, comment
    // and section must all have been shortened to fit.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, static_cast<std::size_t>(MAXSCRIPTLINE));
    SCRIPT_Free(h);
    h = SCRIPT_Load("OUT.CFG");
    EXPECT_EQ(SaveText(h), text);
}

TEST_F(Scripts, GettingValues) {
    std::string quoted80 = "\"" + std::string(80, 'q') + "\"";
    std::string quoted81 = "\"" + std::string(81, 'q') + "\"";
    std::int32_t h = ParseScript("[S]\nhex = 0x1F\ndec = 31\nbig = 0X1F\ndefault = ~\nyes = 2\nno = 0\n"
                                 "real = 2.25\nname = \"Player One\"\npair = \"a b\"   \"c\"\nbare = text\n"
                                 "s80 = " +
                                 quoted80 + "\ns81 = " + quoted81 +
                                 "\nhalf = \"open\n"
                                 "pairhalf = \"a\" \"b\n");
    struct Number {
        const char* entry;
        std::int32_t value;
        bool isdefault;
    };
    // The value starts at -5, so an untouched variable can be told from a stored 0. Only "~"
    // returns true; a missing entry leaves the variable alone too but returns false. The
    // hexadecimal prefix needs a small x: "0X1F" reads as 0.
    const Number numbers[] = {{"hex", 31, false},
                              {"dec", 31, false},
                              {"big", 0, false},
                              {"default", -5, true},
                              {"missing", -5, false}};
    for (const Number& n : numbers) {
        std::int32_t value = -5;
        EXPECT_EQ(SCRIPT_GetNumber(h, "S", n.entry, &value), n.isdefault) << n.entry;
        EXPECT_EQ(value, n.value) << n.entry;
    }
    std::int32_t flag = 7;
    SCRIPT_GetBoolean(h, "S", "yes", &flag);
    EXPECT_EQ(flag, 1);
    SCRIPT_GetBoolean(h, "S", "no", &flag);
    EXPECT_EQ(flag, 0);
    double real = 9;
    SCRIPT_GetDouble(h, "S", "default", &real);
    EXPECT_EQ(real, 9);
    SCRIPT_GetDouble(h, "S", "real", &real);
    EXPECT_EQ(real, 2.25);

    // The buffers hold the longest accepted string, 80 characters, plus the terminator. With 81
    // the closing quote isn't found in time and the call is fatal.
    char a[81] = "untouched", b[81] = "";
    SCRIPT_GetString(h, "Nowhere", "name", a);
    EXPECT_STREQ(a, "untouched");
    SCRIPT_GetString(h, "S", "name", a);
    EXPECT_STREQ(a, "Player One");
    SCRIPT_GetDoubleString(h, "S", "pair", a, b);
    EXPECT_STREQ(a, "a b");
    EXPECT_STREQ(b, "c");
    SCRIPT_GetString(h, "S", "s80", a);
    EXPECT_EQ(std::string(a), std::string(80, 'q'));

    struct Fatal {
        const char* entry;
        bool pair;
        const char* text;
    };
    const Fatal fatals[] = {
        {"bare", false, "SCRIPT_GetString: no \" found for bare in TEST.CFG\n"},
        {"s81", false, "SCRIPT_GetString: no \" found at end of string "},
        {"half", false, "SCRIPT_GetString: no \" found at end of string open"},
        {"bare", true, "SCRIPT_GetDoubleString: no \" found for bare in TEST.CFG\n"},
        {"name", true, "SCRIPT_GetDoubleString: no \" found at start of string2 Player One"},
        {"pairhalf", true, "SCRIPT_GetDoubleString: no \" found at end of string2 b"},
    };
    for (const Fatal& f : fatals) {
        std::string error = fatal_text([&] {
            if (f.pair)
                SCRIPT_GetDoubleString(h, "S", f.entry, a, b);
            else
                SCRIPT_GetString(h, "S", f.entry, a);
        });
        // Compares only the start of the message, so the table can leave out the tail that some of
        // them carry after the quoted string.
        EXPECT_EQ(error.substr(0, std::string(f.text).size()), f.text) << f.entry;
    }
}

TEST_F(Scripts, DamagedFilesGiveTheirErrors) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The length cases share the token limit of 127, and a carriage return counts: 126 letters
    // with both line-end characters make 128. Lines that fit get as far as the separator check
    // instead. An entry before any section is no error.
    const Case cases[] = {
        {"[Open\r\n", "No matching bracket found for section Open in file TEST.CFG\n"},
        {"[S]\r\nname value\r\n", "No entry separator found for S in TEST.CFG\n"},
        {"[S]\r\nname   \r\n", "No entry separator found for S in TEST.CFG\n"},
        {"[S]\n\n" + std::string(127, 'x') + "\n", "Token too large on line 3\nin file TEST.CFG\n"},
        {"[S]\n\n" + std::string(126, 'x') + "\r\n", "Token too large on line 3\nin file TEST.CFG\n"},
        {"[S]\n" + std::string(124, 'x') + "\r\n", "No entry separator found for S in TEST.CFG\n"},
        {"[S]\n" + std::string(126, 'x'), "No entry separator found for S in TEST.CFG\n"},
        {"loose = 1\n[S]\na=1\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fatal_text([&] { ParseScript(c.text); }), c.error) << c.text;
        // A failed parse returns no handle, so its slots are freed by number before the next case.
        FreeAll();
    }
    EXPECT_EQ(fatal_text([] { SCRIPT_Save(4, "X.CFG"); }), "SCRIPT_Save not a valid scripthandle\n");
    EXPECT_EQ(fatal_text([] { SCRIPT_PutEOL(4, "S"); }), "SCRIPT_ not a valid scripthandle\n");
    EXPECT_EQ(fatal_text([] { SCRIPT_PutNumber(4, "S", "e", 1, false, false); }),
              "SCRIPT_AddEntry not a valid scripthandle\n");
    std::int32_t h = ParseScript("[S]\na=1\n");
    // Indexes start at 0, so 1 is the first one past the end of a single section.
    EXPECT_EQ(fatal_text([&] { SCRIPT_Section(h, 1); }),
              "There are only 1 sections, section 1 could not be found\n");
    EXPECT_EQ(fatal_text([&] { SCRIPT_Entry(h, "S", 1); }),
              "There are only 1 entries in section S, entry 1 could not be found\n");
    // An unknown section is treated as one with no entries and has no message of its own.
    EXPECT_EQ(fatal_text([&] { SCRIPT_Entry(h, "T", 0); }),
              "There are only 0 entries in section T, entry 0 could not be found\n");
}

TEST_F(Scripts, ASaveKilledOrOutOfRoomLeavesTheOldFileOrTheNewOneWhole) {
    const std::string old_text = "[Setup]\r\nVersion = 1\r\n";
    write_file(drive / "QX.CFG", old_text);
    std::int32_t h = SCRIPT_Init("QX.CFG");
    for (int i = 0; i < 12; ++i)
        SCRIPT_PutNumber(h, "Controls", ("Key" + std::to_string(i)).c_str(), i, false, false);
    // An unhindered save to another file gives the expected bytes: 12 for the section line, ten
    // entries of 10 and two of 12, 136 in all.
    std::string new_text = SaveText(h);
    auto save = [h] { SCRIPT_Save(h, "QX.CFG"); };
    std::string error;
    SaveWithLimit(new_text.size() / 2, false, save, &error);
    EXPECT_EQ(error, "File write failure File too large writing " + std::to_string(new_text.size()) +
                         " bytes to file QX.CFG");
    EXPECT_EQ(read_file(drive / "QX.CFG"), old_text);
    // Counted before the loop below, because a killed child can't clean up after itself. OUT.CFG
    // is left out, so only QX.CFG should remain.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(drive))
        files += entry.path().filename() != "OUT.CFG";
    EXPECT_EQ(files, 1u) << "a temporary file was left";
    // Tries every possible cut, from no bytes at all to the full size. Only the last limit lets
    // the save finish, and then the new text must be there whole.
    for (rlim_t limit = 0; limit <= new_text.size(); ++limit) {
        std::string error;
        int status = SaveWithLimit(limit, true, save, &error);
        std::string now = read_file(drive / "QX.CFG");
        if (limit < new_text.size()) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << limit;
            ASSERT_EQ(now, old_text) << limit;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << limit;
            ASSERT_EQ(now, new_text) << limit;
        }
        // Puts the old text back, so each round starts from the same file whatever the one before
        // did.
        write_file(drive / "QX.CFG", old_text);
    }
}

TEST_F(Scripts, MissingFileStartsEmpty) {
    std::int32_t h = SCRIPT_Load("NEW.CFG");
    EXPECT_EQ(SCRIPT_NumberSections(h), 0);
    SCRIPT_Save(h, "NEW.CFG");
    EXPECT_TRUE(std::filesystem::exists(drive / "NEW.CFG"));
    EXPECT_EQ(read_file(drive / "NEW.CFG"), "");
    // Starts at 1 because h already holds a slot.
    for (int i = 1; i < MAXSCRIPTFILES; ++i)
        SCRIPT_Init("X");
    EXPECT_EQ(fatal_text([] { SCRIPT_Init("X"); }), "SCRIPT_New: No free script file slots available\n");
}
