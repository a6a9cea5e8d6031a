// Carries the host's input into the machine: keys to the keyboard controller, motion and buttons to
// the mouse, axes and buttons to the game port, and a quit (the window closed) to the machine's quit
// request. Events are taken each millisecond of machine time, as they fall due by the machine's clock.
//
// After a quit the bridge keeps pressing keys, one press or release every 25 ms, so a program that
// waits for a key on its way out (a menu, a "press any key" screen) still ends: rounds of one, two,
// three and four Escapes, each followed by Enter, over again.
#pragma once

#include "platform/pc/machine.h"

namespace host {
struct InputEvent;
}

namespace pc {

class HostBridge : public Device {
  public:
    explicit HostBridge(Machine& m);
    ~HostBridge() override;

  private:
    void tick();
    void route(const host::InputEvent& event);
    void quit();
    void feed_quit_keys(int step);

    Machine& machine_;
    bool quitting_ = false;
    EventId tick_event_ = 0;
    EventId quit_event_ = 0;
};

} // namespace pc
