// The host's audio device through SDL's audio subsystem alone (no window): the window host and the
// terminal host both play the machine's output on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host {

class SdlAudio {
  public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() { close(); }

    // Opens the default device for 16-bit stereo at `rate_hz`; false, with `why` set, when there is none.
    bool open(int rate_hz, std::string& why);
    bool is_open() const { return device_ != 0; }
    void write(std::span<const std::int16_t> stereo_frames);
    void close();

  private:
    std::uint32_t device_ = 0;
    int rate_hz_ = 0;
};

} // namespace host
