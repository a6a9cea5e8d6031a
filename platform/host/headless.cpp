// The headless host: virtual time, no window and no audio device. Input comes from the script that
// QX_INPUT names (input_script.h); the script's screenshots go to QX_SCREENSHOT_DIR (default: the
// working directory); audio is captured to the WAV file QX_AUDIO_CAPTURE names. Each variable is read
// when it is used (a new machine, an audio open), so tests can set them between machines.
#include "platform/host/hosts.h"
#include "platform/host/input_script.h"
#include "platform/host/wav.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

constexpr std::int64_t nanos_per_ms = 1'000'000;

// A terminated run quits as a closed window does, so that the program ends cleanly: its files
// written, its output flushed, its network peers told.
volatile std::sig_atomic_t terminated = 0;
void on_terminate(int) {
    terminated = 1;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<ScriptEvent> load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("QX_INPUT: cannot read \"" + path + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return parse_input_script(text.str());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("QX_INPUT " + path + ": " + e.what());
    }
}

class HeadlessHost : public Host {
  public:
    bool real_time() const override { return false; }

    void present_frame(const Frame& frame) override {
        width_ = frame.width;
        height_ = frame.height;
        pixels_.resize(static_cast<std::size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y)
            std::copy_n(frame.pixels + static_cast<std::size_t>(y) * frame.pitch, width_,
                        pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
        palette_ = *frame.palette;
    }

    void present_text(const TextScreen&) override { width_ = 0; }

    bool next_input(std::int64_t now_ns, InputEvent& event) override {
        if (terminated == 1) {
            terminated = 2;
            event = {InputKind::quit, 0, 0, 0};
            return true;
        }
        while (next_ < script_.size() && script_[next_].time_ms * nanos_per_ms <= now_ns) {
            const ScriptEvent& e = script_[next_++];
            if (!e.screenshot) {
                event = e.input;
                return true;
            }
            screenshot(e);
        }
        return false;
    }

    void reset_input() override {
        script_.clear();
        next_ = 0;
        std::string path = environment("QX_INPUT");
        if (!path.empty()) script_ = load_script(path);
    }

    void audio_open(int rate_hz) override {
        std::string path = environment("QX_AUDIO_CAPTURE");
        if (!path.empty() && !capture_.open(path, rate_hz))
            std::fprintf(stderr, "QX_AUDIO_CAPTURE: cannot write \"%s\"\n", path.c_str());
    }
    void audio_write(std::span<const std::int16_t> frames) override { capture_.write(frames); }
    void audio_close() override { capture_.close(); }

    int run(const std::function<int()>& program) override {
        std::signal(SIGTERM, on_terminate);
        return program();
    }

  private:
    void screenshot(const ScriptEvent& e) {
        std::string dir = environment("QX_SCREENSHOT_DIR");
        std::string name = e.file.empty() ? "shot-" + std::to_string(e.time_ms) + ".png" : e.file;
        std::string path = dir.empty() ? name : dir + "/" + name;
        Frame frame{width_, height_, width_, pixels_.data(), &palette_};
        if (width_ == 0 || !save_png(path, frame))
            std::fprintf(stderr, "screenshot at %lld ms: no graphics frame, or cannot write \"%s\"\n",
                         static_cast<long long>(e.time_ms), path.c_str());
    }

    std::vector<ScriptEvent> script_;
    std::size_t next_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::array<std::uint8_t, 768> palette_{};
    WavWriter capture_;
};

} // namespace

std::unique_ptr<Host> make_headless_host() {
    return std::make_unique<HeadlessHost>();
}

} // namespace host
