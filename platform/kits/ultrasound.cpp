/*
 * Plays digital voices and MIDI calls in software, all on one UltraSound device that the free
 * functions fetch through card(). gf1_load_os must come first: until it sets started, voices and
 * card memory are refused and MIDI is not played. While a voice plays, tick() keeps itself
 * scheduled on the machine's clock; it works out the frames due, and mix() sums the voices, asks
 * their callbacks for more data and pushes the result to the audio stream. Patches only reserve
 * card memory and name a program; notes go to the synthesizer.
 */
#include "platform/kits/ultrasound.h"

#include "platform/dos/files.h"
#include "platform/pc/audio_out.h"
#include "platform/pc/interrupts.h"
#include "platform/kits/call_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr pc::Nanos tick_period = 5'000'000;
constexpr pc::Nanos retry_period = 100'000; // interrupts were off: the card asks again shortly
constexpr int output_hz = 44'100;
constexpr std::uint32_t block_align = 32;

enum ToolkitErrors {
    OK = 0,
    NO_CONFIG = 1,
    CARD_NOT_FOUND = 2,
    NO_CARD_MEMORY = 3,
    BAD_PATCH = 4,
    NO_FILE = 5
};

kits::UltraSound& card() {
    return pc::machine().device<kits::UltraSound>();
}

// Records a MIDI call in the twin; true when the synthesizer should play it.
bool play(const char* name, std::initializer_list<int> args) {
    // Recording works even before gf1_load_os. A recorded call returns false, so the caller also
    // skips its own state changes, such as those to programs[].
    kits::UltraSound& k = card();
    if (!k.recording()) return k.started;
    k.record(kits::call_line(name, args));
    return false;
}

std::uint32_t card_memory_size() {
    // Unset or empty gives 1024 KB, and the clamp caps the card at 16 MB. A word that is not a
    // number gives 0, a card without memory.
    const char* kb = std::getenv("QX_GUS_MEMORY");
    long size = kb && *kb ? std::strtol(kb, nullptr, 10) : 1024;
    return static_cast<std::uint32_t>(size < 0 ? 0 : size > 16384 ? 16384 : size) * 1024;
}

// All or nothing: a missing, empty or short-read file, or one of 16 MB or more, comes back empty,
// which gf1_get_patch_info reports as NO_FILE.
std::vector<std::uint8_t> read_file(const char* name) {
    std::vector<std::uint8_t> bytes;
    int handle = dos::open(name, 0);
    if (handle < 0) return bytes;
    long length = dos::filelength(handle);
    if (length > 0 && length < (16 << 20)) {
        bytes.resize(static_cast<std::size_t>(length));
        if (dos::read(handle, bytes.data(), bytes.size()) != length) bytes.clear();
    }
    dos::close(handle);
    return bytes;
}

int wave_count(const PATCHHEADER& h) {
    return h.header[85] | h.header[86] << 8;
}

} // namespace

namespace kits {

UltraSound::UltraSound(pc::Machine& m) : machine_(m), synth_(m) {
    const char* mode = std::getenv("QX_GUS");
    recording_ = mode && std::strcmp(mode, "none") == 0;
}

UltraSound::~UltraSound() {
    // The pending event holds this pointer, so it must be cancelled before the device goes.
    machine_.clock().cancel(tick_event_);
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

void UltraSound::record(std::string line) {
    calls_.push_back(std::move(line));
}

void UltraSound::start_output() {
    if (ticking_) return;
    if (stream_ < 0) stream_ = machine_.device<pc::AudioOut>().open_stream(output_hz);
    ticking_ = true;
    // The start time and the frame count begin again together, since tick() derives the frames due
    // from both. A stream opened earlier is used again.
    started_at_ = machine_.clock().now();
    frames_done_ = 0;
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

void UltraSound::finish(int voice) {
    DigitalVoice& v = voices[voice];
    // A voice that is not playing is left alone, and playing is cleared before the call, so each
    // start gets at most one callback with reason 0.
    if (!v.playing) return;
    v.playing = false;
    if (v.callback) v.callback(0, voice, nullptr, nullptr);
}

// Asks the voice's callback for more; false when the voice has finished.
bool UltraSound::next_buffer(int voice) {
    DigitalVoice& v = voices[voice];
    unsigned char* buffer = nullptr;
    std::uint32_t length = 0;
    if (!v.callback || v.callback(1, voice, &buffer, &length) == 0 || !buffer || length == 0) {
        finish(voice);
        return false;
    }
    v.buffer = buffer;
    v.length = length;
    v.position &= 0xFFFF;
    return true;
}

void UltraSound::mix(std::int64_t frames) {
    std::vector<std::int32_t> sum(static_cast<std::size_t>(frames) * 2, 0);
    for (int n = 0; n < GF1_NumDigitalVoices; n++) {
        DigitalVoice& v = voices[n];
        bool eight_bit = v.format & 4;
        int channels = v.format & 8 ? 2 : 1;
        std::uint32_t frame_bytes = static_cast<std::uint32_t>((eight_bit ? 1 : 2) * channels);
        // The position counts frames in 16.16 fixed point. At 11025 Hz the step is 11025 * 65536 /
        // 44100 = 16384, a quarter frame, so each source frame is used four times.
        std::uint32_t step =
            static_cast<std::uint32_t>((static_cast<std::int64_t>(v.rate) << 16) / output_hz);
        for (std::int64_t f = 0; f < frames && v.playing; f++) {
            // A loop, because a new buffer may itself be too short for one whole frame.
            while ((v.position >> 16) * frame_bytes + frame_bytes > v.length)
                if (!next_buffer(n)) break;
            if (!v.playing) break;
            const std::uint8_t* at = v.buffer + (v.position >> 16) * frame_bytes;
            int sample = eight_bit ? (at[0] - 128) << 8 : static_cast<std::int16_t>(at[0] | at[1] << 8);
            int gain = v.volume * 16 / 4095; // 0..16
            // Pan 0 is all left and 15 all right; pan 7 gives 8/15 left and 7/15 right. The
            // divisor 15 * 16 takes out both scales, so full volume leaves the sample unchanged.
            int left = sample * gain * (15 - v.pan) / (15 * 16);
            int right = sample * gain * v.pan / (15 * 16);
            sum[static_cast<std::size_t>(f) * 2] += left;
            sum[static_cast<std::size_t>(f) * 2 + 1] += right;
            v.position += step;
        }
    }
    std::vector<std::int16_t> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); i++)
        out[i] = static_cast<std::int16_t>(sum[i] > 32767 ? 32767 : sum[i] < -32768 ? -32768 : sum[i]);
    machine_.device<pc::AudioOut>().push(stream_, out);
}

void UltraSound::tick() {
    // Waiting loses no sound: the frames due come from the time passed, so the next successful
    // tick makes up for the delay.
    if (!pc::interrupts_enabled() || pc::in_interrupt_handler()) {
        tick_event_ = machine_.clock().after(retry_period, [this] { tick(); });
        return;
    }
    pc::Nanos now = machine_.clock().now();
    // Measured from the start, not from the last tick, so rounding does not add up: 5 ms is 220.5
    // frames, giving 220 at the first tick and 221 at the second.
    std::int64_t due = (now - started_at_) * output_hz / pc::nanos_per_second - frames_done_;
    if (due > 0) {
        bool enabled = pc::save_and_disable_interrupts();
        mix(due);
        pc::restore_interrupts(enabled);
        frames_done_ += due;
    }
    bool any = false;
    for (const DigitalVoice& v : voices)
        any = any || v.playing;
    if (!any) {
        ticking_ = false;
        return;
    }
    tick_event_ = machine_.clock().after(tick_period, [this] { tick(); });
}

} // namespace kits

// All five numbers are needed, or config stays as it was. "220,1,1,11,5" gives base_port 0x220;
// version is carried over from the caller.
int GetUltraCfg(ULTRA_CFG* config) {
    const char* text = std::getenv("ULTRASND");
    unsigned port = 0, dma1 = 0, dma2 = 0, irq1 = 0, irq2 = 0;
    if (!config || !text || std::sscanf(text, "%x,%u,%u,%u,%u", &port, &dma1, &dma2, &irq1, &irq2) != 5)
        return 0;
    *config = ULTRA_CFG{config->version,
                        static_cast<std::uint16_t>(port),
                        static_cast<std::uint16_t>(dma1),
                        static_cast<std::uint16_t>(dma2),
                        static_cast<std::uint16_t>(irq1),
                        static_cast<std::uint16_t>(irq2)};
    return 1;
}

// Loading again reads the memory size afresh and forgets the card's blocks, so addresses given out
// before are no longer reserved.
int gf1_load_os(ULTRA_CFG* config) {
    if (!config) return NO_CONFIG;
    if (config->base_port < 0x210 || config->base_port > 0x260) return CARD_NOT_FOUND;
    kits::UltraSound& k = card();
    k.started = true;
    k.memory_size = card_memory_size();
    k.blocks.clear();
    return OK;
}

void gf1_unload_os() {
    kits::UltraSound& k = card();
    for (int v = 0; v < GF1_NumDigitalVoices; v++)
        k.finish(v);
    k.started = false;
}

const char* gf1_error_str(int error) {
    switch (error) {
    case OK:
        return "No error.";
    case NO_CONFIG:
        return "No card settings.";
    case CARD_NOT_FOUND:
        return "Card not found.";
    case NO_CARD_MEMORY:
        return "Out of card memory.";
    case BAD_PATCH:
        return "Not a patch file.";
    case NO_FILE:
        return "Patch file not found.";
    default:
        return "Unknown error.";
    }
}

// The sum of all gaps, so gf1_malloc may still refuse this many bytes when they are not in one
// piece.
std::uint32_t gf1_mem_avail(int) {
    kits::UltraSound& k = card();
    std::uint32_t used = 0;
    for (const auto& [address, bytes] : k.blocks)
        used += bytes;
    return k.memory_size > used ? k.memory_size - used : 0;
}

// First fit from address 32 up (0 means no memory).
std::uint32_t gf1_malloc(std::uint32_t bytes) {
    kits::UltraSound& k = card();
    // Checking against memory_size first also keeps the rounding below from overflowing. A request
    // of 100 bytes takes 128, so on an empty card it gets address 32 and the next one 160.
    if (!k.started || bytes == 0 || bytes > k.memory_size) return 0;
    bytes = (bytes + block_align - 1) / block_align * block_align;
    std::uint32_t at = block_align;
    for (const auto& [address, size] : k.blocks) {
        if (address - at >= bytes) break;
        at = address + size;
    }
    // The added block_align makes up for starting at 32, so the full memory size can be given out.
    if (at + bytes > k.memory_size + block_align) return 0;
    k.blocks[at] = bytes;
    return at;
}

void gf1_free(std::uint32_t address) {
    card().blocks.erase(address);
}

// The buffer is not copied: it must stay valid until the callback supplies another or is called
// with reason 0. Without a callback the voice plays the buffer once.
int gf1_play_digital(int, unsigned char* buffer, std::uint32_t length, std::uint32_t, int volume, int pan,
                     int rate, int format, GF1_DMA_BUFF*, GF1_DigitalCallback callback) {
    kits::UltraSound& k = card();
    if (!k.started) return -1;
    for (int n = 0; n < GF1_NumDigitalVoices; n++) {
        kits::UltraSound::DigitalVoice& v = k.voices[n];
        if (v.playing) continue;
        v = kits::UltraSound::DigitalVoice{true,     buffer, length, 0,       volume & 0xFFF,
                                           pan & 15, rate,   format, callback};
        k.start_output();
        return n;
    }
    return -1;
}

void gf1_stop_digital(int voice) {
    if (voice >= 0 && voice < GF1_NumDigitalVoices) card().finish(voice);
}

void gf1_dig_set_vol(int voice, int volume) {
    if (voice >= 0 && voice < GF1_NumDigitalVoices) card().voices[voice].volume = volume & 0xFFF;
}

int gf1_get_patch_info(const char* file, PATCHHEADER* header) {
    std::vector<std::uint8_t> bytes = read_file(file);
    if (bytes.empty()) return NO_FILE;
    if (bytes.size() < sizeof header->header || std::memcmp(bytes.data(), "GF1PATCH", 8) != 0)
        return BAD_PATCH;
    std::memcpy(header->header, bytes.data(), sizeof header->header);
    return OK;
}

int gf1_load_patch(const char* file, PATCHHEADER* header, PATCH* patch, GF1_DMA_BUFF*, int,
                   unsigned char* wave_table, int) {
    PATCHHEADER check{};
    if (int error = gf1_get_patch_info(file, &check)) return error;
    std::uint32_t bytes = static_cast<std::uint32_t>(read_file(file).size() - sizeof check.header);
    // A file with nothing after its header still takes one block, since gf1_malloc gives 0 for 0
    // bytes.
    std::uint32_t address = gf1_malloc(bytes < block_align ? block_align : bytes);
    if (address == 0) return NO_CARD_MEMORY;
    // The wave count comes from the caller's header, not from check, so gf1_get_patch_info must
    // have filled it first. wave_table needs 73 bytes for each wave.
    std::memset(wave_table, 0, static_cast<std::size_t>(wave_count(*header)) * 73);
    *patch = PATCH{1, address, bytes, header->header[84]};
    return OK;
}

// Clearing nlayers makes a second unload do nothing, and MIDI calls then see the patch as program
// -1.
void gf1_unload_patch(PATCH* patch) {
    if (patch->nlayers) gf1_free(patch->card_memory);
    patch->nlayers = 0;
}

void gf1_midi_synth_volume(int, int volume) {
    // Scales 0..127 to a gain of 0..20; 64 gives 10.
    if (play("SYNTHVOLUME", {volume})) card().synth().master_gain(20 * volume / 127);
}

void gf1_midi_note_on(PATCH* patch, int, int note, int velocity, int channel) {
    int program = patch && patch->nlayers ? patch->program : -1;
    if (!play("NOTEON", {program, note, velocity, channel})) return;
    kits::UltraSound& k = card();
    // A drum patch sounds on channel 9 whatever channel was given. Other notes use the program
    // last set for the channel, not the patch's own, and are dropped when it is -1.
    if (program >= 128)
        k.synth().note_on(9, note, velocity);
    else if (k.programs[channel & 15] >= 0)
        k.synth().note_on(channel, note, velocity);
}

void gf1_midi_note_off(int note, int channel) {
    if (play("NOTEOFF", {note, channel})) card().synth().note_off(channel, note);
}

void gf1_midi_change_program(PATCH* patch, int channel) {
    int program = patch && patch->nlayers ? patch->program : -1;
    if (!play("PROGRAM", {program, channel})) return;
    card().programs[channel & 15] = program; // no patch: the channel is silent
    // A drum program, 128 or more, is remembered for the channel but not sent to the synthesizer.
    if (program >= 0 && program < 128) card().synth().program(channel, program);
}

void gf1_midi_pitch_bend(int channel, int lsb, int msb) {
    if (play("PITCHBEND", {channel, lsb, msb})) card().synth().pitch_bend(channel, lsb, msb);
}

void gf1_midi_parameter(int channel, int control, int value) {
    if (play("PARAMETER", {channel, control, value})) card().synth().control(channel, control, value);
}
