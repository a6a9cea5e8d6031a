#include "platform/pc/host_bridge.h"

#include "platform/host/host.h"
#include "platform/pc/game_port.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/mouse.h"

#include <array>
#include <mutex>

namespace pc {

namespace {

// Virtual time takes input each millisecond; in real time every round wakes the host, so a program
// waiting for a key costs next to nothing, and 10 ms is still quicker than a hand.
constexpr Nanos tick_period_virtual = 1'000'000;
constexpr Nanos tick_period_real = 10'000'000;

Nanos tick_period(const Machine& m) {
    return m.config().time_mode == TimeMode::real_time ? tick_period_real : tick_period_virtual;
}
constexpr Nanos quit_key_step = 25'000'000; // a press or a release

struct QuitKey {
    int code;
    bool down;
};

// Rounds of one to four Escapes, each round then Enter. A box that takes one key, or a menu one
// level down, leaves a round short of the Escape that reaches the quit question; a later round
// has it, where a fixed Escape-Enter cycle would go in and out of the same menu for ever.
constexpr int quit_rounds = 4;
constexpr std::size_t quit_key_count = 2 * (quit_rounds * (quit_rounds + 1) / 2 + quit_rounds);

constexpr std::array<QuitKey, quit_key_count> make_quit_keys() {
    std::array<QuitKey, quit_key_count> keys{};
    std::size_t n = 0;
    for (int round = 1; round <= quit_rounds; ++round) {
        for (int i = 0; i < round; ++i) {
            keys[n++] = {0x01, true};
            keys[n++] = {0x01, false};
        }
        keys[n++] = {0x1C, true};
        keys[n++] = {0x1C, false};
    }
    return keys;
}
constexpr std::array<QuitKey, quit_key_count> quit_keys = make_quit_keys();

} // namespace

HostBridge::HostBridge(Machine& m) : machine_(m) {
    host::current().reset_input();
    tick_event_ = m.clock().after(tick_period(m), [this] { tick(); });
}

HostBridge::~HostBridge() {
    machine_.clock().cancel(tick_event_);
    machine_.clock().cancel(quit_event_);
}

void HostBridge::tick() {
    host::InputEvent event;
    bool any = false;
    while (host::current().next_input(machine_.clock().now(), event)) {
        route(event);
        any = true;
    }
    if (any)
        machine_.note_activity();
    else
        machine_.note_quiet_event();
    tick_event_ = machine_.clock().after(tick_period(machine_), [this] { tick(); });
}

void HostBridge::route(const host::InputEvent& e) {
    switch (e.kind) {
    case host::InputKind::key:
        if (e.code != host::key_pause_code)
            machine_.device<KeyboardController>().key(e.code, e.value != 0);
        else if (e.value)
            machine_.device<KeyboardController>().key(key_pause, true); // the sequence has no release
        break;
    case host::InputKind::mouse_motion:
        machine_.device<Mouse>().motion(e.value, e.extra);
        break;
    case host::InputKind::mouse_button:
        machine_.device<Mouse>().button(e.code, e.value != 0);
        break;
    case host::InputKind::joy_axis:
        machine_.device<GamePort>().set_axis(e.code, e.value);
        break;
    case host::InputKind::joy_button:
        machine_.device<GamePort>().set_button(e.code, e.value != 0);
        break;
    case host::InputKind::joy_connect:
        machine_.device<GamePort>().set_connected(e.code, e.value != 0);
        break;
    case host::InputKind::quit:
        quit();
        break;
    }
}

void HostBridge::quit() {
    machine_.request_quit();
    if (quitting_) return;
    quitting_ = true;
    feed_quit_keys(0);
}

void HostBridge::feed_quit_keys(int step) {
    const QuitKey& k = quit_keys[static_cast<std::size_t>(step) % quit_keys.size()];
    machine_.device<KeyboardController>().key(k.code, k.down);
    quit_event_ = machine_.clock().after(quit_key_step, [this, step] { feed_quit_keys(step + 1); });
}

} // namespace pc
