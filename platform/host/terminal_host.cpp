// The terminal host, for the text-mode setup program: the text screen is drawn on the terminal it runs
// in (alternate screen, raw keys), keys typed are turned into set-1 presses and releases, and the
// terminal is put back as it was at the end, also on a signal. No graphics. Audio plays on the host's
// audio device when there is one (no window is opened for it) and goes to the WAV file that
// QX_AUDIO_CAPTURE names, if any. Keys a terminal cannot send alone (Shift, Ctrl, Alt, Caps Lock,
// Scroll Lock) come through an escape of their own.
#include "platform/host/hosts.h"
#include "platform/host/sdl_audio.h"
#include "platform/host/text_render.h"
#include "platform/host/wav.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace host {

namespace {

constexpr std::int64_t release_after_ns = 50'000'000; // a terminal says nothing of releases
constexpr auto full_redraw_every = std::chrono::seconds(1);
constexpr int lshift = 0x2A;
constexpr int lctrl = 0x1D;

termios saved_terminal;
bool terminal_raw = false;

void write_all(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void restore_terminal() {
    if (!terminal_raw) return;
    terminal_raw = false;
    write_all("\x1b[0m\x1b[?25h\x1b[?1049l");
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

void restore_and_reraise(int signal) {
    restore_terminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void enter_raw_terminal() {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    termios raw = saved_terminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    terminal_raw = true;
    std::atexit(restore_terminal);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(s, restore_and_reraise);
    write_all("\x1b[?1049h\x1b[2J");
}

// Printable ASCII on a US keyboard: the key, and whether Shift is held for it.
struct Stroke {
    int code = 0;
    bool shift = false;
};

Stroke stroke_of_char(char ch) {
    static constexpr std::array<std::string_view, 4> rows = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                                             "zxcvbnm,./"};
    static constexpr std::array<std::string_view, 4> shifted = {"!@#$%^&*()_+", "QWERTYUIOP{}",
                                                                "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
    static constexpr std::array<int, 4> first_code = {0x02, 0x10, 0x1E, 0x2C};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (std::size_t at = rows[r].find(ch); at != std::string_view::npos)
            return {first_code[r] + static_cast<int>(at), false};
        if (std::size_t at = shifted[r].find(ch); at != std::string_view::npos)
            return {first_code[r] + static_cast<int>(at), true};
    }
    switch (ch) {
    case ' ':
        return {0x39, false};
    case '\\':
        return {0x2B, false};
    case '|':
        return {0x2B, true};
    case '\r':
    case '\n':
        return {0x1C, false};
    case '\t':
        return {0x0F, false};
    case 0x7F:
    case 0x08:
        return {0x0E, false};
    default:
        return {};
    }
}

// The escape for keys a terminal cannot send alone: "ESC [ = <name> ~" presses and releases the
// key, "ESC [ = <name> + ~" holds it down and "ESC [ = <name> - ~" lets it go.
struct HeldKey {
    int code = 0;
    enum { press, down, up } action = press;
};

HeldKey held_key_of_escape(std::string_view body) {
    struct Name {
        std::string_view name;
        int code;
    };
    static constexpr Name names[] = {
        {"lshift", 0x2A}, {"rshift", 0x36}, {"lctrl", 0x1D},    {"rctrl", 0x11D},
        {"lalt", 0x38},   {"ralt", 0x138},  {"capslock", 0x3A}, {"scrolllock", 0x46},
    };
    HeldKey key;
    if (body.ends_with('+') || body.ends_with('-')) {
        key.action = body.back() == '+' ? HeldKey::down : HeldKey::up;
        body.remove_suffix(1);
    }
    for (const Name& n : names)
        if (body == n.name) key.code = n.code;
    return key;
}

// The keys behind "ESC [ <n> ~" and "ESC [ <letter>" / "ESC O <letter>".
int key_of_escape(std::string_view body) {
    struct Sequence {
        std::string_view text;
        int code;
    };
    static constexpr Sequence sequences[] = {
        {"[A", 0x148},  {"[B", 0x150},  {"[C", 0x14D},  {"[D", 0x14B},  {"[H", 0x147},  {"[F", 0x14F},
        {"OH", 0x147},  {"OF", 0x14F},  {"OP", 0x3B},   {"OQ", 0x3C},   {"OR", 0x3D},   {"OS", 0x3E},
        {"[1~", 0x147}, {"[2~", 0x152}, {"[3~", 0x153}, {"[4~", 0x14F}, {"[5~", 0x149}, {"[6~", 0x151},
        {"[15~", 0x3F}, {"[17~", 0x40}, {"[18~", 0x41}, {"[19~", 0x42}, {"[20~", 0x43}, {"[21~", 0x44},
        {"[23~", 0x57}, {"[24~", 0x58},
    };
    for (const Sequence& s : sequences)
        if (body == s.text) return s.code;
    return 0;
}

class TerminalHost : public Host {
  public:
    bool real_time() const override { return true; }
    void present_frame(const Frame&) override {}

    void present_text(const TextScreen& screen) override {
        if (!terminal_raw || !screen.cells) return;
        auto now = std::chrono::steady_clock::now();
        bool full = now - last_full_ >= full_redraw_every;
        if (full) last_full_ = now;
        write_all(renderer_.update(screen, full)); // an unchanged screen writes nothing
    }

    bool next_input(std::int64_t now_ns, InputEvent& event) override {
        std::lock_guard guard(lock_);
        read_keys(now_ns);
        if (queue_.empty() || queue_.front().first > now_ns) return false;
        event = queue_.front().second;
        queue_.pop_front();
        return true;
    }

    void reset_input() override {
        std::lock_guard guard(lock_);
        queue_.clear();
        pending_.clear();
    }

    // A missing audio device is no error worth a word on the text screen: setup's tests are then
    // silent, as on a PC without speakers.
    void audio_open(int rate_hz) override {
        const char* path = std::getenv("QX_AUDIO_CAPTURE");
        if (path && *path && !capture_.open(path, rate_hz))
            std::fprintf(stderr, "QX_AUDIO_CAPTURE: cannot write \"%s\"\n", path);
        std::string why;
        device_.open(rate_hz, why);
    }
    void audio_write(std::span<const std::int16_t> frames) override {
        capture_.write(frames);
        device_.write(frames);
    }
    void audio_close() override {
        capture_.close();
        device_.close();
    }

    int run(const std::function<int()>& program) override {
        enter_raw_terminal();
        struct Restore {
            ~Restore() { restore_terminal(); }
        } restore;
        return program();
    }

  private:
    void press(std::int64_t now, int code, int modifier) {
        if (modifier) queue_.push_back({now, {InputKind::key, modifier, 1, 0}});
        queue_.push_back({now, {InputKind::key, code, 1, 0}});
        queue_.push_back({now + release_after_ns, {InputKind::key, code, 0, 0}});
        if (modifier) queue_.push_back({now + release_after_ns, {InputKind::key, modifier, 0, 0}});
    }

    void read_keys(std::int64_t now) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        char bytes[64];
        while (terminal_raw && ::poll(&in, 1, 0) > 0) {
            ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (n <= 0) break;
            pending_.append(bytes, static_cast<std::size_t>(n));
        }
        decode(now);
    }

    void decode(std::int64_t now) {
        while (!pending_.empty()) {
            unsigned char first = static_cast<unsigned char>(pending_[0]);
            if (pending_.starts_with(held_key_prefix)) {
                if (!decode_held_key(now)) return;
                continue;
            }
            if (first == 0x1B) {
                std::size_t end = escape_end();
                if (end == 0) { // a lone Escape
                    press(now, 0x01, 0);
                    pending_.erase(0, 1);
                    continue;
                }
                if (int code = key_of_escape(std::string_view(pending_).substr(1, end - 1)))
                    press(now, code, 0);
                pending_.erase(0, end);
                continue;
            }
            if (Stroke s = stroke_of_char(static_cast<char>(first)); s.code)
                press(now, s.code, s.shift ? lshift : 0);
            else if (first >= 1 && first <= 26) // Ctrl and a letter
                press(now, stroke_of_char(static_cast<char>('a' + first - 1)).code, lctrl);
            pending_.erase(0, 1);
        }
    }

    // The held-key escape at the front of `pending_`; false while it is still arriving.
    bool decode_held_key(std::int64_t now) {
        constexpr std::size_t longest = 16;
        std::size_t end = pending_.find('~', held_key_prefix.size());
        if (end == std::string::npos) {
            if (pending_.size() < longest) return false;
            pending_.erase(0, held_key_prefix.size()); // not the escape after all
            return true;
        }
        HeldKey key = held_key_of_escape(
            std::string_view(pending_).substr(held_key_prefix.size(), end - held_key_prefix.size()));
        if (key.code && key.action == HeldKey::press)
            press(now, key.code, 0);
        else if (key.code)
            queue_.push_back({now, {InputKind::key, key.code, key.action == HeldKey::down ? 1 : 0, 0}});
        pending_.erase(0, end + 1);
        return true;
    }

    static constexpr std::string_view held_key_prefix = "\x1b[=";

    // The length of the escape sequence at the front of `pending_`, or 0 for Escape alone.
    std::size_t escape_end() const {
        if (pending_.size() < 2 || (pending_[1] != '[' && pending_[1] != 'O')) return 0;
        for (std::size_t i = 2; i < pending_.size(); ++i)
            if ((pending_[i] >= 'A' && pending_[i] <= 'Z') || pending_[i] == '~' ||
                (pending_[i] >= 'a' && pending_[i] <= 'z'))
                return i + 1;
        return pending_.size();
    }

    std::mutex lock_;
    std::deque<std::pair<std::int64_t, InputEvent>> queue_;
    std::string pending_;
    TextRenderer renderer_;
    WavWriter capture_;
    SdlAudio device_;
    std::chrono::steady_clock::time_point last_full_{};
};

} // namespace

std::unique_ptr<Host> make_terminal_host() {
    return std::make_unique<TerminalHost>();
}

} // namespace host
