// A 16-bit stereo WAV file written as audio comes; the header's sizes are brought up to date on close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace host {

class WavWriter {
  public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { close(); }

    bool open(const std::string& path, int rate_hz);
    bool is_open() const { return file_ != nullptr; }
    void write(std::span<const std::int16_t> stereo_frames);
    void close();

  private:
    void write_header();

    std::FILE* file_ = nullptr;
    int rate_hz_ = 0;
    std::uint32_t data_bytes_ = 0;
};

} // namespace host
