// Key bytes from port 0x60 to the key table, the typed-character ring and the key names.
#include "tests/utility/input_doubles.h"
#include "tests/utility/utility_test.h"
#include "platform/pc/bios.h"
#include "utility/keyboard.h"
#include "utility/vidmsdos.h"

#include <string>
#include <vector>

using utility_test::ScanFeed;

namespace {

// The tests feed scan codes to the keyboard interrupt one byte at a time and then read what the
// handler left behind: the table of keys held down, the last scan code and the ring of typed
// bytes. The fixture resets the machine before KB_Startup puts its handler on interrupt vector 9,
// and shuts the keyboard down before the feed goes away. The key name tests at the end only look
// up tables and need no machine.
class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        feed = std::make_unique<ScanFeed>();
        KB_Startup();
    }
    void TearDown() override {
        KB_Shutdown();
        KB_TurnKeypadOff();
        feed.reset();
    }
    // KB_Getch waits when the ring is empty, so KB_KeyWaiting has to be asked before each read.
    static std::vector<int> Drain() {
        std::vector<int> bytes;
        while (KB_KeyWaiting())
            bytes.push_back(static_cast<std::uint8_t>(KB_Getch()));
        return bytes;
    }
    std::unique_ptr<ScanFeed> feed;
};

} // namespace

TEST_F(Keyboard, PressesFillTheTableAndTheRing) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool keypad;
        std::vector<int> queued;
        std::vector<int> down; // the key codes left down
        int last;              // KB_LastScan afterwards
    };
    // A key with a character queues one byte, and one without queues 0 followed by its key code.
    // Shift and A thus give 0, 42, 'A'. An E0 prefix selects another code, so 48 alone is key 72
    // but E0 48 is key 90. A release clears the table entry but queues nothing and leaves
    // KB_LastScan alone.
    const Case cases[] = {
        {"a", {0x1E, 0x9E}, false, {'a'}, {}, 30},
        {"shift a", {0x2A, 0x1E, 0x9E}, false, {0, 42, 'A'}, {42}, 30},
        {"right shift 1", {0x36, 0x02}, false, {0, 54, '!'}, {2, 54}, 2},
        {"F1", {0x3B}, false, {0, 59}, {59}, 59},
        {"up arrow", {0xE0, 0x48}, false, {0, 90}, {90}, 90},
        {"up arrow released", {0xE0, 0x48, 0xE0, 0xC8}, false, {0, 90}, {}, 90},
        {"keypad 8 off", {0x48}, false, {0, 72}, {72}, 72},
        {"keypad 8 on", {0x48}, true, {'8'}, {72}, 72},
        {"keypad enter off", {0xE0, 0x1C}, false, {0, 104}, {104}, 104},
        {"keypad enter on", {0xE0, 0x1C}, true, {13}, {104}, 104},
        {"fake shift around home", {0xE0, 0x2A, 0xE0, 0x47}, false, {0, 97}, {97}, 97},
        {"unknown extended", {0xE0, 0x10}, false, {}, {}, 0},
        {"escape", {0x01}, false, {27}, {1}, 1},
    };
    for (const Case& c : cases) {
        // The ring and the table outlast a row, and some rows leave keys down, so both are emptied
        // first.
        KB_FlushKeyboardQueue();
        KB_ClearKeysDown();
        c.keypad ? KB_TurnKeypadOn() : KB_TurnKeypadOff();
        // Each byte is sent by itself, so the handler has to remember an E0 prefix from one
        // interrupt to the next.
        for (std::uint8_t b : c.bytes)
            feed->send({b});
        EXPECT_EQ(Drain(), c.queued) << c.what;
        std::vector<int> down;
        for (int code = 0; code < MAXKEYBOARDSCAN; ++code)
            if (KB_KeyDown[code].peek()) down.push_back(code);
        EXPECT_EQ(down, c.down) << c.what;
        EXPECT_EQ(KB_LastScan.peek(), c.last) << c.what;
    }
}

TEST_F(Keyboard, PauseIsOnePulse) {
    // The six bytes count as a single key. The 1D and 45 inside them must not show up as Control
    // or as key 0x45, and the release bytes queue nothing.
    feed->send({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    EXPECT_EQ(KB_KeyDown[sc_Pause].peek(), 1);
    EXPECT_EQ(KB_KeyDown[sc_Control].peek(), 0);
    EXPECT_EQ(KB_KeyDown[0x45].peek(), 0);
    EXPECT_EQ(KB_LastScan.peek(), sc_Pause);
    EXPECT_EQ(Drain(), (std::vector<int>{0, sc_Pause}));
    // Pause sends no release of its own, so its entry stays 1 until another byte comes in. Even
    // the release of a different key will do.
    feed->release(0x1E); // the next byte ends the pulse
    EXPECT_EQ(KB_KeyDown[sc_Pause].peek(), 0);
    feed->send({0xE1, 0x1E}); // a broken sequence: the stray E1 is lost, the next byte counts
    EXPECT_EQ(Drain(), (std::vector<int>{'a'}));
}

TEST_F(Keyboard, TheRingHoldsAtMost255Bytes) {
    // When the ring is full, new bytes are dropped and old ones are kept. Of the 300 added, 0 to
    // 254 come back in order and the last 45 are gone.
    for (int i = 0; i < 300; ++i)
        KB_Addch(static_cast<char>(i));
    int count = 0;
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(KB_Getch()), i) << i;
    EXPECT_FALSE(KB_KeyWaiting());
    for (int i = 0; i < 255; ++i)
        KB_Addch('x');
    KB_Addch('y');
    // The ring holds 255 bytes at this point and 'y' was dropped. Taking one byte out frees one
    // place, which 'z' then gets.
    KB_Getch();
    KB_Addch('z');
    while (KB_KeyWaiting())
        count += KB_Getch() == 'z';
    EXPECT_EQ(count, 1);
}

TEST_F(Keyboard, GetchWaitsForTheNextKey) {
    // A key arriving while the program waits: the wait lets virtual time run the interrupt.
    pc::machine().clock().after(pc::nanos_per_second / 10, [this] { feed->press(0x1E); });
    EXPECT_EQ(KB_Getch(), 'a');
}

TEST_F(Keyboard, StartAndStopOnce) {
    // SetUp has already started the keyboard, so this second start has to do nothing and print
    // nothing.
    testing::internal::CaptureStdout();
    KB_Startup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pc::machine().vectors().get(9), KEYBOARD_Isr);
    // This leaves a byte in the ring and a key marked down, so the checks after the shutdown have
    // something to find cleared.
    feed->press(0x1E);
    pc::Bios& bios = pc::machine().device<pc::Bios>();
    // These words are the head and tail of the BIOS keyboard buffer. With 0x20 and 0x28 four
    // two-byte entries are waiting, and the shutdown empties the buffer by setting the tail to the
    // head.
    bios.write_word(0x41A, 0x20);
    bios.write_word(0x41C, 0x28);
    KB_Shutdown();
    KB_Shutdown();
    EXPECT_NE(pc::machine().vectors().get(9), KEYBOARD_Isr);
    EXPECT_EQ(bios.read_word(0x41C), 0x20);
    EXPECT_FALSE(KB_KeyWaiting());
    EXPECT_EQ(KB_KeyDown[0x1E].peek(), 0);
    testing::internal::CaptureStdout();
    KB_Startup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "KB_Startup: Keyboard Started\n");
}

TEST(KeyNames, NamesAndCodes) {
    struct Case {
        std::uint8_t code;
        const char* name;
    };
    // Codes in gaps of the table, such as 84, and codes past its end, such as 255, both give N/A
    // instead of failing.
    const Case names[] = {{0, "N/A"},     {1, "Escape"}, {14, "BakSpc"}, {43, "\\"},
                          {55, "Kpad*"},  {71, "KPad7"}, {73, "Kpad9"},  {84, "N/A"},
                          {88, "F12"},    {89, "Pause"}, {90, "Up"},     {104, "KpdEnt"},
                          {108, "Right"}, {109, "N/A"},  {127, "N/A"},   {255, "N/A"}};
    for (const Case& c : names)
        EXPECT_STREQ(KB_ScanCodeToString(c.code), c.name) << int(c.code);
    // Going from code to name and back must return the same code, so no two keys may have names
    // that differ only in case. N/A is left out because many codes share it.
    for (int code = 1; code < MAXKEYNAMES; ++code) {
        std::string name = KB_ScanCodeToString(static_cast<std::uint8_t>(code));
        if (name != "N/A") {
            EXPECT_EQ(KB_StringToScanCode(name.c_str()), code) << name;
        }
    }
    // The lookup ignores case, and 0 means that no key was found. N/A counts as not found too,
    // although it is the text given for nameless codes.
    const Case lookups[] = {{71, "kpad7"}, {71, "KPAD7"},  {0, "N/A"},
                            {0, ""},       {0, "Nothing"}, {102, "rctrl"}};
    for (const Case& c : lookups)
        EXPECT_EQ(KB_StringToScanCode(c.name), c.code) << c.name;
}
