// The headless host's input script: one timed event a line, times in milliseconds of the machine's
// clock, in order. '#' starts a comment.
//
//   <ms> key <key> down|up          a key; <key> is a set-1 code (0x1C, 0x148 for E0 keys) or a name
//   <ms> press <key>                down now, up 50 ms later
//   <ms> mouse <dx> <dy>            motion in mickeys
//   <ms> button <n> down|up         mouse button 0 left, 1 right, 2 middle
//   <ms> axis <n> <value>           joystick axis 0..3, -32768..32767
//   <ms> joybutton <n> down|up      joystick button 0..3
//   <ms> joystick <n> on|off        stick 0..1 connected or removed
//   <ms> screenshot [file]          saves the frame as PNG (default shot-<ms>.png) in QX_SCREENSHOT_DIR
//   <ms> quit                       as closing the window
#pragma once

#include "platform/host/host.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ScriptEvent {
    std::int64_t time_ms = 0;
    bool screenshot = false; // else `input`
    InputEvent input;
    std::string file;
};

// The events of a script in time order; throws std::runtime_error naming the line of a bad one.
std::vector<ScriptEvent> parse_input_script(std::string_view text);

} // namespace host
