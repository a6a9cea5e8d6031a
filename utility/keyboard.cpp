/*
 * Turns key events into two records: a table of keys held down and a ring of typed bytes.
 * KB_KeyEvent is the producer, and KB_Getch takes bytes out, waiting if there are none. A key with
 * no character is queued as 0 followed by its scan code. Startup and shutdown clear both records
 * while key events are not being delivered.
 */
#include "utility/keyboard.h"

#include "utility/vidmsdos.h"

#include <cstdio>
#include <strings.h>

pc::Polled<std::uint8_t> KB_KeyDown[MAXKEYBOARDSCAN];
pc::Polled<std::uint8_t> KB_LastScan;

namespace {

std::uint8_t KeyboardQueue[KEYQUEUESIZE];
// Next byte to read; equal head and tail mean an empty ring.
pc::Polled<std::int32_t> Keyhead;
pc::Polled<std::int32_t> Keytail;
// While off, number pad keys yield no character and are queued by scan code.
std::int32_t KeyPadActive;
std::int32_t KeyboardStarted;

// The US layout by key code, without and with Shift; 0 for keys without a character.
constexpr std::uint8_t ASCIINames[MAXKEYBOARDSCAN] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7',  '8', '9', '0',  '-', '=', 8,   9,   // 0x00
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o',  'p', '[', ']',  13,  0,   'a', 's', // 0x10
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,   '\\', 'z', 'x', 'c', 'v', // 0x20
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,    ' ', 0,   0,    0,   0,   0,   0,   // 0x30
    0,   0,   0,   0,   0,   0,   0,   '7', '8',  '9', '-', '4',  '5', '6', '+', '1', // 0x40
    '2', '3', '0', '.', 0,   0,   0,   0,   0,    0,   0,   0,    0,   0,   0,   0,   // 0x50
    0,   0,   0,   0,   0,   0,   0,   '/', 13,   0,   0,   0,    0,   0,   0,   0,   // 0x60
    0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,    0,   0,   0,   0,   // 0x70
};

// Number pad entries match the unshifted table, so Shift does not change them.
constexpr std::uint8_t ShiftNames[MAXKEYBOARDSCAN] = {
    0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,   9,   // 0x00
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,   'A', 'S', // 0x10
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V', // 0x20
    'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' ', 0,   0,   0,   0,   0,   0,   // 0x30
    0,   0,   0,   0,   0,   0,   0,   '7', '8', '9', '-', '4', '5', '6', '+', '1', // 0x40
    '2', '3', '0', '.', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   // 0x50
    0,   0,   0,   0,   0,   0,   0,   '/', 13,  0,   0,   0,   0,   0,   0,   0,   // 0x60
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   // 0x70
};

// Indexed by scan code, with "N/A" filling the gaps so that later names keep their positions.
constexpr const char* ScanStrings[MAXKEYNAMES] = {
    "N/A",   "Escape", "1",     "2",      "3",      "4",      "5",      "6",      "7",     "8",      "9",
    "0",     "-",      "=",     "BakSpc", "Tab",    "Q",      "W",      "E",      "R",     "T",      "Y",
    "U",     "I",      "O",     "P",      "[",      "]",      "Enter",  "LCtrl",  "A",     "S",      "D",
    "F",     "G",      "H",     "J",      "K",      "L",      ";",      "'",      "`",     "LShift", "\\",
    "Z",     "X",      "C",     "V",      "B",      "N",      "M",      ",",      ".",     "/",      "RShift",
    "Kpad*", "LAlt",   "Space", "CapLck", "F1",     "F2",     "F3",     "F4",     "F5",    "F6",     "F7",
    "F8",    "F9",     "F10",   "NumLck", "ScrLck", "KPad7",  "KPad8",  "Kpad9",  "Kpad-", "Kpad4",  "KPad5",
    "KPad6", "Kpad+",  "Kpad1", "Kpad2",  "Kpad3",  "Kpad0",  "Kpad.",  "N/A",    "N/A",   "N/A",    "F11",
    "F12",   "Pause",  "Up",    "N/A",    "N/A",    "N/A",    "Insert", "Delete", "N/A",   "Home",   "End",
    "PgUp",  "PgDn",   "RAlt",  "RCtrl",  "Kpad/",  "KpdEnt", "PrtScn", "Down",   "Left",  "Right",
};

// Covers * (55), the block from 7 to the decimal point (71 to 83), and / and Enter (103 and 104).
bool IsKeypad(std::int32_t scancode) {
    return scancode == 55 || (scancode >= 71 && scancode <= 83) || scancode == 103 || scancode == 104;
}

// The ring is single producer (the interrupt), single consumer: the byte is written before the tail moves.
void QueueByte(std::uint8_t ch) {
    std::int32_t tail = Keytail.peek();
    // The mask wraps 255 to 0 and requires a power-of-two size. One slot stays free so that a full
    // ring differs from an empty one; 255 bytes fit, and further ones are dropped.
    std::int32_t next = (tail + 1) & (KEYQUEUESIZE - 1);
    if (next == Keyhead.peek()) return;
    KeyboardQueue[tail] = ch;
    Keytail = next;
}

void ClearState() {
    KB_FlushKeyboardQueue();
    KB_ClearKeysDown();
}

} // namespace

void KB_KeyEvent(std::int32_t scancode, bool keypressed) {
    // Keeps the code within 0 to 127, the range of the tables indexed below.
    scancode &= MAXKEYBOARDSCAN - 1;
    // A release updates the table alone; nothing is queued and KB_LastScan keeps the last press.
    if (!keypressed) {
        KB_KeyDown[scancode] = 0;
        return;
    }
    KB_KeyDown[scancode] = 1;
    KB_LastScan = static_cast<std::uint8_t>(scancode);
    std::uint8_t ch = 0;
    if (KeyPadActive || !IsKeypad(scancode)) {
        bool shifted = KB_KeyDown[sc_LeftShift].peek() || KB_KeyDown[sc_RightShift].peek();
        ch = shifted ? ShiftNames[scancode] : ASCIINames[scancode];
    }
    QueueByte(ch);
    // The leading 0 tells the reader that a scan code follows: F1 arrives as 0 and then 0x3b.
    // Shift keys have no character either, so pressing one also queues a pair.
    if (ch == 0) QueueByte(static_cast<std::uint8_t>(scancode));
}

bool KB_KeyWaiting() {
    return Keyhead != Keytail;
}

// Returns one byte, so after a 0 the caller must call again for the scan code.
char KB_Getch() {
    while (Keyhead == Keytail)
        ServiceEvents();
    std::int32_t head = Keyhead.peek();
    char ch = static_cast<char>(KeyboardQueue[head]);
    // The head moves only after the byte is copied, so the producer cannot reuse the slot too
    // early.
    Keyhead = (head + 1) & (KEYQUEUESIZE - 1);
    return ch;
}

void KB_Addch(char ch) {
    QueueByte(static_cast<std::uint8_t>(ch));
}

void KB_FlushKeyboardQueue() {
    Keytail = 0;
    Keyhead = 0;
}

// A key still held reads as up until its next press event.
void KB_ClearKeysDown() {
    KB_LastScan = 0;
    for (auto& key : KB_KeyDown)
        key = 0;
}

void KB_TurnKeypadOn() {
    KeyPadActive = 1;
}
void KB_TurnKeypadOff() {
    KeyPadActive = 0;
}
bool KB_KeypadActive() {
    return KeyPadActive;
}

const char* KB_ScanCodeToString(std::uint8_t scancode) {
    // Codes from 109 up share entry 0, "N/A".
    return ScanStrings[scancode < MAXKEYNAMES ? scancode : 0];
}

// Ignores case, so "space" gives 57. An unknown name gives 0, the same as sc_None.
std::uint8_t KB_StringToScanCode(const char* string) {
    for (std::uint8_t i = 0; i < MAXKEYNAMES; ++i)
        if (strcasecmp(string, ScanStrings[i]) == 0) return i;
    return 0;
}

void KB_Startup() {
    if (KeyboardStarted) return;
    KeyboardStarted = 1;
    KeyPadActive = 0;
    // Clearing before the handler starts means that no early key press is wiped out.
    ClearState();
    KEYBOARD_Startup();
    std::printf("KB_Startup: Keyboard Started\n");
}

void KB_Shutdown() {
    if (!KeyboardStarted) return;
    KeyboardStarted = 0;
    // Stopped before the clearing, so a late event cannot fill the table or the ring again.
    KEYBOARD_Shutdown();
    ClearState();
}
