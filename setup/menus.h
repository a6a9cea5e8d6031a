// The menu tree: every menu of the setup program as static data, and the small routines its
// entries call.
#pragma once

#include "setup/menu_lib.h"

#include <cstdint>

extern std::int32_t SaveSetup; // the quit dialog's answer: -1 none, 1 save, 0 do not save

extern MENU MainMenu, QuitMenu, SoundSetupMenu, SoundFXMenu, MusicMenu, BlasterSetupMenu, BlasterAddressMenu,
    BlasterTypeMenu, BlasterInterruptMenu, Blaster8DmaMenu, Blaster16DmaMenu, NumVoicesMenu, NumBitsMenu,
    NumChannelsMenu, MixRateMenu, BlasterEmuAddressMenu, MidiPortMenu, RTSMenu, DisplaySetupMenu,
    VesaSetupMenu, ControlMenu, ControllerChoiceMenu, SetupMouseMenu, SetupJoystickMenu, SetupHatButtonsMenu,
    SetupGamePadMenu, SetupGamePadButtonsMenu, SetupExternalMenu, AdvancedControlMenu, AdvancedMouseMenu,
    AdvancedJoystickMenu, AdvancedRudderMenu, NetworkGameMenu, NetworkSetupMenu, MacrosSetupMenu,
    ModemGameMenu, PortSetupMenu, ChangePortSpeedMenu, ModemSetupMenu, PhoneNumberMenu, SerialGameMenu;

void DoPortSpeedSetup(std::int32_t speed);
void DoScreenBufferModeSetup(std::int32_t unused);
void DoVesaBufferModeSetup(std::int32_t unused);

const char* SoundCardName(std::int32_t card);
const char* BlasterTypeName(std::int32_t type);
const char* ControllerTypeName(std::int32_t type);
