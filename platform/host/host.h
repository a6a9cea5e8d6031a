// The host: the one interface between the virtual PC and the real machine. Three implementations:
// SDL2 (a window, input and audio), headless (tests, CI, screenshots, audio to a file) and terminal
// (the text screen and keys, for the setup program). QX_HOST chooses (see README).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace host {

// A frame of the 8-bit screen: pixels row by row and the DAC palette (6-bit components).
struct Frame {
    int width = 0;
    int height = 0;
    int pitch = 0;
    const std::uint8_t* pixels = nullptr;
    const std::array<std::uint8_t, 768>* palette = nullptr;
};

// An 80x25 text screen: character and attribute bytes, as at 0xB8000 or 0xB0000.
struct TextScreen {
    int columns = 80;
    int rows = 25;
    bool monochrome = false;
    const std::uint8_t* cells = nullptr;
    int cursor_column = 0;
    int cursor_row = 0;
    bool cursor_visible = true;
    bool blink = true; // attribute bit 7 blinks; false: it selects a bright background
};

// Pause has no make code of its own (it sends a six-byte sequence); hosts report it as this code.
constexpr int key_pause_code = 0x145;

enum class InputKind : std::uint8_t {
    key,          // code: set-1 make code (0xE0 prefixed keys as 0x100 | code); value: 1 down, 0 up
    mouse_motion, // value: dx, extra: dy, in mickeys
    mouse_button, // code: button 0..2; value: 1 down, 0 up
    joy_axis,     // code: axis 0..3; value: -32768..32767
    joy_button,   // code: button 0..3; value: 1 down, 0 up
    joy_connect,  // code: stick 0..1; value: 1 connected, 0 removed
    quit,         // the window was closed, or the input script asked for it
};

struct InputEvent {
    InputKind kind = InputKind::key;
    int code = 0;
    int value = 0;
    int extra = 0;
};

class Host {
  public:
    virtual ~Host() = default;

    // True when the programs run against the host clock (a window), false for virtual time.
    virtual bool real_time() const = 0;

    virtual void present_frame(const Frame& frame) = 0;
    virtual void present_text(const TextScreen& screen) = 0;

    // Takes the next input event due by `now_ns` of the machine's clock; false when none.
    virtual bool next_input(std::int64_t now_ns, InputEvent& event) = 0;
    // A new machine starts its clock at zero: the input script starts over, queued events go.
    virtual void reset_input() = 0;

    // Audio: interleaved signed 16-bit stereo at the rate given to audio_open.
    virtual void audio_open(int rate_hz) = 0;
    virtual void audio_write(std::span<const std::int16_t> stereo_frames) = 0;
    virtual void audio_close() = 0;

    // See run() below.
    virtual int run(const std::function<int()>& program) = 0;
};

// The host chosen by the environment, made on first use.
Host& current();

// Runs a program on its own thread (it busy-waits as it did on the real machine) while the calling
// thread, the process's main thread, pumps the host's window events; returns the program's result.
// Headless hosts run it on the calling thread. A program that throws ends the run with the exception.
int run(const std::function<int()>& program);

// Writes the frame, its palette applied, as an 8-bit RGB PNG; false (with errno kept) on failure.
bool save_png(const std::string& path, const Frame& frame);

} // namespace host
