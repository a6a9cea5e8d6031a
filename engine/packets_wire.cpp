// The datagram format (laid out in packets.h) and the host's monotonic clock.
#include "engine/packets.h"

#include <chrono>

namespace engine::net {
namespace {

// Converts a Datagram to bytes and back: magic, version and kind, then session, acknowledgement
// and sequence number, then the payload, with numbers stored lowest byte first. parse_datagram
// refuses malformed input, while make_datagram checks nothing and trusts its caller.
constexpr std::uint16_t magic = 0x4E51;
constexpr std::uint8_t format_version = 1;

// The caller must have checked that four bytes exist at this offset.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// These exact sizes let the node index hello and clock payloads without checking them again.
bool payload_fits(Kind kind, std::size_t size) {
    switch (kind) {
    case Kind::data:
        return size >= 1 && size <= MAXPACKETSIZE;
    case Kind::hello:
        return size == hello_size;
    case Kind::clock:
        return size == clock_size;
    case Kind::bye:
    case Kind::ack:
        return size == 0;
    }
    return false;
}

} // namespace

std::optional<Datagram> parse_datagram(std::span<const std::uint8_t> bytes) {
    // Must come first, because the header bytes are read by index below.
    if (bytes.size() < header_size || bytes.size() > max_datagram) return std::nullopt;
    if ((bytes[0] | bytes[1] << 8) != magic || bytes[2] != format_version) return std::nullopt;
    // Checked before the cast, and relies on data being the lowest kind and clock the highest.
    if (bytes[3] < static_cast<std::uint8_t>(Kind::data) || bytes[3] > static_cast<std::uint8_t>(Kind::clock))
        return std::nullopt;
    Datagram d;
    d.kind = static_cast<Kind>(bytes[3]);
    d.session = get32(bytes, 4);
    d.ack = get32(bytes, 8);
    d.seq = get32(bytes, 12);
    // A view, not a copy: it is valid as long as the caller's buffer.
    d.payload = bytes.subspan(header_size);
    if (!payload_fits(d.kind, d.payload.size()) ||
        ((d.kind == Kind::ack || d.kind == Kind::clock) && d.seq != 0))
        return std::nullopt;
    return d;
}

std::vector<std::uint8_t> make_datagram(const Datagram& d) {
    std::vector<std::uint8_t> out{magic & 0xFF, magic >> 8, format_version,
                                  static_cast<std::uint8_t>(d.kind)};
    out.reserve(header_size + d.payload.size());
    put32(out, d.session);
    put32(out, d.ack);
    put32(out, d.seq);
    out.insert(out.end(), d.payload.begin(), d.payload.end());
    return out;
}

// The starting point is arbitrary, so use differences; changing the wall clock doesn't affect
// them.
std::int64_t monotonic_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace engine::net
