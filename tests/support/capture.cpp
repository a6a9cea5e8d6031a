/*
 * Turns captured sound into figures a test can compare. The left channel is read from the file,
 * then either its sign changes are counted or its energy per semitone is measured, and two such
 * profiles are matched by their dot product.
 */
#include "tests/support/capture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace test_support {

std::vector<std::int16_t> read_capture_left(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left;
    // Skips the 44-byte header and takes the first two bytes, low byte first, of each 4-byte
    // stereo frame; an incomplete last frame is dropped.
    for (std::size_t at = 44; at + 3 < b.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(b[at] | b[at + 1] << 8));
    return left;
}

// Zero counts as positive, so -1, 0, 1 is one change.
int zero_crossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to && i < samples.size(); i++)
        n += (samples[i - 1] < 0) != (samples[i] < 0);
    return n;
}

std::vector<double> note_profile(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    // Blocks of 4,096 samples: about 11 Hz wide, so a slightly detuned note still counts.
    constexpr std::size_t block = 4096;
    std::vector<double> profile;
    double norm = 0;
    to = std::min(to, samples.size());
    for (int note = 36; note <= 96; note++) {
        const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        // The Goertzel filter's coefficient: the loop below measures one frequency without a full
        // transform.
        const double k = 2 * std::cos(2 * std::numbers::pi * hz / 44'100);
        double energy = 0;
        // A rest shorter than a block is left out.
        for (std::size_t at = from; at + block <= to; at += block) {
            double s1 = 0, s2 = 0;
            for (std::size_t i = at; i < at + block; i++) {
                double s0 = samples[i] + k * s1 - s2;
                s2 = s1, s1 = s0;
            }
            energy += s1 * s1 + s2 * s2 - k * s1 * s2;
        }
        profile.push_back(energy);
        norm += energy * energy;
    }
    // Silence keeps its all-zero profile, avoiding a division by zero.
    if (norm > 0)
        for (double& e : profile)
            e /= std::sqrt(norm);
    return profile;
}

double profile_match(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i++)
        dot += a[i] * b[i];
    return dot;
}

} // namespace test_support
