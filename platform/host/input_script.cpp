/*
 * Turns the text of an input script into a list of timed events. Each line loses its comment, is
 * split into words and has its time checked; parse_line then picks the event by the second word
 * and appends one event, or two for a press. The words are views into the caller's text, which
 * must stay alive until parsing ends, while the events own what they keep. A bad line throws
 * through fail, so no partial list comes back.
 */
#include "platform/host/input_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace host {

namespace {

struct KeyName {
    std::string_view name;
    int code;
};

// Names are tried before numbers, so a digit here means the key with that digit: "1" gives 0x02,
// not code 1, while "10" matches no entry and is read as code 10. The array's size must equal the
// number of entries, or the unfilled ones become blank names with code 0.
constexpr std::array<KeyName, 66> key_names{{
    {"esc", 0x01},    {"1", 0x02},         {"2", 0x03},
    {"3", 0x04},      {"4", 0x05},         {"5", 0x06},
    {"6", 0x07},      {"7", 0x08},         {"8", 0x09},
    {"9", 0x0A},      {"0", 0x0B},         {"minus", 0x0C},
    {"equals", 0x0D}, {"backspace", 0x0E}, {"tab", 0x0F},
    {"q", 0x10},      {"w", 0x11},         {"e", 0x12},
    {"r", 0x13},      {"t", 0x14},         {"y", 0x15},
    {"u", 0x16},      {"i", 0x17},         {"o", 0x18},
    {"p", 0x19},      {"enter", 0x1C},     {"lctrl", 0x1D},
    {"a", 0x1E},      {"s", 0x1F},         {"d", 0x20},
    {"f", 0x21},      {"g", 0x22},         {"h", 0x23},
    {"j", 0x24},      {"k", 0x25},         {"l", 0x26},
    {"lshift", 0x2A}, {"z", 0x2C},         {"x", 0x2D},
    {"c", 0x2E},      {"v", 0x2F},         {"b", 0x30},
    {"n", 0x31},      {"m", 0x32},         {"rshift", 0x36},
    {"lalt", 0x38},   {"space", 0x39},     {"f1", 0x3B},
    {"f2", 0x3C},     {"f3", 0x3D},        {"f4", 0x3E},
    {"f5", 0x3F},     {"f6", 0x40},        {"f7", 0x41},
    {"f8", 0x42},     {"f9", 0x43},        {"f10", 0x44},
    {"f11", 0x57},    {"f12", 0x58},       {"up", 0x148},
    {"left", 0x14B},  {"right", 0x14D},    {"down", 0x150},
    {"rctrl", 0x11D}, {"ralt", 0x138},     {"pause", key_pause_code},
}};

constexpr std::int64_t press_hold_ms = 50;

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// A carriage return counts as a blank, so a script with CRLF line ends gives the same words. A
// blank line gives an empty list.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Takes decimal or 0x hex with an optional minus: "-0x10" loses the minus, then the prefix, is
// read as 10 in base 16 and gives -16. std::from_chars accepts no 0x prefix, hence the cutting by
// hand. The whole word must be used up, so "12x" fails, though `value` already holds 12 by then:
// test the result first.
bool parse_integer(std::string_view word, std::int64_t& value) {
    int base = 10;
    bool negative = !word.empty() && word[0] == '-';
    if (negative) word.remove_prefix(1);
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) return false;
    if (negative) value = -value;
    return true;
}

// words[0] is the time, words[1] the event, and arguments start at 2. The accessors index without
// a bounds check, so the word count must be checked before they are called.
struct Line {
    int number;
    std::vector<std::string_view> words;

    std::int64_t integer(std::size_t index, std::int64_t low, std::int64_t high) const {
        std::int64_t value = 0;
        if (!parse_integer(words[index], value) || value < low || value > high)
            fail(number, "\"" + std::string(words[index]) + "\" is not a number from " + std::to_string(low) +
                             " to " + std::to_string(high));
        return value;
    }
    int key(std::size_t index) const {
        for (const KeyName& k : key_names)
            if (words[index] == k.name) return k.code;
        std::int64_t value = 0;
        // The low seven bits must not be zero, and only 0x100 may be added to them: 0x1C and 0x148
        // pass, while 0, 0x80, 0x100 and negative numbers fail.
        if (!parse_integer(words[index], value) || (value & 0x7F) == 0 || (value & ~0x17F) != 0)
            fail(number, "unknown key \"" + std::string(words[index]) + "\"");
        return static_cast<int>(value);
    }
    int state(std::size_t index, std::string_view on, std::string_view off) const {
        if (words[index] == on) return 1;
        if (words[index] == off) return 0;
        fail(number, "expected " + std::string(on) + " or " + std::string(off) + ", not \"" +
                         std::string(words[index]) + "\"");
    }
};

// The limits count the time and the event word too, so an event with two arguments needs 4.
void need_words(const Line& line, std::size_t low, std::size_t high) {
    if (line.words.size() < low || line.words.size() > high)
        fail(line.number, "wrong number of arguments for \"" + std::string(line.words[1]) + "\"");
}

InputEvent event_of(InputKind kind, int code, int value, int extra = 0) {
    return InputEvent{kind, code, value, extra};
}

void parse_line(const Line& line, std::int64_t time, std::vector<ScriptEvent>& out) {
    std::string_view verb = line.words[1];
    auto add = [&](std::int64_t when, InputEvent e) { out.push_back(ScriptEvent{when, false, e, {}}); };
    if (verb == "key") {
        need_words(line, 4, 4);
        add(time, event_of(InputKind::key, line.key(2), line.state(3, "down", "up")));
    } else if (verb == "press") {
        need_words(line, 3, 3);
        int code = line.key(2);
        add(time, event_of(InputKind::key, code, 1));
        // Appended ahead of its time: "1000 press a" adds down at 1000 and up at 1050, and a
        // following line at 1020 sits behind both until the final sort.
        add(time + press_hold_ms, event_of(InputKind::key, code, 0));
    } else if (verb == "mouse") {
        need_words(line, 4, 4);
        add(time, event_of(InputKind::mouse_motion, 0, static_cast<int>(line.integer(2, -32768, 32767)),
                           static_cast<int>(line.integer(3, -32768, 32767))));
    } else if (verb == "button" || verb == "joybutton") {
        need_words(line, 4, 4);
        InputKind kind = verb == "button" ? InputKind::mouse_button : InputKind::joy_button;
        add(time, event_of(kind, static_cast<int>(line.integer(2, 0, verb == "button" ? 2 : 3)),
                           line.state(3, "down", "up")));
    } else if (verb == "axis") {
        need_words(line, 4, 4);
        add(time, event_of(InputKind::joy_axis, static_cast<int>(line.integer(2, 0, 3)),
                           static_cast<int>(line.integer(3, -32768, 32767))));
    } else if (verb == "joystick") {
        need_words(line, 4, 4);
        add(time, event_of(InputKind::joy_connect, static_cast<int>(line.integer(2, 0, 1)),
                           line.state(3, "on", "off")));
    } else if (verb == "screenshot") {
        need_words(line, 2, 3);
        std::string file = line.words.size() == 3 ? std::string(line.words[2]) : "";
        if (file.find('/') != std::string::npos || file == "..")
            fail(line.number, "a screenshot is named without a folder");
        out.push_back(ScriptEvent{time, true, {}, file});
    } else if (verb == "quit") {
        need_words(line, 2, 2);
        add(time, event_of(InputKind::quit, 0, 0));
    } else {
        fail(line.number, "unknown event \"" + std::string(verb) + "\"");
    }
}

} // namespace

std::vector<ScriptEvent> parse_input_script(std::string_view text) {
    std::vector<ScriptEvent> events;
    std::int64_t last = 0;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // With no newline left `end` is npos and substr takes all the rest, so a last line without
        // a line end is still parsed.
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too, so the number in an error matches the line in the
        // script.
        ++number;
        Line line{number, words_of(raw.substr(0, raw.find('#')))};
        if (line.words.empty()) continue;
        if (line.words.size() < 2) fail(number, "expected a time and an event");
        std::int64_t time = line.integer(0, 0, INT64_C(1) << 40);
        // Equal times are allowed and keep their script order. Only times written in the script
        // are compared, not the later release of a press.
        if (time < last) fail(number, "time goes back");
        last = time;
        parse_line(line, time, events);
    }
    // A press's release may fall after later lines: keep the whole list in time order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time_ms < b.time_ms; });
    return events;
}

} // namespace host
