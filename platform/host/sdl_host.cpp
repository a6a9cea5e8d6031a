// The window host: the program runs on its own thread; the main thread pumps SDL's events into the
// input queue and shows the latest frame, its palette applied, scaled to the window at 4:3. Audio goes
// to an SDL device as the machine writes it. A text screen cannot be shown in the window: the last
// one is printed to the terminal when the program ends (the exit screen).
#include "platform/host/hosts.h"
#include "platform/host/sdl_audio.h"
#include "platform/host/sdl_keys.h"
#include "platform/host/text_render.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace host {

namespace {

// Each stick gets two of the four axis numbers, so stick * 2 + axis stays within 0..3.
constexpr int max_sticks = 2;

// Two threads meet here. lock_ guards the event queue, the converted picture and the text copy;
// the window, renderer, texture and sticks belong to the thread that called run() and are used
// without the program's thread touching them.
class SdlHost : public Host {
  public:
    bool real_time() const override { return true; }

    // The picture is converted to ARGB during the call, so show() never needs the caller's pixels
    // or palette afterwards. A frame that arrives before the last one was shown replaces it.
    void present_frame(const Frame& frame) override {
        std::lock_guard guard(lock_);
        width_ = frame.width;
        height_ = frame.height;
        argb_.resize(static_cast<std::size_t>(width_) * height_);
        std::array<std::uint32_t, 256> colours;
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t* e = frame.palette->data() + 3 * i;
            auto c = [](std::uint8_t six) {
                return static_cast<std::uint32_t>(((six & 0x3F) << 2) | ((six & 0x3F) >> 4));
            };
            // For example the entry 63, 0, 42 widens to 255, 0, 170 and becomes 0xFFFF00AA, with
            // the top byte as full alpha.
            colours[i] = 0xFF000000u | (c(e[0]) << 16) | (c(e[1]) << 8) | c(e[2]);
        }
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* row = frame.pixels + static_cast<std::size_t>(y) * frame.pitch;
            for (int x = 0; x < width_; ++x)
                argb_[static_cast<std::size_t>(y) * width_ + x] = colours[row[x]];
        }
        fresh_ = true;
        text_shown_ = false;
    }

    void present_text(const TextScreen& screen) override {
        std::lock_guard guard(lock_);
        text_ = screen;
        // The copied struct still points at the caller's cells, so the cells are copied too, two
        // bytes each (80 by 25 takes 4000), and the pointer is moved to the copy. The text must
        // last until the program has ended.
        text_cells_.assign(screen.cells, screen.cells + screen.columns * screen.rows * 2);
        text_.cells = text_cells_.data();
        text_shown_ = true;
    }

    // The time is ignored: events are handed out in arrival order as soon as they are asked for.
    // On false, `event` is left as it was.
    bool next_input(std::int64_t, InputEvent& event) override {
        std::lock_guard guard(lock_);
        if (events_.empty()) return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }

    void reset_input() override {
        std::lock_guard guard(lock_);
        events_.clear();
    }

    void audio_open(int rate_hz) override;
    void audio_write(std::span<const std::int16_t> frames) override;
    void audio_close() override;

    int run(const std::function<int()>& program) override;

  private:
    bool open_window();
    void pump(const SDL_Event& e);
    void show();
    // Takes lock_ itself, so it must not be called with lock_ held: std::mutex cannot be locked
    // twice by one thread.
    void push(InputEvent e) {
        std::lock_guard guard(lock_);
        events_.push_back(e);
    }
    void print_exit_screen();
    // Maps SDL's instance ID, which most joystick events carry, to our slot; -1 means a stick that
    // was not opened here, and its events are dropped.
    int stick_of(SDL_JoystickID id) const {
        for (int i = 0; i < max_sticks; ++i)
            if (sticks_[i] && SDL_JoystickInstanceID(sticks_[i]) == id) return i;
        return -1;
    }

    std::mutex lock_;
    std::deque<InputEvent> events_;
    std::vector<std::uint32_t> argb_;
    int width_ = 0;
    int height_ = 0;
    bool fresh_ = false;
    // True while the latest thing presented was text; a later frame clears it, and then no exit
    // screen is printed.
    bool text_shown_ = false;
    TextScreen text_;
    std::vector<std::uint8_t> text_cells_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    std::array<SDL_Joystick*, max_sticks> sticks_{};
    SdlAudio audio_;
};

void SdlHost::audio_open(int rate_hz) {
    std::string why;
    // A failure is only reported: the program goes on, and SdlAudio ignores writes while no device
    // is open.
    if (!audio_.open(rate_hz, why)) std::fprintf(stderr, "no audio: %s\n", why.c_str());
}

void SdlHost::audio_write(std::span<const std::int16_t> frames) {
    audio_.write(frames);
}

void SdlHost::audio_close() {
    audio_.close();
}

bool SdlHost::open_window() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow("qxmd", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer_) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    SDL_RenderSetLogicalSize(renderer_, 640, 480); // 4:3, letterboxed in any window
    // Motion is then reported as relative movement and does not stop at the window's edge.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    return true;
}

void SdlHost::pump(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // Closing the window only queues an event. The window stays until the program itself
        // returns.
        push({InputKind::quit, 0, 0, 0});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys without a set-1 code give 0 and are dropped.
        if (!e.key.repeat) // the keyboard controller repeats by itself
            if (int code = set1_code(e.key.keysym.scancode))
                push({InputKind::key, code, e.type == SDL_KEYDOWN, 0});
        break;
    case SDL_MOUSEMOTION:
        push({InputKind::mouse_motion, 0, e.motion.xrel, e.motion.yrel});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        push({InputKind::mouse_button, index, e.type == SDL_MOUSEBUTTONDOWN, 0});
        break;
    }
    case SDL_JOYDEVICEADDED:
        // In this event `which` is a device index, used directly as the slot; in the other
        // joystick events it is an instance ID and needs stick_of().
        if (e.jdevice.which < max_sticks && !sticks_[e.jdevice.which]) {
            sticks_[e.jdevice.which] = SDL_JoystickOpen(e.jdevice.which);
            push({InputKind::joy_connect, e.jdevice.which, 1, 0});
        }
        break;
    case SDL_JOYDEVICEREMOVED:
        if (int stick = stick_of(e.jdevice.which); stick >= 0) {
            SDL_JoystickClose(std::exchange(sticks_[stick], nullptr));
            push({InputKind::joy_connect, stick, 0, 0});
        }
        break;
    case SDL_JOYAXISMOTION:
        if (int stick = stick_of(e.jaxis.which); stick >= 0 && e.jaxis.axis < 2)
            push({InputKind::joy_axis, stick * 2 + e.jaxis.axis, e.jaxis.value, 0});
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // The port has four buttons: the first stick may use all of them, the second its two.
        if (int stick = stick_of(e.jbutton.which); stick >= 0 && stick * 2 + e.jbutton.button < 4)
            push({InputKind::joy_button, stick * 2 + e.jbutton.button, e.type == SDL_JOYBUTTONDOWN, 0});
        break;
    default:
        break;
    }
}

// lock_ is held throughout because argb_ and its size are read here, so present_frame() and
// next_input() wait until the picture is out.
void SdlHost::show() {
    std::lock_guard guard(lock_);
    if (!fresh_ || width_ <= 0) return;
    fresh_ = false;
    // A streaming texture has a fixed size, so a change of video mode needs a new one.
    if (!texture_ || texture_width_ != width_ || texture_height_ != height_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_,
                                     height_);
        texture_width_ = width_;
        texture_height_ = height_;
    }
    // The pitch is in bytes, four to a pixel: 320 pixels make 1280.
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), width_ * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlHost::print_exit_screen() {
    std::lock_guard guard(lock_);
    if (!text_shown_ || !text_.cells) return;
    TextRenderer renderer;
    std::string out = renderer.update(text_, true);
    // The cursor goes to the last row before the newline, so whatever the shell prints next comes
    // below the screen.
    std::printf("%s\x1b[%d;1H\n", out.c_str(), text_.rows);
    std::fflush(stdout);
}

// SDL stays on the calling thread while the program gets a new one. `result` and `failure` are
// plain variables, read only after join(), which makes the runner's writes visible.
int SdlHost::run(const std::function<int()>& program) {
    if (!open_window()) return program(); // no window: the program still runs, unseen
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    int result = 1;
    std::thread runner([&] {
        try {
            result = program();
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is kept and
            // thrown again on the calling thread.
            failure = std::current_exception();
        }
        // Set after a normal return and after an exception alike; without it the loop below would
        // never end.
        done = true;
    });
    while (!done) {
        SDL_Event e;
        // The 5 ms limit lets new frames and the end of the program be noticed without any input.
        // Once one event comes, the rest of the queue is drained before drawing.
        if (SDL_WaitEventTimeout(&e, 5)) {
            pump(e);
            while (SDL_PollEvent(&e))
                pump(e);
        }
        show();
    }
    runner.join();
    for (SDL_Joystick*& stick : sticks_)
        if (stick) SDL_JoystickClose(std::exchange(stick, nullptr));
    // The texture goes before its renderer and the renderer before its window, as each depends on
    // the next.
    if (texture_) SDL_DestroyTexture(std::exchange(texture_, nullptr));
    SDL_DestroyRenderer(std::exchange(renderer_, nullptr));
    SDL_DestroyWindow(std::exchange(window_, nullptr));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    print_exit_screen();
    // Thrown only now, so the window is closed and the exit screen printed even when the program
    // failed.
    if (failure) std::rethrow_exception(failure);
    return result;
}

} // namespace

std::unique_ptr<Host> make_sdl_host() {
    return std::make_unique<SdlHost>();
}

} // namespace host
