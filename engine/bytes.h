// Little-endian reading and writing of the engine's file records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Converts integers to and from little-endian bytes, independent of the machine's byte order and
// of struct padding. ByteReader keeps a position and a failure flag that stays set, so callers can
// make many reads and test ok() once. ByteWriter appends to out. Both have a matching field(), so
// one field-visiting template can serve either.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Reads an integer of its own width; a read past the end yields 0 and fails the reader.
    template <class T> T get() {
        static_assert(std::is_integral_v<T>);
        if (!need(sizeof(T))) return 0;
        std::make_unsigned_t<T> v = 0;
        // Bytes 34 12 (hex) give 0x1234; FF FF read as int16 gives -1 through the final cast.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<decltype(v)>(v | static_cast<decltype(v)>(bytes_[pos_ + i]) << (8 * i));
        pos_ += sizeof(T);
        return static_cast<T>(v);
    }
    template <class T> void field(T& value) { value = get<T>(); }
    // All or nothing: on failure neither the target nor the position changes.
    bool bytes(void* into, std::size_t n) {
        if (!need(n)) return false;
        std::memcpy(into, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // A mismatch fails the reader too, so later reads yield 0.
    bool magic(std::string_view m) {
        if (!need(m.size()) || std::memcmp(bytes_.data() + pos_, m.data(), m.size()) != 0) return ok_ = false;
        pos_ += m.size();
        return true;
    }
    bool ok() const { return ok_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

  private:
    // Compares with what remains, since pos_ + n could wrap for a huge n; pos_ never passes the
    // end.
    bool need(std::size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) return ok_ = false;
        return true;
    }
    // Not owned: the caller's buffer must outlive the reader.
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    template <class T> void put(T value) {
        static_assert(std::is_integral_v<T>);
        // Negative values go out as two's complement: int16 -2 becomes FE FF.
        auto v = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    template <class T> void field(T& value) { put(value); }
    void bytes(const void* from, std::size_t n) {
        auto p = static_cast<const std::uint8_t*>(from);
        out.insert(out.end(), p, p + n);
    }
    void magic(std::string_view m) { bytes(m.data(), m.size()); }
    std::vector<std::uint8_t> out;
};

// Whole files through the engine's file layer (disk, then groups); false when missing.
bool read_whole_file(const char* name, std::vector<std::uint8_t>& out);

} // namespace engine
