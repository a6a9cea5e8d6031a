#include "tests/support/capture.h"

#include <fstream>
#include <iterator>

namespace test_support {

std::vector<std::int16_t> read_capture_left(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left;
    for (std::size_t at = 44; at + 3 < b.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(b[at] | b[at + 1] << 8));
    return left;
}

int zero_crossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to && i < samples.size(); i++)
        n += (samples[i - 1] < 0) != (samples[i] < 0);
    return n;
}

} // namespace test_support
