/*
 * Reads the list of installed sound cards from the environment and adds the matching devices to
 * the machine. Entries are separated by semicolons; each is a model name, then optionally a colon
 * and key=value pairs that override the model's settings. The list is parsed afresh at each query,
 * so nothing is cached between calls.
 */
#include "platform/devices/machine_cards.h"

#include "platform/devices/opl.h"
#include "platform/devices/pas.h"
#include "platform/devices/pc_speaker.h"
#include "platform/devices/sound_blaster.h"
#include "platform/devices/sound_source.h"
#include "platform/devices/soundscape.h"
#include "platform/pc/machine.h"

#include <cstdlib>

namespace devices {

namespace {

// A model's settings before an entry overrides them. The DSP version has its major number in the
// high byte; -1 fills an interrupt or DMA channel the model doesn't have.
struct Model {
    std::string_view name;
    CardKind kind;
    int dsp_version;
    int port;
    int irq;
    int dma8;
    bool sixteen_bit;
};

constexpr Model models[] = {
    {"sb", CardKind::sound_blaster, 0x105, 0x220, 5, 1, false},
    {"sb20", CardKind::sound_blaster, 0x201, 0x220, 5, 1, false},
    {"sbpro", CardKind::sound_blaster, 0x302, 0x220, 5, 1, false},
    {"sb16", CardKind::sound_blaster, 0x405, 0x220, 5, 1, true},
    {"adlib", CardKind::adlib, 0, 0x388, -1, -1, false},
    {"pas", CardKind::pro_audio_spectrum, 0, 0x388, 7, 1, false},
    {"pas16", CardKind::pro_audio_spectrum, 0, 0x388, 7, 1, true},
    {"soundscape", CardKind::soundscape, 0, 0x330, 7, 1, true},
    {"sndsrc", CardKind::sound_source, 0, 0x378, -1, -1, false},
};

std::optional<int> number(std::string_view text, int base) {
    if (text.empty()) return std::nullopt;
    // strtol needs a terminated string, which a view into the middle of the list is not.
    std::string s(text);
    char* end = nullptr;
    long value = std::strtol(s.c_str(), &end, base);
    // The whole text must be a number from 0 to 0xFFFF: "220" in base 16 gives 0x220, while "5x"
    // is refused for what follows the digit.
    if (*end || value < 0 || value > 0xFFFF) return std::nullopt;
    return static_cast<int>(value);
}

// "4.05" to 0x405.
std::optional<int> version(std::string_view text) {
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto major = number(text.substr(0, dot), 10);
    auto minor = number(text.substr(dot + 1), 10);
    if (!major || !minor || *major > 255 || *minor > 255) return std::nullopt;
    // Both parts are read as decimal numbers, so "4.5" and "4.05" both give 0x405.
    return *major << 8 | *minor;
}

bool apply(CardDescription& card, std::string_view key, std::string_view value) {
    // Ports are read as hexadecimal and the DSP version in its dotted form; other values are
    // decimal.
    std::optional<int> v = key == "port" || key == "wave" ? number(value, 16)
                           : key == "dsp"                 ? version(value)
                                                          : number(value, 10);
    if (!v) return false;
    if (key == "port")
        card.port = *v;
    else if (key == "irq")
        card.irq = *v;
    else if (key == "dma")
        card.dma8 = *v;
    else if (key == "hdma")
        card.dma16 = *v;
    else if (key == "dsp")
        card.dsp_version = *v;
    else if (key == "chip" && *v <= 2)
        card.chip = *v;
    else if (key == "wave")
        card.wave_port = *v;
    else
        return false;
    return true;
}

std::optional<CardDescription> parse_card(std::string_view entry) {
    auto colon = entry.find(':');
    // Without a colon this takes the whole entry, so a bare model name is enough.
    std::string_view name = entry.substr(0, colon);
    CardDescription card;
    bool known = false;
    for (const Model& m : models)
        if (m.name == name) {
            card.kind = m.kind;
            card.dsp_version = m.dsp_version;
            card.port = m.port;
            card.irq = m.irq;
            card.dma8 = m.dma8;
            card.sixteen_bit = m.sixteen_bit;
            known = true;
        }
    // The table sets neither dma16, chip nor wave_port; those keep CardDescription's own defaults
    // unless a pair changes them.
    if (!known) return std::nullopt;
    std::string_view rest = colon == std::string_view::npos ? std::string_view{} : entry.substr(colon + 1);
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string_view pair = rest.substr(0, comma);
        auto eq = pair.find('=');
        // One bad pair rejects the whole card, not just that setting. An empty pair between two
        // commas counts as bad, but a comma at the end does no harm.
        if (eq == std::string_view::npos || !apply(card, pair.substr(0, eq), pair.substr(eq + 1)))
            return std::nullopt;
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return card;
}

} // namespace

std::vector<CardDescription> parse_cards(std::string_view text) {
    std::vector<CardDescription> cards;
    while (!text.empty()) {
        auto semi = text.find(';');
        // A rejected entry is skipped and the others are kept: "sb16:port=240,irq=7;xyz" gives one
        // card, at port 0x240 with interrupt 7 and the model's DMA channel 1.
        if (auto card = parse_card(text.substr(0, semi))) cards.push_back(*card);
        text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    }
    return cards;
}

std::vector<CardDescription> installed_cards() {
    const char* text = std::getenv("QX_CARDS");
    // Unset and empty differ: an unset variable gives one default card, an empty one gives none.
    return text ? parse_cards(text) : std::vector<CardDescription>{CardDescription{}};
}

std::optional<CardDescription> installed_card(CardKind kind) {
    // With two cards of one kind, the first listed is the one returned.
    for (const CardDescription& card : installed_cards())
        if (card.kind == kind) return card;
    return std::nullopt;
}

void install_cards(pc::Machine& m) {
    if (installed_card(CardKind::sound_blaster)) m.device<SoundBlaster>();
    // The three kinds share a single request for the FM chip, so it is made once even when several
    // of them are listed.
    if (installed_card(CardKind::sound_blaster) || installed_card(CardKind::adlib) ||
        installed_card(CardKind::pro_audio_spectrum))
        m.device<Opl>();
    if (installed_card(CardKind::pro_audio_spectrum)) m.device<ProAudioSpectrum>();
    if (installed_card(CardKind::soundscape)) m.device<SoundScape>();
    if (installed_card(CardKind::sound_source)) m.device<SoundSource>();
    // The speaker doesn't depend on the list; it is there even when no card is.
    m.device<PcSpeaker>();
}

} // namespace devices
