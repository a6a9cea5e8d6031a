// The machine's installed sound cards, independent of the BLASTER variable and the configuration
// file. QX_CARDS describes them (see README):
//
//   QX_CARDS="sb16"                          one card of that model at its usual settings
//   QX_CARDS="sbpro:port=240,irq=7,dma=3"    settings changed; port in hexadecimal
//   QX_CARDS="sb:dsp=1.05" / "none"          a DSP version of its own / no card at all
//
// Models: sb (DSP 1.05), sb20 (2.01), sbpro (3.02), sb16 (4.05). Keys: port, irq, dma, hdma, dsp.
// Unset, the machine has one sb16 at port 220, IRQ 5, DMA 1 and 16-bit DMA 5.
//
// Other cards: adlib (the FM chip alone at 388); pas and pas16 (the Pro AudioSpectrum and its 16-bit
// revision, with its resident driver; port 388, 384, 38C or 288, irq 7, dma 1); soundscape (gate
// array at port 330, wave irq 7, dma 1; chip = 0, 1 or 2, default 1; wave = the codec port of chip 0,
// default 534); sndsrc (the Sound Source on the printer port 378, or port=3BC / 278). Every machine
// also has its PC speaker.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {
class Machine;
}

namespace devices {

enum class CardKind { sound_blaster, adlib, pro_audio_spectrum, soundscape, sound_source };

struct CardDescription {
    CardKind kind = CardKind::sound_blaster;
    int dsp_version = 0x405; // major x 256 + minor
    int port = 0x220;
    int irq = 5;
    int dma8 = 1;
    int dma16 = 5;
    int chip = 1;            // the SoundScape's gate-array type
    int wave_port = 0x534;   // the SoundScape's codec on gate-array type 0
    bool sixteen_bit = true; // the Pro AudioSpectrum's board revision
};

// The cards a description names; entries it cannot read are left out.
std::vector<CardDescription> parse_cards(std::string_view text);
std::vector<CardDescription> installed_cards();
std::optional<CardDescription> installed_card(CardKind kind);

// Makes the devices of the installed cards (at power-on).
void install_cards(pc::Machine& m);

} // namespace devices
