// The devices every virtual PC has from power-on, in the order they are made.
#include "platform/pc/audio_out.h"
#include "platform/devices/machine_cards.h"
#include "platform/pc/bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/pit.h"
#include "platform/pc/vga.h"

namespace pc {

void install_standard_devices(Machine& m) {
    m.device<Bios>();
    m.device<Pit>();
    m.device<Vga>();
    m.device<AudioOut>();
    devices::install_cards(m);
}

} // namespace pc
