/*
 * Gathers the starting inputs for the fuzz targets and returns them as named files held in memory.
 * Some are picked out of the sample data by suffix, by name or by position; the rest are built
 * here, byte by byte or through the encoders for groups, tiles, datagrams, sounds and animations.
 * fuzz_seeds at the end calls the helpers and pairs each result with a target name. The helpers
 * share no state beyond the sample data, which they only read.
 */
#include "tools/lib/fuzz_seeds.h"

#include "engine/engine.h"
#include "engine/packets.h"
#include "game/frame/net.h"
#include "tools/lib/anm.h"
#include "tools/lib/palette.h"
#include "tools/lib/sounds_gen.h"

#include <set>
#include <string_view>

namespace sample {
namespace {

// The files of the main group whose names end so, each content once (several levels share a map).
Files with_suffix(const SampleData& data, std::string_view suffix, std::size_t most) {
    Files out;
    std::set<Bytes> seen;
    // The insert comes last in the condition, so only files that pass the limit and the suffix
    // enter the set. Of several files with equal bytes, the first in group order lends its name.
    for (const File& f : data.main_group)
        if (out.size() < most && f.name.ends_with(suffix) && seen.insert(f.bytes).second) out.push_back(f);
    return out;
}

// The reference points into data, so it lives no longer than data does. An unknown name yields the
// folder's first file, which means the folder must not be empty.
const File& folder_file(const SampleData& data, std::string_view name) {
    for (const File& f : data.folder)
        if (f.name == name) return f;
    return data.folder.front();
}

// The ANM player's seed: bands of the palette's ramps moving down the picture.
Bytes animation() {
    std::vector<Bytes> frames;
    for (int f = 0; f < 4; ++f) {
        // A band is 16 rows high and each frame shifts the pattern by 8 rows. Row 40 of frame 1
        // gives (40 + 8) / 16 = 3, so colour 3 * 32 + 4 = 100; after eight bands the modulo starts
        // again at 4.
        Bytes picture(anm_width * anm_height);
        for (std::size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<std::uint8_t>(((i / anm_width + f * 8) / 16) * 32 % 256 + 4);
        frames.push_back(picture);
    }
    Bytes palette; // the file holds 8 bits a component
    // The shift turns 63 into 252. The cast keeps the low 8 bits, so a component above 63 would
    // lose its top bits.
    for (std::uint8_t v : sample_palette())
        palette.push_back(static_cast<std::uint8_t>(v << 2));
    return encode_anm(palette, frames, 10);
}

// An 8-bit mono PCM image of the samples at the sample rate.
Bytes make_wav(const Bytes& samples) {
    Bytes b;
    put_text(b, "RIFF");
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header make 36, so 2000 samples give 2036.
    put32(b, static_cast<std::uint32_t>(36 + samples.size()));
    put_text(b, "WAVEfmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, sound_rate);
    put32(b, sound_rate); // bytes a second
    put16(b, 1);          // block
    put16(b, 8);          // bits
    put_text(b, "data");
    put32(b, static_cast<std::uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

Files audio_images() {
    Bytes shot = synth_sound("seed", false);
    Bytes hum = synth_sound("seed loop", true);
    // Taking the minimum lets resize only cut: a sound of 1500 samples stays at 1500 instead of
    // being padded with zeros.
    shot.resize(std::min<std::size_t>(shot.size(), 2000));
    hum.resize(std::min<std::size_t>(hum.size(), 2000));
    return {
        {"shot.voc", make_voc(shot, false)}, {"hum.voc", make_voc(hum, true)}, {"shot.wav", make_wav(shot)}};
}

// Note on, note off, controller and pitch-bend commands of four bytes, over a bank made of them.
Files timbre_commands() {
    Bytes b;
    Random r(7);
    for (int i = 0; i < 96; ++i) {
        put8(b, static_cast<std::uint32_t>(r.range(16)));
        put8(b, static_cast<std::uint32_t>(36 + r.range(48)));
        put8(b, static_cast<std::uint32_t>(r.range(128)));
        // The last byte cycles through 0 to 3, so the 96 commands hold 24 of each kind.
        put8(b, static_cast<std::uint32_t>(i % 4));
    }
    return {{"notes.bin", b}};
}

Files sndscape_ini() {
    return {{"sndscape.ini", text_bytes("[SndScape]\nProduct=SoundFX Sound Card\nPort=330\nWavePort=34C\n"
                                        "DMA=1\nIRQ=9\nSBIRQ=5\nSBEnable=true\n")}};
}

Files small_group(const SampleData& data) {
    // The entry "A" takes its bytes from demotxt.run, or from the folder's first file if that is
    // absent; the group's text files follow under their own names.
    std::vector<engine::GroupFile> g = {{"A", folder_file(data, "demotxt.run").bytes}};
    for (const File& f : data.main_group)
        if (f.name.ends_with(".txt")) g.push_back({f.name, f.bytes});
    return {{"small.grp", engine::encode_group(g)}};
}

Files small_art() {
    std::vector<engine::ArtTile> tiles(4);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // The sides are 2, 4, 8 and 16, so each tile has a different size. In the largest the
        // pixel formula passes 255 and the cast wraps it.
        auto side = static_cast<std::int16_t>(2 << i);
        tiles[i].xsiz = tiles[i].ysiz = side;
        tiles[i].picanm = static_cast<std::int32_t>(i);
        for (int p = 0; p < side * side; ++p)
            tiles[i].pixels.push_back(static_cast<std::uint8_t>(p * 3 + i));
    }
    return {{"small.art", engine::encode_art(0, tiles)}};
}

Files datagrams() {
    namespace net = engine::net;
    const std::uint8_t game_packet[] = {NET_MSG_TEXT, 'h', 'i', 0};
    const std::uint8_t hello[] = {3, 1, 0x78, 0x56, 0x34, 0x12};
    // The payload is only a view of the arrays above, which outlive these calls; {} passes an
    // empty one for the kinds sent without a payload.
    auto one = [](net::Kind kind, std::uint32_t seq, std::span<const std::uint8_t> payload) {
        return net::make_datagram({kind, 0x51, 1, seq, payload});
    };
    return {{"data", one(net::Kind::data, 1, game_packet)},
            {"hello", one(net::Kind::hello, 1, hello)},
            {"ack", one(net::Kind::ack, 0, {})},
            {"bye", one(net::Kind::bye, 2, {})}};
}

// Packets as the game fuzzer splits its input: a sender byte, a length byte, the packet.
Files game_packets() {
    Bytes b;
    auto packet = [&b](std::uint8_t from, std::initializer_list<std::uint8_t> bytes) {
        put8(b, from);
        // The length is taken from the list, so it matches the bytes that follow: the "gg" text
        // packet is written as 0, 5 and then its five bytes. One byte holds it, which limits a
        // packet to 255.
        put8(b, static_cast<std::uint32_t>(bytes.size()));
        b.insert(b.end(), bytes);
    };
    packet(0, {NET_MSG_INPUT_MASTER, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    packet(2, {NET_MSG_INPUT, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    packet(0, {NET_MSG_TEXT, 2, 'g', 'g', 0});
    packet(2, {NET_MSG_KEEPALIVE});
    packet(0, {NET_MSG_RENAME, 'A', 'b', 'c', 0});
    return {{"packets.bin", b}};
}

Files config_text() {
    // The lines mix quoted strings, decimal and hexadecimal numbers, and keys with two values, one
    // of them empty.
    return {{"qx.cfg", text_bytes(";Written by the setup program\r\n"
                                  "[Setup]\r\n"
                                  "SetupVersion = \"1.3D\"\r\n"
                                  "[Screen Setup]\r\n"
                                  "ScreenMode = 1\r\n"
                                  "ScreenWidth = 320\r\n"
                                  "[Sound Setup]\r\n"
                                  "FXDevice = 6\r\n"
                                  "MusicDevice = 6\r\n"
                                  "BlasterAddress = 0x220\r\n"
                                  "NumVoices = 8\r\n"
                                  "[KeyDefinitions]\r\n"
                                  "Move_Forward = \"Up\" \"Kpad8\"\r\n"
                                  "Fire = \"LCtrl\" \"\"\r\n"
                                  "[Comm Setup]\r\n"
                                  "PlayerName = \"Someone\"\r\n"
                                  "RTSName = \"QX.RTS\"\r\n")}};
}

} // namespace

std::vector<FuzzSeeds> fuzz_seeds(const SampleData& data) {
    Files rts = {folder_file(data, "QX.RTS")};
    // The minimum keeps the end iterator inside the group: with one song that song is taken, with
    // none the list is empty.
    Files songs(data.music_group.begin(),
                data.music_group.begin() + std::min<std::size_t>(2, data.music_group.size()));
    // Some inputs serve two targets, such as the maps for engine_map and game_level, so changing a
    // helper can alter the seeds of both.
    return {
        {"audio_images", audio_images()},
        {"audio_midi", songs},
        {"audio_sndscape_ini", sndscape_ini()},
        {"audio_timbre", timbre_commands()},
        {"engine_group", small_group(data)},
        {"engine_map", with_suffix(data, ".map", 99)},
        {"engine_packet", datagrams()},
        {"engine_tiles", small_art()},
        {"game_demo", with_suffix(data, ".dmo", 99)},
        {"game_level", with_suffix(data, ".map", 99)},
        {"game_packet", game_packets()},
        {"game_rts", rts},
        {"scriplib", config_text()},
        {"setup_config", config_text()},
        {"setup_rts", rts},
        {"utility_anim", {{"bands.anm", animation()}}},
    };
}

} // namespace sample
