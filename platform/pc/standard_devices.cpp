// The devices every virtual PC has from power-on, in the order they are made.
#include "platform/pc/bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/pit.h"

namespace pc {

void install_standard_devices(Machine& m) {
    m.device<Bios>();
    m.device<Pit>();
}

} // namespace pc
