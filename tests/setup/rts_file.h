// Test helper: a remote-ridicule file made of the given lumps, directory at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace setup_test {

// Builds an IWAD image in memory: a 12-byte header, the lump bytes, then a 16-byte directory
// record for each lump. Put32 stores little-endian numbers over bytes that must already be there.
inline void Put32(std::string& s, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string MakeRts(const std::vector<std::string>& lumps) {
    std::string file(12, '\0');
    std::memcpy(file.data(), "IWAD", 4);
    std::vector<std::pair<std::int32_t, std::int32_t>> where;
    for (const std::string& l : lumps) {
        where.emplace_back(static_cast<std::int32_t>(file.size()), static_cast<std::int32_t>(l.size()));
        file += l;
    }
    Put32(file, 4, static_cast<std::int32_t>(lumps.size()));
    // With all lumps appended, the size is the directory's offset: lumps of 3 and 5 bytes give 20.
    Put32(file, 8, static_cast<std::int32_t>(file.size()));
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        std::string record(16, '\0');
        Put32(record, 0, where[i].first);
        Put32(record, 4, where[i].second);
        // Lumps are named A, B, C by position.
        record[8] = static_cast<char>('A' + i);
        file += record;
    }
    return file;
}

} // namespace setup_test
