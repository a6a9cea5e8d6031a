// The UltraSound toolkit: card start-up from the ULTRASND variable ("port,dma1,dma2,irq1,irq2", port in
// hexadecimal), card memory (QX_GUS_MEMORY kilobytes, default 1024), streamed digital voices fed
// through a callback, ".pat" patches and a MIDI synthesizer (played on the General MIDI synthesizer).
// Voices mix into the machine's audio output as the clock passes; the callback runs at interrupt time,
// never while the program has interrupts off. The "none" twin (QX_GUS=none, or
// kits::UltraSound::record_only()) keeps a line per MIDI call instead of playing it.
//
// Patch file: 129-byte header starting "GF1PATCH"; byte 84 is the General MIDI program the patch
// stands for (128 + key for a drum), bytes 85-86 the wave count; the waves follow (73 bytes of table
// each in the caller's memory).
#pragma once

#include "platform/devices/gm_synth.h"
#include "platform/pc/machine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ULTRA_CFG {
    std::uint16_t version;
    std::uint16_t base_port;
    std::uint16_t dram_dma_chan;
    std::uint16_t adc_dma_chan;
    std::uint16_t gf1_irq_num;
    std::uint16_t midi_irq_num;
};

struct GF1_DMA_BUFF {
    std::uint32_t vptr; // linear address of the transfer buffer
    std::uint32_t paddr;
};

struct PATCHHEADER {
    std::uint8_t header[129];
};

struct PATCH {
    std::int32_t nlayers; // 0 when unloaded
    std::uint32_t card_memory;
    std::uint32_t card_bytes;
    std::int32_t program;
};

using GF1_DigitalCallback = int (*)(int reason, int voice, unsigned char** buffer, std::uint32_t* length);

constexpr int GF1_NumDigitalVoices = 32;

int GetUltraCfg(ULTRA_CFG* config);
int gf1_load_os(ULTRA_CFG* config);
void gf1_unload_os();
const char* gf1_error_str(int error);
std::uint32_t gf1_mem_avail(int bank);
std::uint32_t gf1_malloc(std::uint32_t bytes);
void gf1_free(std::uint32_t address);
int gf1_play_digital(int priority, unsigned char* buffer, std::uint32_t length, std::uint32_t gf1_address,
                     int volume, int pan, int rate, int format, GF1_DMA_BUFF* dma,
                     GF1_DigitalCallback callback);
void gf1_stop_digital(int voice);
void gf1_dig_set_vol(int voice, int volume);
int gf1_get_patch_info(const char* file, PATCHHEADER* header);
int gf1_load_patch(const char* file, PATCHHEADER* header, PATCH* patch, GF1_DMA_BUFF* dma, int size,
                   unsigned char* wave_table, int flags);
void gf1_unload_patch(PATCH* patch);
void gf1_midi_synth_volume(int synth, int volume);
void gf1_midi_note_on(PATCH* patch, int priority, int note, int velocity, int channel);
void gf1_midi_note_off(int note, int channel);
void gf1_midi_change_program(PATCH* patch, int channel);
void gf1_midi_pitch_bend(int channel, int lsb, int msb);
void gf1_midi_parameter(int channel, int control, int value);

namespace kits {

class UltraSound : public pc::Device {
  public:
    explicit UltraSound(pc::Machine& m);
    ~UltraSound() override;

    void record_only() { recording_ = true; }
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    // Toolkit state, for its own calls.
    struct DigitalVoice {
        bool playing = false;
        const std::uint8_t* buffer = nullptr;
        std::uint32_t length = 0;
        std::uint32_t position = 0; // 16.16 bytes into the buffer
        int volume = 0;
        int pan = 7;
        int rate = 11025;
        int format = 0;
        GF1_DigitalCallback callback = nullptr;
    };
    bool started = false;
    std::uint32_t memory_size = 0;
    std::map<std::uint32_t, std::uint32_t> blocks; // card address -> bytes
    DigitalVoice voices[GF1_NumDigitalVoices];
    int programs[16] = {};

    void record(std::string line);
    bool recording() const { return recording_; }
    devices::GmSynth& synth() { return synth_; }
    void start_output();
    void finish(int voice);

  private:
    void tick();
    void mix(std::int64_t frames);
    bool next_buffer(int voice);

    pc::Machine& machine_;
    devices::GmSynth synth_;
    bool recording_ = false;
    std::vector<std::string> calls_;
    int stream_ = -1;
    bool ticking_ = false;
    pc::EventId tick_event_ = 0;
    pc::Nanos started_at_ = 0;
    std::int64_t frames_done_ = 0;
};

} // namespace kits
