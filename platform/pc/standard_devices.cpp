// The devices every virtual PC has from power-on, in the order they are made.
#include "platform/pc/audio_out.h"
#include "platform/devices/machine_cards.h"
#include "platform/devices/mpu401.h"
#include "platform/dos/dos.h"
#include "platform/kits/mscdex.h"
#include "platform/pc/bios.h"
#include "platform/pc/dma.h"
#include "platform/pc/game_port.h"
#include "platform/pc/host_bridge.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pit.h"
#include "platform/pc/vga.h"

namespace pc {

// The order matters where devices claim the same port, since the bus gives it to the later claim.
// The machine's port bus and clock must be usable before this call, because Pit's constructor
// claims ports and schedules its first IRQ 0.
void install_standard_devices(Machine& m) {
    m.device<Bios>();
    m.device<Pit>();
    m.device<dos::Dos>();
    m.device<Dma>();
    m.device<KeyboardController>();
    m.device<Mouse>();
    m.device<GamePort>();
    m.device<HostBridge>();
    m.device<Vga>();
    m.device<AudioOut>();
    devices::install_cards(m);
    m.device<devices::Mpu401>();
    m.device<kits::Mscdex>();
}

} // namespace pc
