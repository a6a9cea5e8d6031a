/*
 * Streams 16-bit samples into a WAV file whose length is not known beforehand. open writes a
 * header with a data size of zero to reserve its 44 bytes, write appends samples and counts their
 * bytes in data_bytes_, and close writes the header again with the final count.
 */
#include "platform/host/wav.h"

#include <array>
#include <limits>

namespace host {

namespace {

void put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = v & 0xFF;
    at[1] = (v >> 8) & 0xFF;
}

void put32(std::uint8_t* at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

} // namespace

bool WavWriter::open(const std::string& path, int rate_hz) {
    // This must come first: it finishes the previous file's header from rate_hz_ and data_bytes_,
    // which are replaced below.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    rate_hz_ = rate_hz;
    data_bytes_ = 0;
    if (file_) write_header();
    return file_ != nullptr;
}

//   0 "RIFF" size "WAVE"  12 "fmt " 16 PCM stereo rate bytes/s align bits  36 "data" size
void WavWriter::write_header() {
    std::array<std::uint8_t, 44> h{};
    auto tag = [&](int at, const char* four) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = static_cast<std::uint8_t>(four[i]);
    };
    tag(0, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 400 bytes of samples give 436.
    put32(&h[4], 36 + data_bytes_);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put32(&h[16], 16);
    put16(&h[20], 1);
    put16(&h[22], 2);
    put32(&h[24], static_cast<std::uint32_t>(rate_hz_));
    put32(&h[28], static_cast<std::uint32_t>(rate_hz_) * 4);
    put16(&h[32], 4);
    put16(&h[34], 16);
    tag(36, "data");
    put32(&h[40], data_bytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), file_);
    // Back to the end, so that the next samples follow the data instead of overwriting it.
    std::fseek(file_, 0, SEEK_END);
}

void WavWriter::write(std::span<const std::int16_t> stereo_frames) {
    if (!file_) return;
    // The span's size counts single samples, not left and right pairs. A block that would pass the
    // limit is dropped whole.
    std::uint64_t bytes = stereo_frames.size() * 2;
    if (data_bytes_ + bytes > std::numeric_limits<std::uint32_t>::max() - 64)
        return; // a WAV file cannot say more than 4 GiB
    for (std::int16_t s : stereo_frames) {
        std::uint8_t le[2];
        put16(le, static_cast<std::uint16_t>(s));
        std::fwrite(le, 1, 2, file_);
    }
    data_bytes_ += static_cast<std::uint32_t>(bytes);
}

void WavWriter::close() {
    if (!file_) return;
    write_header();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace host
