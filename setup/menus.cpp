/*
 * Builds, as static data, the tree of setup menus that the menu engine draws and walks: arrays of
 * entries are wrapped into sections, sections into menus, and submenu entries point at further
 * menus. Entries hold addresses of settings, so a line that displays a value and the entry that
 * changes it are linked just by pointing at the same variable or buffer. Routine entries hand a
 * number to a function; the ones defined here set the port speed and the screen mode. Name
 * functions near the end turn a stored number into text. Long lists are filled by constructors at
 * program start, so no menu may be opened from a static initializer elsewhere.
 */
#include "setup/menus.h"

#include "setup/config.h"
#include "setup/keys.h"
#include "setup/setup.h"

#include <cstdio>

// -1 stands for no answer yet. The Yes and No entries of QuitMenu store 1 and 0 here, so a caller
// can tell a menu left without a choice from an answer of No. Nothing in this code puts -1 back; a
// caller that opens the menu again and needs the difference has to do so first.
std::int32_t SaveSetup = -1;

namespace {

// A hex escape in C++ runs on for as long as hex digits follow. The text after one of these must
// therefore not begin with 0-9, a-f or A-F; here a space or another backslash ends each escape.
constexpr const char* FooterM = "Esc Exits  \x18\x19 Move  \x11\xc4\xd9 Selects";
constexpr const char* FooterD = "Esc Exits  Del Deletes  \x11\xc4\xd9 Selects";
constexpr const char* FooterE = "Esc Exits  \x18\x19 Move  E to Edit Entry  \x11\xc4\xd9 Selects";
// Its effect depends on the place: as a section title it asks for a divider without words, as a
// label it leaves the line to the value alone, and as a help text it is a valid string where a
// null pointer would be something else.
constexpr const char* Empty = "";

// Local names for two of the three entry states. The tables below use just these two; no entry
// starts out greyed.
enum { display = entry_display, selectable = entry_selectable };

// The entry count is deduced from the array itself, so adding or removing a table row needs no
// other edit. Just the pointer to the array is kept, so the array has to outlive the section; the
// ones used here have static storage.
template <std::size_t N>
SECTION Section(ENTRY (&entries)[N], std::int16_t closeonchoose = 0, const char* title = nullptr) {
    // The current entry starts at -1, which is no valid index, so the section begins without a
    // cursor position. Section(QuitMenu2, 1) yields 2 entries, current -1, closeonchoose 1 and no
    // title.
    return {static_cast<std::int16_t>(N), -1, closeonchoose, title, entries};
}

// Works as Section does, one level up: the number of sections comes from the pointer array, and
// the array is referred to, not copied. Several menus may list the same SECTION, because the array
// holds pointers.
template <std::size_t N>
MENU Menu(SECTION* (&sections)[N], const char* title, const char* footer, std::int16_t centring = 0) {
    // Both -1 values mean not set yet: no current section and no window. Menu(QuitMenuSections,
    // nullptr, "Esc Aborts", 1) gives 2 sections, -1, -1, centring 1, a null title and the footer.
    return {static_cast<std::int16_t>(N), -1, -1, centring, title, footer, sections};
}

// A generated list of select entries on one variable: labels and helps made from formats.
template <std::size_t N> struct SelectList {
    // These entries point into the two text arrays of the same object. A copy of the list would
    // still refer to the texts of its source, so a list has to stay where it was built and live as
    // long as the menus that use it.
    ENTRY entries[N];
    // A label holds at most 31 characters and a help text 79, each plus the terminator. Longer
    // results are cut by snprintf, not written past the end.
    char labels[N][32];
    char helps[N][80];

    // The list length is deduced from the values array, which is why the lists below name no size.
    // Each format must contain exactly one conversion for an int, either %d or %x, because one
    // value is passed to it. The variable is not read here, just its address is stored.
    SelectList(std::int32_t* variable, const std::int32_t (&values)[N], const char* label, const char* help) {
        for (std::size_t i = 0; i < N; ++i) {
            // The value 0x220 with the format "0x%x" gives the label "0x220"; the value 7 with
            // "IRQ %d" gives "IRQ 7".
            std::snprintf(labels[i], sizeof(labels[i]), label, values[i]);
            std::snprintf(helps[i], sizeof(helps[i]), help, values[i]);
            // The address of the shared variable becomes the entry's data and the value its first
            // argument; the other five arguments become zero. Since the list has one variable and
            // many values, choosing among the entries means choosing which value that variable
            // holds.
            entries[i] = {selectable, entry_select, labels[i], helps[i], variable, {values[i]}};
        }
    }
};

// The order of the values in these arrays is the order of the lines in the menu. A new value needs
// just a new number here; the labels, helps and counts follow from it.
constexpr std::int32_t BlasterAddresses[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x280};
constexpr std::int32_t BlasterInterrupts[] = {2, 3, 5, 7, 10, 11, 12, 15};
// On a PC the channels 0 to 3 carry 8-bit transfers, with channel 2 taken by the floppy
// controller, and 5 to 7 carry 16-bit ones, with channel 4 used to join the two controllers. Hence
// the gaps in this array and the next.
constexpr std::int32_t Blaster8Dmas[] = {0, 1, 3};
constexpr std::int32_t Blaster16Dmas[] = {5, 6, 7};
// Each address is the one in the same place of BlasterAddresses plus 0x400: 0x220 pairs with 0x620
// and 0x280 with 0x680. The two are stored in separate settings, and choosing one here does not
// change the other.
constexpr std::int32_t EmuAddresses[] = {0x610, 0x620, 0x630, 0x640, 0x650, 0x660, 0x680};
constexpr std::int32_t MidiPorts[] = {0x220, 0x230, 0x240, 0x250, 0x300, 0x320,
                                      0x330, 0x332, 0x334, 0x336, 0x340, 0x360};
// The 1 has to stay first: the code that puts the singular wording in place addresses the
// generated entry by index 0.
constexpr std::int32_t Voices[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32};

// Objects at namespace scope in one source file are initialized in the order of their definition,
// so these lists are complete before the sections further down take the addresses of their
// entries.
SelectList BlasterAddressList(&BlasterConfig.Address, BlasterAddresses, "0x%x",
                              "Set Sound Blaster Port Address to 0x%x");
SelectList BlasterInterruptList(&BlasterConfig.Interrupt, BlasterInterrupts, "IRQ %d",
                                "Your Sound Blaster is set to Interrupt %d");
SelectList Blaster8DmaList(&BlasterConfig.Dma8, Blaster8Dmas, "DMA channel %d",
                           "Your Sound Blaster's 8-bit DMA is set to DMA %d");
SelectList Blaster16DmaList(&BlasterConfig.Dma16, Blaster16Dmas, "DMA channel %d",
                            "Your Sound Blaster's 16-bit DMA is set to DMA %d");
SelectList EmuAddressList(&BlasterConfig.Emu, EmuAddresses, "0x%x", "Set Sound Blaster Emu Address to 0x%x");
SelectList MidiPortList(&MidiPort, MidiPorts, "0x%x", "Set Midi Port to 0x%x");
SelectList VoicesList(&NumVoices, Voices, "%d Voices", "%d Digital Voices");

// The one voice is named in the singular.
const bool SingularVoice = [] {
    // The constructor has already made the plural forms "1 Voices" and "1 Digital Voices". Here
    // the entry's pointers are turned to literals, while the generated buffers remain, unused.
    // This must come after the definition of VoicesList; run earlier, the constructor would
    // overwrite both pointers again.
    VoicesList.entries[0].text = "1 Voice";
    VoicesList.entries[0].help = "1 Digital Voice";
    // The value itself carries no information. It lets the lambda serve as the initializer of a
    // constant, so that it runs once at program start.
    return true;
}();

// Generates one entry per macro slot, with labels stored beside the entries that point at them, so
// the same rule holds as for SelectList: the object must not be moved or copied. The macro texts
// stay in DuzuvurMacro, and an entry refers to its slot there.
struct MacroList {
    ENTRY entries[MAXMACROS];
    char labels[MAXMACROS][16];
    MacroList() {
        for (int n = 0; n < MAXMACROS; ++n) {
            // The number is shown from 1 while the slots count from 0. %-2d pads on the right to
            // two places, so "Macro #1 " and "Macro #10" are both nine characters long and the
            // texts behind them line up.
            std::snprintf(labels[n], sizeof(labels[n]), "Macro #%-2d", n + 1);
            entries[n] = {
                selectable, entry_showstring, labels[n], "Change the current macro", DuzuvurMacro[n], {34}};
        }
    }
} Macros;

// Has one entry more than there are phone numbers, because the first is a column heading. Phone
// slot n is therefore entry n + 1, which matters to code that converts a cursor position into a
// slot.
struct PhoneList {
    ENTRY entries[MAXPHONEENTRIES + 1];
    PhoneList() {
        // A plain heading: the state is display and the data is null, so the submenu type leads
        // nowhere. The spaces in the text place the two column titles above the names and numbers.
        entries[0] = {display, entry_submenu, "      NAME               PHONE  NUMBER", Empty, {}, {}};
        // The label is not a fixed text but the name buffer itself, so an edited name shows
        // without rebuilding the entry. The data is the plain number 16 here, not a pointer. The
        // arguments give the slot's number buffer with the value 28, the two prompts, and
        // PhoneNumber, the buffer the modem menu displays as the number to dial.
        for (int n = 0; n < MAXPHONEENTRIES; ++n)
            entries[n + 1] = {
                selectable,
                entry_namenumber,
                PhoneNames[n],
                "(E) to Change name and phone number, Enter selects number",
                std::int32_t{16},
                {PhoneNumbers[n], 28, "Name for Phone Entry", "Number for Phone Entry", PhoneNumber}};
    }
} Phones;

} // namespace

// Entries and sections, menu by menu; each menu after the sections it holds.
namespace {

// An adapter: a menu routine takes a number, whereas TestRTS takes a file name. The name is read
// at the moment of the call, so a file picked in the same menu just before is the one tested.
void TestRTSFile(std::int32_t) {
    TestRTS(RTSName);
}

constexpr const char* RTSHelp = "Select a Ruvevo Reruveru RTS file to use in Kestrion";
constexpr const char* MacroHelp = "Change Duzu-vur macros";
constexpr const char* NameHelp = "Change name you would like to use in Duzu-vur";
constexpr const char* PortHelp = "Setup COM port number, IRQ and UART address.";

// Points at the same buffer as the "Change Setup Filename" entry of the next table, with the same
// argument 13, so a new name appears here once it has been typed in there.
ENTRY MainMenu1[] = {{display, entry_showstring, "Current Filename", Empty, setupfilename, {13}}};
// The data field takes a different kind of pointer on different lines, and the entry type has to
// agree with it: a menu for a submenu, a function for a routine, a character buffer for a string
// to edit, a text for a program to run. The compiler accepts a wrong pairing, because ENTRYDATA
// has a constructor for each kind.
ENTRY MainMenu2[] = {
    {selectable, entry_submenu, "Sound Setup", "Setup sound and music for Kestrion", &SoundSetupMenu, {}},
    {selectable, entry_submenu, "Screen Setup", "Setup screen modes for Kestrion", &DisplaySetupMenu, {}},
    {selectable,
     entry_submenu,
     "Controller Setup",
     "Setup controls.  Change button and key assignments.",
     &ControlMenu,
     {}},
    {selectable, entry_submenu, "Network Game", "Play a network game of Kestrion", &NetworkGameMenu, {}},
    {selectable, entry_submenu, "Modem Game", "Play a modem game of Kestrion", &ModemGameMenu, {}},
    {selectable, entry_submenu, "Serial Game", "Play a serial game of Kestrion", &SerialGameMenu, {}},
    {selectable,
     entry_runprogram,
     "See The Kestrion Help File",
     "Browse the help file for Kestrion",
     "QXHELP.EXE",
     {}},
    {selectable,
     entry_editstring,
     "Change Setup Filename",
     "Changes filename of the SETUP config file for Kestrion",
     setupfilename,
     {13}},
    {selectable,
     entry_routine,
     "Save and launch Kestrion",
     "Save the current setup and play Kestrion",
     LaunchGame,
     {0}}};
// The split into two sections separates the file name from the choices by a divider. Neither
// section closes on a choice, so the main menu stays open after a submenu returns.
SECTION MainMenuS1 = Section(MainMenu1), MainMenuS2 = Section(MainMenu2, 0, Empty);
SECTION* MainMenuSections[] = {&MainMenuS1, &MainMenuS2};

// Two lines of one question, shown as display entries. Their type is routine but the data is null;
// the text is all they contribute.
ENTRY QuitMenu1[] = {{display, entry_routine, "Save Settings", Empty, {}, {0}},
                     {display, entry_routine, "before exiting?", Empty, {}, {0}}};
// Both entries share one variable and differ in the value they store: Yes gives 1 and No gives 0.
// Leaving by Esc stores neither, so SaveSetup keeps what it had.
ENTRY QuitMenu2[] = {
    {selectable, entry_select, "Yes", "Save current setup and exit setup program", &SaveSetup, {1}},
    {selectable, entry_select, "No", "Do not save current setup, but exit setup program", &SaveSetup, {0}}};
// The second section has closeonchoose set, so that answering also ends the menu and the caller
// can go on to read SaveSetup.
SECTION QuitMenuS1 = Section(QuitMenu1), QuitMenuS2 = Section(QuitMenu2, 1);
SECTION* QuitMenuSections[] = {&QuitMenuS1, &QuitMenuS2};

// For a named value the data is the function that supplies the text, and the first argument is the
// address of the number to name. With 9 in FXDevice, SoundCardName(9) yields "Gravis Ultrasound".
// ENTRYDATA tells such a function from a menu routine by its return type.
ENTRY SoundSetup1[] = {
    {display, entry_namedvalue, "Current Sound FX Card", Empty, SoundCardName, {&FXDevice}},
    {display, entry_namedvalue, "   Current Music Card", Empty, SoundCardName, {&MusicDevice}},
    {display, entry_showvalue, "      Sound FX Volume", Empty, &FXVolume, {0}},
    {display, entry_showvalue, "         Music Volume", Empty, &MusicVolume, {0}}};
// The two volume entries point at the same variables as the display lines above them, so the upper
// section shows what the lower one sets. The toggle needs no arguments, because it has just one
// variable to switch.
ENTRY SoundSetup2[] = {
    {selectable,
     entry_submenu,
     "Choose Sound FX Card",
     "Setup digital sound device for Kestrion",
     &SoundFXMenu,
     {}},
    {selectable, entry_submenu, "Choose Music Card", "Setup Music device for Kestrion", &MusicMenu, {}},
    {selectable, entry_routine, "Test Sound FX Card", "Test Digital Sound Device", TestSound, {0}},
    {selectable, entry_routine, "Test Music Card", "Test Music Device", TestMusic, {0}},
    {selectable, entry_value, "Sound FX Volume", "Set Sound FX Volume", &FXVolume, {2, 0, 255, 1, 0}},
    {selectable, entry_value, "Music Volume", "Set Music Volume", &MusicVolume, {2, 0, 255, 1, 0}},
    {selectable, entry_submenu, "RTS File Selection", RTSHelp, &RTSMenu, {}},
    {selectable,
     entry_toggle,
     "Reverse Stereo",
     "Reverse Left and Right Stereo Channels",
     &ReverseStereo,
     {}}};
SECTION SoundSetupS1 = Section(SoundSetup1), SoundSetupS2 = Section(SoundSetup2, 0, Empty);
SECTION* SoundSetupSections[] = {&SoundSetupS1, &SoundSetupS2};

// The numbers passed to SetupSound are positions in the name table of SoundCardName, listed here
// in menu order and not in numeric order: 13 is "None", 0 "Sound Blaster", 10 "Sound Source". A
// new card needs a number that agrees with that table.
ENTRY SoundFX1[] = {
    {selectable, entry_routine, "None", "You don't want any digital sound", SetupSound, {13}},
    {selectable, entry_routine, "Gravis Ultrasound", "You have a Gravis Ultrasound", SetupSound, {9}},
    {selectable,
     entry_routine,
     "Sound Blaster",
     "You have a Sound Blaster, SB Pro, SB 16 or SB Compatible",
     SetupSound,
     {0}},
    {selectable, entry_routine, "Sound Man 16", "You have a Sound Man 16", SetupSound, {2}},
    {selectable, entry_routine, "Pro Audio Spectrum", "You have a Pro Audio Spectrum", SetupSound, {1}},
    {selectable, entry_routine, "AWE 32", "You have an AWE 32", SetupSound, {6}},
    {selectable, entry_routine, "SoundScape", "You have a Ensoniq SoundScape", SetupSound, {8}},
    {selectable, entry_routine, "Disney Sound Source", "You have a Disney Sound Source", SetupSound, {10}},
    {selectable, entry_routine, "Tandy Sound Source", "You have a Tandy Sound Source", SetupSound, {11}}};
// With closeonchoose set, picking a card ends this menu as well, and the user is back at the sound
// setup.
SECTION SoundFXS1 = Section(SoundFX1, 1);
SECTION* SoundFXSections[] = {&SoundFXS1};

// Uses the same card numbers as the sound effects menu but another choice of them: 3, 4, 5 and 7
// appear just here, while 10 and 11 appear just in the other. A number means the same card in
// both.
ENTRY Music1[] = {
    {selectable, entry_routine, "None", "You don't want music", SetupMusic, {13}},
    {selectable, entry_routine, "Ultrasound", "You have a Gravis Ultrasound", SetupMusic, {9}},
    {selectable,
     entry_routine,
     "Sound Blaster",
     "You have a Sound Blaster, SB Pro, SB 16 or SB Compatible",
     SetupMusic,
     {0}},
    {selectable, entry_routine, "Sound Man 16", "You have a Sound Man 16", SetupMusic, {2}},
    {selectable, entry_routine, "Pro Audio Spectrum", "You have a Pro Audio Spectrum", SetupMusic, {1}},
    {selectable, entry_routine, "AWE 32", "You have an AWE 32", SetupMusic, {6}},
    {selectable, entry_routine, "SoundScape", "You have a Ensoniq SoundScape", SetupMusic, {8}},
    {selectable, entry_routine, "Wave Blaster", "You have a Wave Blaster", SetupMusic, {7}},
    {selectable, entry_routine, "General Midi", "You have a General Midi music card", SetupMusic, {4}},
    {selectable, entry_routine, "Sound Canvas", "You have a Roland Sound Canvas", SetupMusic, {5}},
    {selectable, entry_routine, "Adlib", "You have an Adlib", SetupMusic, {3}}};
SECTION MusicS1 = Section(Music1, 1);
SECTION* MusicSections[] = {&MusicS1};

// Each line reads one field of BlasterConfig. The submenus of the third section write to the same
// fields, so this block works as the summary of what has been chosen so far.
ENTRY BlasterSetup1[] = {
    {display, entry_showvalue, "Current Address   ", Empty, &BlasterConfig.Address, {1}},
    {display, entry_namedvalue, "Current Type      ", Empty, BlasterTypeName, {&BlasterConfig.Type}},
    {display, entry_showvalue, "Current Interrupt ", Empty, &BlasterConfig.Interrupt, {0}},
    {display, entry_showvalue, "Current 8-bit DMA ", Empty, &BlasterConfig.Dma8, {0}},
    {display, entry_showvalue, "Current 16-bit DMA", Empty, &BlasterConfig.Dma16, {0}}};
// The entry names no routine: its data is null. What sets it apart from the entries around it is
// its section, which closes on a choice, so it serves as the way out with the present settings.
ENTRY BlasterSetup2[] = {{selectable,
                          entry_routine,
                          "Use These Settings and Continue...",
                          "Use the settings above and continue with sound setup",
                          {},
                          {0}}};
ENTRY BlasterSetup3[] = {
    {selectable, entry_submenu, "Change Address", "Change the address of the card", &BlasterAddressMenu, {}},
    {selectable, entry_submenu, "Change Sound Card Type", "Change the type of card", &BlasterTypeMenu, {}},
    {selectable,
     entry_submenu,
     "Change Interrupt",
     "Change the interrupt of the card",
     &BlasterInterruptMenu,
     {}},
    {selectable,
     entry_submenu,
     "Change 8-bit DMA Channel",
     "Change the 8-bit DMA channel",
     &Blaster8DmaMenu,
     {}},
    {selectable,
     entry_submenu,
     "Change 16-bit DMA Channel",
     "Change the 16-bit DMA channel",
     &Blaster16DmaMenu,
     {}}};
// The close flag belongs to a section and not to a menu. Here it is set for the middle section
// alone, so "Use These Settings" ends the menu, while the changes in the last section return to
// it.
SECTION BlasterSetupS1 = Section(BlasterSetup1), BlasterSetupS2 = Section(BlasterSetup2, 1, Empty),
        BlasterSetupS3 = Section(BlasterSetup3, 0, Empty);
SECTION* BlasterSetupSections[] = {&BlasterSetupS1, &BlasterSetupS2, &BlasterSetupS3};

// Wraps the generated array directly. Just its address and its length, 7, are used, so the label
// texts are not needed at this point.
SECTION BlasterAddressS1 = Section(BlasterAddressList.entries, 1);
SECTION* BlasterAddressSections[] = {&BlasterAddressS1};

// The values are type numbers, shown in an order of their own: 1, 3, 2, 4, 6. They have to match
// the positions in BlasterTypeName, where 3 is "Sound Blaster 2.0" and 2 is "Sound Blaster Pro".
// The numbers 0 and 5 have no name there and are not offered here.
ENTRY BlasterType1[] = {
    {selectable,
     entry_select,
     "Sound Blaster or compatible",
     "You have a Sound Blaster or compatible",
     &BlasterConfig.Type,
     {1}},
    {selectable, entry_select, "Sound Blaster 2.0", "You have a Sound Blaster 2.0", &BlasterConfig.Type, {3}},
    {selectable,
     entry_select,
     "Sound Blaster Pro (old)",
     "You have a Sound Blaster Pro",
     &BlasterConfig.Type,
     {2}},
    {selectable,
     entry_select,
     "Sound Blaster Pro 2.0 (new)",
     "You have a Sound Blaster Pro 2.0",
     &BlasterConfig.Type,
     {4}},
    {selectable,
     entry_select,
     "Sound Blaster 16 or AWE32",
     "You have a Sound Blaster 16 or AWE32",
     &BlasterConfig.Type,
     {6}}};
SECTION BlasterTypeS1 = Section(BlasterType1, 1);
SECTION* BlasterTypeSections[] = {&BlasterTypeS1};

// The next generated lists follow one pattern: a single section that closes on a choice and a
// one-element pointer array, since a menu takes an array of sections even when it has just one.
SECTION BlasterInterruptS1 = Section(BlasterInterruptList.entries, 1);
SECTION* BlasterInterruptSections[] = {&BlasterInterruptS1};
SECTION Blaster8DmaS1 = Section(Blaster8DmaList.entries, 1);
SECTION* Blaster8DmaSections[] = {&Blaster8DmaS1};
SECTION Blaster16DmaS1 = Section(Blaster16DmaList.entries, 1);
SECTION* Blaster16DmaSections[] = {&Blaster16DmaS1};
SECTION NumVoicesS1 = Section(VoicesList.entries, 1);
SECTION* NumVoicesSections[] = {&NumVoicesS1};

// The stored value is the number of bits itself, 8 or 16, not a position in the list. The channel
// menu does the same with 1 and 2.
ENTRY NumBits1[] = {
    {selectable, entry_select, "8 Bit mixing", "Sounds are mixed with 8 Bits (lower quality)", &NumBits, {8}},
    {selectable,
     entry_select,
     "16 Bit mixing",
     "Sounds are mixed with 16 Bits (higher quality)",
     &NumBits,
     {16}}};
SECTION NumBitsS1 = Section(NumBits1, 1);
SECTION* NumBitsSections[] = {&NumBitsS1};

ENTRY NumChannels1[] = {
    {selectable, entry_select, "Mono Sound", "Mono sound, no stereo imaging", &NumChannels, {1}},
    {selectable, entry_select, "Stereo Sound", "Stereo Sound, full stereo imaging", &NumChannels, {2}}};
SECTION NumChannelsS1 = Section(NumChannels1, 1);
SECTION* NumChannelsSections[] = {&NumChannelsS1};

// The variable holds hertz, while the labels speak of kilohertz: the line "11 Khz" stores 11000.
ENTRY MixRate1[] = {{selectable, entry_select, "8 Khz", "Set the mixing rate to 8 Khz", &MixRate, {8000}},
                    {selectable, entry_select, "11 Khz", "Set the mixing rate to 11 Khz", &MixRate, {11000}},
                    {selectable, entry_select, "22 Khz", "Set the mixing rate to 22 Khz", &MixRate, {22000}}};
SECTION MixRateS1 = Section(MixRate1, 1);
SECTION* MixRateSections[] = {&MixRateS1};

SECTION EmuAddressS1 = Section(EmuAddressList.entries, 1);
SECTION* EmuAddressSections[] = {&EmuAddressS1};
SECTION MidiPortS1 = Section(MidiPortList.entries, 1);
SECTION* MidiPortSections[] = {&MidiPortS1};

// Shows the two buffers that the section below edits. RTSName is also the name that TestRTSFile
// passes on, so what is displayed here is what will be tested.
ENTRY RTS1[] = {{display, entry_showstring, "RTS Path", Empty, RTSPath, {48}},
                {display, entry_showstring, "RTS File", Empty, RTSName, {15}}};
// The file picker is given the address of RTSPath, so it works with the path as it stands when the
// entry is used, including a change made one line above. Its last argument is the size of the
// buffer that receives the name; written as std::int32_t{...}, a size too large for the type would
// be a compile error and not a silent cut.
ENTRY RTS2[] = {
    {selectable,
     entry_editstring,
     "Change RTS Search Path",
     "Change the search path for RTS files",
     RTSPath,
     {48}},
    {selectable,
     entry_wildcard,
     "Change RTS file",
     RTSHelp,
     RTSName,
     {RTSPath, "*.RTS", 0, 0, std::int32_t{sizeof(RTSName)}}},
    {selectable, entry_routine, "Test RTS file", "Test the sounds in an RTS file", TestRTSFile, {0}}};
SECTION RTSS1 = Section(RTS1), RTSS2 = Section(RTS2, 0, Empty);
SECTION* RTSSections[] = {&RTSS1, &RTSS2};

// Both routines ignore the number they are given; the 0 fills the place. They set the mode and the
// screen size together, which a plain select entry on one variable could not do.
ENTRY DisplaySetup1[] = {{selectable,
                          entry_routine,
                          "320 x 200 (Normal Mode)",
                          "Set screen width to 320 pixels and screen height to 200 pixels",
                          DoScreenBufferModeSetup,
                          {0}},
                         {selectable,
                          entry_routine,
                          "VESA modes (SVGA/VESA 2.0)",
                          "VESA 2.0 modes require a VESA 2.0 driver",
                          DoVesaBufferModeSetup,
                          {0}}};
SECTION DisplaySetupS1 = Section(DisplaySetup1, 1);
SECTION* DisplaySetupSections[] = {&DisplaySetupS1};

// The values are row numbers of the size table in DoVesaBufferModeSetup: 0 is 320 x 200, 4 is 320
// x 400, 8 is 640 x 480 and 9 is 800 x 600. Inserting a row in the middle of that table would make
// these entries select the wrong size. The label must be kept in step by hand.
ENTRY VesaSetup1[] = {{selectable,
                       entry_select,
                       "320 x 200",
                       "Set screen width to 320 pixels and screen height to 200 pixels",
                       &VesaBufferMode,
                       {0}},
                      {selectable,
                       entry_select,
                       "320 x 400",
                       "Set screen width to 320 pixels and screen height to 400 pixels",
                       &VesaBufferMode,
                       {4}},
                      {selectable,
                       entry_select,
                       "640 x 480",
                       "Set screen width to 640 pixels and screen height to 480 pixels",
                       &VesaBufferMode,
                       {8}},
                      {selectable,
                       entry_select,
                       "800 x 600",
                       "Set screen width to 800 pixels and screen height to 600 pixels",
                       &VesaBufferMode,
                       {9}}};
SECTION VesaSetupS1 = Section(VesaSetup1, 1);
SECTION* VesaSetupSections[] = {&VesaSetupS1};

// ControllerTypeName turns the number in ControllerType into text, so the line follows the choice
// made in the controller menu.
ENTRY Control1[] = {
    {display, entry_namedvalue, "Current Controller Type", Empty, ControllerTypeName, {&ControllerType}}};
ENTRY Control2[] = {
    {selectable,
     entry_submenu,
     "Choose Controller Type",
     "Choose which controllers you would like to use in Kestrion",
     &ControllerChoiceMenu,
     {}},
    {selectable, entry_routine, "Setup Keyboard", "Setup keyboard definitions for Kestrion", DoKeyDefs, {0}},
    {selectable,
     entry_submenu,
     "Setup Mouse",
     "Setup Mouse button definitions for Kestrion",
     &SetupMouseMenu,
     {}},
    {selectable,
     entry_submenu,
     "Setup Joystick",
     "Setup Joystick button definitions for Kestrion",
     &SetupJoystickMenu,
     {}},
    {selectable, entry_submenu, "Setup GamePad", "Setup GamePad for Kestrion", &SetupGamePadMenu, {}},
    {selectable,
     entry_submenu,
     "Setup External",
     "Setup External parameters for Kestrion",
     &SetupExternalMenu,
     {}},
    {selectable,
     entry_submenu,
     "Setup Advanced Control Options",
     "Advanced Control gives full customization for Kestrion",
     &AdvancedControlMenu,
     {}}};
SECTION ControlS1 = Section(Control1), ControlS2 = Section(Control2, 0, Empty);
SECTION* ControlSections[] = {&ControlS1, &ControlS2};

// The stored numbers are positions in the table of ControllerTypeName: External is 3 although it
// comes last on the screen, and GamePad, FlightStick and ThrustMaster are 4, 5 and 6. Reordering
// these lines is harmless, renumbering them is not.
ENTRY ControllerChoice1[] = {{selectable,
                              entry_select,
                              "Keyboard Only",
                              "Use only the keyboard to play Kestrion",
                              &ControllerType,
                              {0}},
                             {selectable,
                              entry_select,
                              "Keyboard and Mouse",
                              "Use the keyboard and mouse to play Kestrion",
                              &ControllerType,
                              {1}},
                             {selectable,
                              entry_select,
                              "Keyboard and Joystick",
                              "Use the keyboard and joystick to play Kestrion",
                              &ControllerType,
                              {2}},
                             {selectable,
                              entry_select,
                              "Keyboard and GamePad",
                              "Use the keyboard and GamePad to play Kestrion",
                              &ControllerType,
                              {4}},
                             {selectable,
                              entry_select,
                              "Keyboard and FlightStick",
                              "Use the keyboard and FlightStick to play Kestrion",
                              &ControllerType,
                              {5}},
                             {selectable,
                              entry_select,
                              "Keyboard and ThrustMaster/Wingman",
                              "Use the keyboard and ThrustMaster or Wingman to play Kestrion",
                              &ControllerType,
                              {6}},
                             {selectable,
                              entry_select,
                              "Keyboard and External",
                              "Use the keyboard and an External Control API to play Kestrion",
                              &ControllerType,
                              {3}}};
SECTION ControllerChoiceS1 = Section(ControllerChoice1, 1);
SECTION* ControllerChoiceSections[] = {&ControllerChoiceS1};

// The lines run left, middle, right as the buttons lie on the mouse, but the array counts left 0,
// right 1, middle 2. The indices 0, 2, 1 are therefore intended and must not be put in sequence.
ENTRY Mouse1[] = {{selectable,
                   entry_gamefunction,
                   "Left Button   ",
                   "Assign a function to the left mouse button",
                   MouseButtons[0],
                   {}},
                  {selectable,
                   entry_gamefunction,
                   "Middle Button ",
                   "Assign a function to the middle mouse button",
                   MouseButtons[2],
                   {}},
                  {selectable,
                   entry_gamefunction,
                   "Right Button  ",
                   "Assign a function to the right mouse button",
                   MouseButtons[1],
                   {}}};
// Repeats the index order 0, 2, 1 on the separate array for double clicks, so one button can have
// two different functions.
ENTRY Mouse2[] = {{selectable,
                   entry_gamefunction,
                   "Left Button   ",
                   "Assign a function to the left mouse button double clicked",
                   MouseButtonsClicked[0],
                   {}},
                  {selectable,
                   entry_gamefunction,
                   "Middle Button ",
                   "Assign a function to the middle mouse button double clicked",
                   MouseButtonsClicked[2],
                   {}},
                  {selectable,
                   entry_gamefunction,
                   "Right Button  ",
                   "Assign a function to the right mouse button double clicked",
                   MouseButtonsClicked[1],
                   {}}};
ENTRY Mouse3[] = {{selectable,
                   entry_value,
                   "Adjust Mouse Sensitivity",
                   "Change Mouse Sensitivity (the responsiveness of the mouse)",
                   &MouseSensitivity,
                   {2, 0, 131072, 32767, 1}}};
// The two radio entries share MouseAiming and exclude each other: 0 makes the button switch the
// mode over, 1 makes it work while held. The toggle after them belongs to another variable and is
// independent of that pair.
ENTRY Mouse4[] = {{selectable,
                   entry_radio,
                   "Mouse Aiming is a toggle button",
                   "The Mouse Aiming mode is toggled every time the button is pressed.",
                   &MouseAiming,
                   {0}},
                  {selectable,
                   entry_radio,
                   "Mouse Aiming is a momentary button",
                   "Mouse Aiming is enabled only while the button is depressed.",
                   &MouseAiming,
                   {1}},
                  {selectable,
                   entry_toggle,
                   "Invert Mouse Aiming up and down",
                   "Invert Mouse Aiming up and down.",
                   &MouseAimingFlipped,
                   {}}};
// Titles are given here, so each divider carries a heading. It is needed to tell the first two
// sections apart, since their labels are identical. None closes on a choice, so several buttons
// can be set in one visit.
SECTION MouseS1 = Section(Mouse1, 0, "Single Clicked Mouse Buttons"),
        MouseS2 = Section(Mouse2, 0, "Double Clicked Mouse Buttons"),
        MouseS3 = Section(Mouse3, 0, "Mouse Sensitivity"), MouseS4 = Section(Mouse4, 0, "Mouse Aiming Mode");
SECTION* MouseSections[] = {&MouseS1, &MouseS2, &MouseS3, &MouseS4};

// Labels count the buttons from 1, the array from 0: "Button 1" is JoystickButtons[0]. Elements 4
// to 7 of the same array belong to the hat switch and have a menu of their own.
ENTRY Joystick1[] = {{selectable,
                      entry_gamefunction,
                      "Button 1",
                      "Assign a function to Joystick button 1",
                      JoystickButtons[0],
                      {}},
                     {selectable,
                      entry_gamefunction,
                      "Button 2",
                      "Assign a function to Joystick button 2",
                      JoystickButtons[1],
                      {}},
                     {selectable,
                      entry_gamefunction,
                      "Button 3",
                      "Assign a function to Joystick button 3",
                      JoystickButtons[2],
                      {}},
                     {selectable,
                      entry_gamefunction,
                      "Button 4",
                      "Assign a function to Joystick button 4",
                      JoystickButtons[3],
                      {}}};
ENTRY Joystick2[] = {{selectable,
                      entry_gamefunction,
                      "Button 1",
                      "Assign a function to Joystick button 1 Double Clicked",
                      JoystickButtonsClicked[0],
                      {}},
                     {selectable,
                      entry_gamefunction,
                      "Button 2",
                      "Assign a function to Joystick button 2 Double Clicked",
                      JoystickButtonsClicked[1],
                      {}},
                     {selectable,
                      entry_gamefunction,
                      "Button 3",
                      "Assign a function to Joystick button 3 Double Clicked",
                      JoystickButtonsClicked[2],
                      {}},
                     {selectable,
                      entry_gamefunction,
                      "Button 4",
                      "Assign a function to Joystick button 4 Double Clicked",
                      JoystickButtonsClicked[3],
                      {}}};
ENTRY Joystick3[] = {{selectable,
                      entry_submenu,
                      "Configure Hat Switch",
                      "Configure hat switch for FlightStick and ThrustMaster joysticks",
                      &SetupHatButtonsMenu,
                      {}}};
ENTRY Joystick4[] = {{selectable,
                      entry_radio,
                      "Use Joystick Port 1",
                      "Use Joystick port 1, the most common port.",
                      &JoystickPort,
                      {0}},
                     {selectable,
                      entry_radio,
                      "Use Joystick Port 2",
                      "Use Joystick port 2, for machines with two joysticks connected.",
                      &JoystickPort,
                      {1}}};
ENTRY Joystick5[] = {{selectable, entry_toggle, "Enable Rudder", "Enable rudder support", &EnableRudder, {}}};
// The first two of these sections are also listed by the game pad's button menu. A change to their
// titles or entries shows in both menus, and so does a function assigned in either of them.
SECTION JoystickS1 = Section(Joystick1, 0, "Single Clicked Buttons"),
        JoystickS2 = Section(Joystick2, 0, "Double Clicked Buttons"),
        JoystickS3 = Section(Joystick3, 0, "Hat Switch Suppport"),
        JoystickS4 = Section(Joystick4, 0, "Joystick Port"),
        JoystickS5 = Section(Joystick5, 0, "Rudder Support");
SECTION* JoystickSections[] = {&JoystickS1, &JoystickS2, &JoystickS3, &JoystickS4, &JoystickS5};

// The hat positions continue the joystick's button array after its four real buttons, clockwise
// from the top: up 4, right 5, down 6, left 7. The menu lists them as up, down, left, right, which
// is why the indices read 4, 6, 7, 5. The array must have at least eight elements.
ENTRY Hat1[] = {{selectable,
                 entry_gamefunction,
                 "Hat Up",
                 "Assign a function to the up position of the Hat switch",
                 JoystickButtons[4],
                 {}},
                {selectable,
                 entry_gamefunction,
                 "Hat Down",
                 "Assign a function to the down position of the Hat switch",
                 JoystickButtons[6],
                 {}},
                {selectable,
                 entry_gamefunction,
                 "Hat Left",
                 "Assign a function to the left position of the Hat switch",
                 JoystickButtons[7],
                 {}},
                {selectable,
                 entry_gamefunction,
                 "Hat Right",
                 "Assign a function to the right position of the Hat switch",
                 JoystickButtons[5],
                 {}}};
// Uses the same positions 4, 6, 7, 5 in the array for double clicks; both tables have to change
// together if the numbering does.
ENTRY Hat2[] = {{selectable,
                 entry_gamefunction,
                 "Hat Up",
                 "Assign a function to the up position of the Hat switch double-clicked",
                 JoystickButtonsClicked[4],
                 {}},
                {selectable,
                 entry_gamefunction,
                 "Hat Down",
                 "Assign a function to the down position of the Hat switch double-clicked",
                 JoystickButtonsClicked[6],
                 {}},
                {selectable,
                 entry_gamefunction,
                 "Hat Left",
                 "Assign a function to the left position of the Hat switch double-clicked",
                 JoystickButtonsClicked[7],
                 {}},
                {selectable,
                 entry_gamefunction,
                 "Hat Right",
                 "Assign a function to the right position of the Hat switch double-clicked",
                 JoystickButtonsClicked[5],
                 {}}};
SECTION HatS1 = Section(Hat1, 0, "Single Clicked Hat Switch"),
        HatS2 = Section(Hat2, 0, "Double Clicked Hat Switch");
SECTION* HatSections[] = {&HatS1, &HatS2};

// A digital axis takes two elements, one per direction: 0 and 1 are left and right, 2 and 3 are up
// and down. The menu starts with the vertical pair, so the indices are 2, 3, 0, 1.
ENTRY GamePad1[] = {{selectable,
                     entry_gamefunction,
                     "GamePad Up   ",
                     "Assign a function to the up direction of the GamePad",
                     GamePadDigitalAxes[2],
                     {}},
                    {selectable,
                     entry_gamefunction,
                     "GamePad Down ",
                     "Assign a function to the down direction of the GamePad",
                     GamePadDigitalAxes[3],
                     {}},
                    {selectable,
                     entry_gamefunction,
                     "GamePad Left ",
                     "Assign a function to the left direction of the GamePad",
                     GamePadDigitalAxes[0],
                     {}},
                    {selectable,
                     entry_gamefunction,
                     "GamePad Right",
                     "Assign a function to the right direction of the GamePad",
                     GamePadDigitalAxes[1],
                     {}}};
ENTRY GamePad2[] = {{selectable,
                     entry_submenu,
                     "Setup GamePad Buttons",
                     "Configure buttons on GamePad",
                     &SetupGamePadButtonsMenu,
                     {}}};
SECTION GamePadS1 = Section(GamePad1), GamePadS2 = Section(GamePad2, 0, Empty);
SECTION* GamePadSections[] = {&GamePadS1, &GamePadS2};
// The game pad's buttons are the joystick's first four: the same section records.
SECTION* GamePadButtonsSections[] = {&JoystickS1, &JoystickS2};

// The label is empty because the menu's title already says what is shown; the file name stands
// alone on its line.
ENTRY External1[] = {{display, entry_showstring, Empty, Empty, ExternalControlFilename, {16}}};
ENTRY External2[] = {{selectable,
                      entry_editstring,
                      "Change External Program Name",
                      "Change the name of the external control program",
                      ExternalControlFilename,
                      {16}}};
SECTION ExternalS1 = Section(External1), ExternalS2 = Section(External2, 0, Empty);
SECTION* ExternalSections[] = {&ExternalS1, &ExternalS2};

// Holds nothing but links: the entries lead to three menus that each pair an analog section with a
// digital one for the same device.
ENTRY AdvancedControl1[] = {{selectable,
                             entry_submenu,
                             "Advanced Mouse Setup",
                             "Advanced setup for Mouse users",
                             &AdvancedMouseMenu,
                             {}},
                            {selectable,
                             entry_submenu,
                             "Advanced Joystick Setup",
                             "Advanced setup for Joystick users",
                             &AdvancedJoystickMenu,
                             {}},
                            {selectable,
                             entry_submenu,
                             "Advanced Rudder/Throttle Setup",
                             "Advanced setup for Rudder/Throttle users",
                             &AdvancedRudderMenu,
                             {}}};
SECTION AdvancedControlS1 = Section(AdvancedControl1);
SECTION* AdvancedControlSections[] = {&AdvancedControlS1};

// One set of arguments shared by the scale entries of the mouse, the joystick, the rudder and the
// throttle, so they cannot drift apart. The second and third numbers are the same amount with
// opposite signs.
constexpr std::int32_t ScaleArgs[] = {2, -262144, 262144, 65536, 1};
// A macro is used because the argument field of an entry is an array, and an array cannot be
// initialized from another array. Spelled out as a braced list, each number is converted to an
// ENTRYARG of its own, and the sixth argument, not listed, becomes zero.
#define SCALE_ARGS                                                                                           \
    { ScaleArgs[0], ScaleArgs[1], ScaleArgs[2], ScaleArgs[3], ScaleArgs[4] }

// Axis 0 is left-right and axis 1 forward-backward, in the function array and the scale array
// alike. A pick list gets its names as an argument, while its data is the text of the assigned
// function for that axis.
ENTRY AdvancedMouse1[] = {{selectable,
                           entry_picklist,
                           "Mouse X Axis   ",
                           "Assign an analog function to the left-right movment of the Mouse",
                           MouseAnalogAxes[0],
                           {analogaxes, 3}},
                          {selectable,
                           entry_picklist,
                           "Mouse Y Axis   ",
                           "Assign an analog function to the forward-backward movment of the Mouse",
                           MouseAnalogAxes[1],
                           {analogaxes, 3}},
                          {selectable, entry_value, "Mouse X Axis Scale", "Change Mouse X Axis Scale factor",
                           &MouseAnalogScales[0], SCALE_ARGS},
                          {selectable, entry_value, "Mouse Y Axis Scale", "Change Mouse Y Axis Scale factor",
                           &MouseAnalogScales[1], SCALE_ARGS}};
// Treats the movement of the mouse as four separate directions. An axis with number a owns the
// elements 2a and 2a + 1: left and right are 0 and 1, forward and backward 2 and 3.
ENTRY AdvancedMouse2[] = {{selectable,
                           entry_gamefunction,
                           "Mouse Forward  ",
                           "Assign a function to the forward movement of the Mouse",
                           MouseDigitalAxes[2],
                           {}},
                          {selectable,
                           entry_gamefunction,
                           "Mouse Backward ",
                           "Assign a function to the backward movement of the Mouse",
                           MouseDigitalAxes[3],
                           {}},
                          {selectable,
                           entry_gamefunction,
                           "Mouse Left     ",
                           "Assign a function to the left movement of the Mouse",
                           MouseDigitalAxes[0],
                           {}},
                          {selectable,
                           entry_gamefunction,
                           "Mouse Right    ",
                           "Assign a function to the right movement of the Mouse",
                           MouseDigitalAxes[1],
                           {}}};
SECTION AdvancedMouseS1 = Section(AdvancedMouse1, 0, "Analog Setup"),
        AdvancedMouseS2 = Section(AdvancedMouse2, 0, "Digital Setup");
SECTION* AdvancedMouseSections[] = {&AdvancedMouseS1, &AdvancedMouseS2};

// Covers axes 0 and 1 of the joystick arrays; the rudder menu works on axes 2 and 3 of the same
// arrays.
ENTRY AdvancedJoystick1[] = {{selectable,
                              entry_picklist,
                              "Joystick X Axis   ",
                              "Assign an analog function to the left-right movment of the Joystick",
                              JoystickAnalogAxes[0],
                              {analogaxes, 3}},
                             {selectable,
                              entry_picklist,
                              "Joystick Y Axis   ",
                              "Assign an analog function to the forward-backward movment of the Joystick",
                              JoystickAnalogAxes[1],
                              {analogaxes, 3}},
                             {selectable, entry_value, "Joystick X Axis Scale",
                              "Change Joystick X Axis Scale factor", &JoystickAnalogScales[0], SCALE_ARGS},
                             {selectable, entry_value, "Joystick Y Axis Scale",
                              "Change Joystick Y Axis Scale factor", &JoystickAnalogScales[1], SCALE_ARGS}};
// The same pairing as for the mouse: elements 2 and 3 for forward and backward, 0 and 1 for left
// and right.
ENTRY AdvancedJoystick2[] = {{selectable,
                              entry_gamefunction,
                              "Joystick Forward  ",
                              "Assign a function to the forward movement of the Joystick",
                              JoystickDigitalAxes[2],
                              {}},
                             {selectable,
                              entry_gamefunction,
                              "Joystick Backward ",
                              "Assign a function to the backward movement of the Joystick",
                              JoystickDigitalAxes[3],
                              {}},
                             {selectable,
                              entry_gamefunction,
                              "Joystick Left     ",
                              "Assign a function to the left movement of the Joystick",
                              JoystickDigitalAxes[0],
                              {}},
                             {selectable,
                              entry_gamefunction,
                              "Joystick Right    ",
                              "Assign a function to the right movement of the Joystick",
                              JoystickDigitalAxes[1],
                              {}}};
SECTION AdvancedJoystickS1 = Section(AdvancedJoystick1, 0, "Analog Setup"),
        AdvancedJoystickS2 = Section(AdvancedJoystick2, 0, "Digital Setup");
SECTION* AdvancedJoystickSections[] = {&AdvancedJoystickS1, &AdvancedJoystickS2};

// The rudder and the throttle count as the joystick's third and fourth axes, so they are found at
// 2 and 3 in the joystick's arrays and have none of their own.
ENTRY AdvancedRudder1[] = {{selectable,
                            entry_picklist,
                            "Rudder            ",
                            "Assign an analog function to the Rudder",
                            JoystickAnalogAxes[2],
                            {analogaxes, 3}},
                           {selectable,
                            entry_picklist,
                            "Throttle          ",
                            "Assign an analog function to the Throttle",
                            JoystickAnalogAxes[3],
                            {analogaxes, 3}},
                           {selectable, entry_value, "Joystick Rudder Axis Scale",
                            "Change Joystick Rudder Axis Scale factor", &JoystickAnalogScales[2], SCALE_ARGS},
                           {selectable, entry_value, "Joystick Throttle Axis Scale",
                            "Change Joystick Throttle Axis Scale factor", &JoystickAnalogScales[3],
                            SCALE_ARGS}};
// By the rule of two elements per axis, the rudder, axis 2, has 4 and 5, and the throttle, axis 3,
// has 6 and 7. The digital array therefore needs eight elements where the analog one needs four.
ENTRY AdvancedRudder2[] = {{selectable,
                            entry_gamefunction,
                            "Rudder Left       ",
                            "Assign a function to the left movement of the Rudder",
                            JoystickDigitalAxes[4],
                            {}},
                           {selectable,
                            entry_gamefunction,
                            "Rudder Right      ",
                            "Assign a function to the right movement of the Rudder",
                            JoystickDigitalAxes[5],
                            {}},
                           {selectable,
                            entry_gamefunction,
                            "Throttle Forward  ",
                            "Assign a function to the forward movement of the Throttle",
                            JoystickDigitalAxes[6],
                            {}},
                           {selectable,
                            entry_gamefunction,
                            "Throttle Backward ",
                            "Assign a function to the backward movement of the Throttle",
                            JoystickDigitalAxes[7],
                            {}}};
SECTION AdvancedRudderS1 = Section(AdvancedRudder1, 0, "Analog Setup"),
        AdvancedRudderS2 = Section(AdvancedRudder2, 0, "Digital Setup");
SECTION* AdvancedRudderSections[] = {&AdvancedRudderS1, &AdvancedRudderS2};
#undef SCALE_ARGS

// Generates one address line per possible player, however many take part at the moment. As in the
// other generated lists, the entries point at labels inside the same object, so it must not be
// copied.
struct NetworkAddressList {
    ENTRY entries[MAXNETWORKPLAYERS];
    char labels[MAXNETWORKPLAYERS][24];
    NetworkAddressList() {
        for (int n = 0; n < MAXNETWORKPLAYERS; ++n) {
            // Players are numbered from 1 on the screen: element 0 is "Player 1 Address".
            std::snprintf(labels[n], sizeof(labels[n]), "Player %d Address", n + 1);
            // The argument is one less than the size of the address buffer, which leaves room for
            // the terminating zero. Taken with sizeof, it follows any change to the buffer's size.
            entries[n] = {
                selectable,          entry_showstring,
                labels[n],           "host:port of the player's machine, or host alone for the socket number",
                NetworkAddresses[n], {std::int32_t{sizeof(NetworkAddresses[n]) - 1}}};
        }
    }
} NetworkAddressEntries;

ENTRY NetworkAddress1[] = {{display, entry_showvalue, "This Machine Is Player", Empty, &NetworkPlayer, {0}}};
// Players count from 1 here, as in the labels of the address list, so player p is the machine
// whose address is NetworkAddresses[p - 1]. Code that indexes the array with NetworkPlayer has to
// subtract the 1.
ENTRY NetworkAddress2[] = {{selectable,
                            entry_value,
                            "Change This Machine's Player",
                            "Which player of the game this machine is",
                            &NetworkPlayer,
                            {0, 1, MAXNETWORKPLAYERS}}};
SECTION NetworkAddressS1 = Section(NetworkAddress1), NetworkAddressS2 = Section(NetworkAddress2, 0, Empty),
        NetworkAddressS3 = Section(NetworkAddressEntries.entries, 0, Empty);
SECTION* NetworkAddressSections[] = {&NetworkAddressS1, &NetworkAddressS2, &NetworkAddressS3};
// Defined in the middle of the tables, unlike the other menus: it is local to this source file, so
// its definition must come before NetworkGame2, which takes its address.
MENU NetworkAddressMenu = Menu(NetworkAddressSections, "Network Players", FooterM);

// A summary taken from three settings. The player name and the RTS file are shared with the modem
// and serial menus, so a change made in one of the three is seen in the others.
ENTRY NetworkGame1[] = {{display, entry_showstring, "Player Name", Empty, PlayerName, {0}},
                        {display, entry_showvalue, "Number of Players", Empty, &NumberPlayers, {0}},
                        {display, entry_showstring, "RTS File", Empty, RTSName, {0}}};
// The number given to LaunchMultiPlayer tells the kind of game: 3 for network here, 2 for modem
// and 1 for serial in the tables further down. It has to agree with what that function tests for.
ENTRY NetworkGame2[] = {
    {selectable,
     entry_value,
     "Change Number of Players",
     "Change number of players in network game",
     &NumberPlayers,
     {2, 2, 4, 1, 0}},
    {selectable, entry_submenu, "Setup Network Socket Number", "Change Socket number", &NetworkSetupMenu, {}},
    {selectable, entry_submenu, "Setup Macros", MacroHelp, &MacrosSetupMenu, {}},
    {selectable, entry_submenu, "RTS File Selection", RTSHelp, &RTSMenu, {}},
    {selectable, entry_editstring, "Change Player Name", NameHelp, PlayerName, {11}},
    {selectable,
     entry_submenu,
     "Setup Player Addresses",
     "Name the machines of the network game",
     &NetworkAddressMenu,
     {}},
    {selectable,
     entry_routine,
     "Launch Kestrion",
     "Launch a network game of Kestrion",
     LaunchMultiPlayer,
     {3}}};
SECTION NetworkGameS1 = Section(NetworkGame1), NetworkGameS2 = Section(NetworkGame2, 0, Empty);
SECTION* NetworkGameSections[] = {&NetworkGameS1, &NetworkGameS2};

// Shows SocketNumber above the entry that changes it; both point at the one variable.
ENTRY NetworkSetup1[] = {{display, entry_showvalue, "Socket Number", Empty, &SocketNumber, {1}}};
ENTRY NetworkSetup2[] = {{selectable,
                          entry_value,
                          "Change Socket Number",
                          "Change the socket number used for all network communications",
                          &SocketNumber,
                          {1, 0, 65535}}};
SECTION NetworkSetupS1 = Section(NetworkSetup1), NetworkSetupS2 = Section(NetworkSetup2, 0, Empty);
SECTION* NetworkSetupSections[] = {&NetworkSetupS1, &NetworkSetupS2};

// The section has no title and no close flag, so the list stays open and several macros can be
// changed one after the other.
SECTION MacrosS1 = Section(Macros.entries);
SECTION* MacrosSections[] = {&MacrosS1};

// PhoneNumber is also the last argument of the entries in the phone list, so this line shows the
// number that the list has to offer for dialing.
ENTRY ModemGame1[] = {{display, entry_showstring, "Phone Number", nullptr, PhoneNumber, {28}},
                      {display, entry_showstring, "RTS File", Empty, RTSName, {0}},
                      {display, entry_showstring, "Player Name", Empty, PlayerName, {0}}};
// Three radio entries on one variable, with the values falling from top to bottom: 2 when the line
// is already up, 1 to wait for a call, 0 to dial. Just the last one has a use for the phone number
// shown above.
ENTRY ModemGame2[] = {
    {selectable,
     entry_radio,
     "Already Connected",
     "You have already established a modem connection",
     &ConnectType,
     {2}},
    {selectable, entry_radio, "Wait For Call", "Wait for your opponent to call you", &ConnectType, {1}},
    {selectable,
     entry_radio,
     "Dial your opponent",
     "Dial your opponent using the phone number shown",
     &ConnectType,
     {0}}};
// The menus for the port, the macros and the RTS file are the same objects that the serial game
// uses; a setting made for one kind of game therefore holds for the other too.
ENTRY ModemGame3[] = {
    {selectable, entry_submenu, "Setup COM port", PortHelp, &PortSetupMenu, {}},
    {selectable, entry_submenu, "Setup Modem", "Choose Modem and dialing options.", &ModemSetupMenu, {}},
    {selectable, entry_submenu, "Setup Macros", MacroHelp, &MacrosSetupMenu, {}},
    {selectable, entry_submenu, "RTS File Selection", RTSHelp, &RTSMenu, {}},
    {selectable, entry_editstring, "Change Player Name", NameHelp, PlayerName, {11}},
    {selectable,
     entry_submenu,
     "Phone Number List",
     "Change phone number to use when dialing",
     &PhoneNumberMenu,
     {}},
    {selectable,
     entry_routine,
     "Launch Kestrion",
     "Launch a modem game of Kestrion",
     LaunchMultiPlayer,
     {2}}};
SECTION ModemGameS1 = Section(ModemGame1), ModemGameS2 = Section(ModemGame2, 0, Empty),
        ModemGameS3 = Section(ModemGame3, 0, Empty);
SECTION* ModemGameSections[] = {&ModemGameS1, &ModemGameS2, &ModemGameS3};

ENTRY PortSetup1[] = {{display, entry_showvalue, "COM Port Number", Empty, &ComPort, {0}},
                      {display, entry_showvalue, "IRQ Number", Empty, &IrqNumber, {0}},
                      {display, entry_showvalue, "UART Address", Empty, &UartAddress, {1}},
                      {display, entry_showvalue, "Port Speed", Empty, &PortSpeed, {0}}};
// Each value has its own entry and variable. Choosing another COM port number through the first
// entry names no new interrupt or address, so those two have to be set through their own lines.
ENTRY PortSetup2[] = {
    {selectable, entry_value, "Change COM Port", "Change the COM Port number", &ComPort, {0, 1, 4}},
    {selectable,
     entry_value,
     "Change IRQ number",
     "Change the IRQ number of the COM Port",
     &IrqNumber,
     {0, 1, 15}},
    {selectable,
     entry_value,
     "Change UART address",
     "Change the UART address of the COM Port.",
     &UartAddress,
     {1, 0, 65535}},
    {selectable,
     entry_submenu,
     "Change Port Speed",
     "Choose Modem and dialing options.",
     &ChangePortSpeedMenu,
     {}}};
SECTION PortSetupS1 = Section(PortSetup1), PortSetupS2 = Section(PortSetup2, 0, Empty);
SECTION* PortSetupSections[] = {&PortSetupS1, &PortSetupS2};

// The speed in baud is passed as the routine's number, and DoPortSpeedSetup stores it unchanged.
// Label, help and number state the same speed three times and must be changed together.
ENTRY PortSpeed1[] = {
    {selectable, entry_routine, "19200 BAUD", "Set Port Speed to 19200 baud.", DoPortSpeedSetup, {19200}},
    {selectable, entry_routine, "38400 BAUD", "Set Port Speed to 38400 baud.", DoPortSpeedSetup, {38400}},
    {selectable, entry_routine, "57600 BAUD", "Set Port Speed to 57600 baud.", DoPortSpeedSetup, {57600}}};
SECTION PortSpeedS1 = Section(PortSpeed1, 1);
SECTION* PortSpeedSections[] = {&PortSpeedS1};

// Each setting takes two lines: a caption, then the string with an empty label. The captions are
// display entries of the submenu type with null data, so they lead nowhere and carry just their
// text.
ENTRY ModemSetup1[] = {{display, entry_submenu, "Modem Name", Empty, {}, {}},
                       {display, entry_showstring, Empty, Empty, ModemName, {50}},
                       {display, entry_submenu, "Initialization String", Empty, {}, {}},
                       {display, entry_showstring, Empty, Empty, InitString, {50}},
                       {display, entry_submenu, "Hangup String", Empty, {}, {}},
                       {display, entry_showstring, Empty, Empty, HangupString, {50}},
                       {display, entry_submenu, "Dialout String", Empty, {}, {}},
                       {display, entry_showstring, Empty, Empty, DialoutString, {50}}};
// The variable answers whether tone dialing is used: 1 for tone, 0 for pulse.
ENTRY ModemSetup2[] = {
    {selectable, entry_radio, "TONE dialing", "Use TONE dialing for all modem calls.", &ToneDial, {1}},
    {selectable, entry_radio, "PULSE dialing", "Use PULSE dialing for all modem calls.", &ToneDial, {0}}};
// Choosing a modem from the file concerns three buffers: name, initialization and hangup string;
// the leading 3 matches their number. One size is passed, that of ModemName, so the three buffers
// should be kept equally large. DialoutString is not among them and is changed through its own
// entry.
ENTRY ModemSetup3[] = {{selectable,
                        entry_fromfile,
                        "Choose Modem",
                        "Choose a modem from a modem file",
                        "MODEM.PCK",
                        {3, ModemName, InitString, HangupString, std::int32_t{sizeof(ModemName)}}},
                       {selectable,
                        entry_editstring,
                        "Change Init String",
                        "Change the initialization string for your modem",
                        InitString,
                        {50}},
                       {selectable,
                        entry_editstring,
                        "Change Hangup String",
                        "Change the hangup string for your modem",
                        HangupString,
                        {50}},
                       {selectable,
                        entry_editstring,
                        "Change Dialout String",
                        "Change the dialout string for your modem",
                        DialoutString,
                        {50}}};
SECTION ModemSetupS1 = Section(ModemSetup1), ModemSetupS2 = Section(ModemSetup2, 0, Empty),
        ModemSetupS3 = Section(ModemSetup3, 0, Empty);
SECTION* ModemSetupSections[] = {&ModemSetupS1, &ModemSetupS2, &ModemSetupS3};

// The count taken from the array includes the heading, so the section has MAXPHONEENTRIES + 1
// entries. It closes on a choice, which brings the user back to the modem menu with the number
// shown there.
SECTION PhoneNumberS1 = Section(Phones.entries, 1);
SECTION* PhoneNumberSections[] = {&PhoneNumberS1};

ENTRY SerialGame1[] = {{display, entry_showstring, "Player Name", Empty, PlayerName, {0}},
                       {display, entry_showstring, "RTS File", Empty, RTSName, {0}}};
// Offers the modem menu's common settings without its dialing parts. The number 1 tells
// LaunchMultiPlayer that this is a serial game.
ENTRY SerialGame2[] = {{selectable, entry_submenu, "Setup COM port", PortHelp, &PortSetupMenu, {}},
                       {selectable, entry_submenu, "Setup Macros", MacroHelp, &MacrosSetupMenu, {}},
                       {selectable, entry_submenu, "RTS File Selection", RTSHelp, &RTSMenu, {}},
                       {selectable, entry_editstring, "Change Player Name", NameHelp, PlayerName, {11}},
                       {selectable,
                        entry_routine,
                        "Launch Kestrion",
                        "Launch a serial game of Kestrion",
                        LaunchMultiPlayer,
                        {1}}};
SECTION SerialGameS1 = Section(SerialGame1), SerialGameS2 = Section(SerialGame2, 0, Empty);
SECTION* SerialGameSections[] = {&SerialGameS1, &SerialGameS2};

} // namespace

// The menus stand outside the unnamed namespace because the tables above, and other source files,
// refer to them by name. Taking the address of a menu before its definition works, since the
// tables store the pointer and read nothing through it.
MENU MainMenu = Menu(MainMenuSections, "Main Menu", FooterM);
// The question is asked by the display lines of the first section, so there is no title. It is one
// of two menus here with centring set; NetworkSetupMenu is the other.
MENU QuitMenu = Menu(QuitMenuSections, nullptr, "Esc Aborts", 1);
MENU SoundSetupMenu = Menu(SoundSetupSections, "Sound Setup", FooterM);
MENU SoundFXMenu = Menu(SoundFXSections, "Choose Sound FX Card", FooterM);
MENU MusicMenu = Menu(MusicSections, "Choose Music Card", FooterM);
MENU BlasterSetupMenu = Menu(BlasterSetupSections, "Sound Blaster Configuration", FooterM);
MENU BlasterAddressMenu = Menu(BlasterAddressSections, "Sound Blaster Address", FooterM);
MENU BlasterTypeMenu = Menu(BlasterTypeSections, "Sound Blaster Type", FooterM);
MENU BlasterInterruptMenu = Menu(BlasterInterruptSections, "Sound Blaster Interrupt", FooterM);
MENU Blaster8DmaMenu = Menu(Blaster8DmaSections, "Sound Blaster 8-bit DMA", FooterM);
MENU Blaster16DmaMenu = Menu(Blaster16DmaSections, "Sound Blaster 16-bit DMA", FooterM);
MENU NumVoicesMenu = Menu(NumVoicesSections, "Number of Voices", FooterM);
MENU NumBitsMenu = Menu(NumBitsSections, "Number of Mixing Bits", FooterM);
MENU NumChannelsMenu = Menu(NumChannelsSections, "Number of Channels", FooterM);
MENU MixRateMenu = Menu(MixRateSections, "Mixing Rate", FooterM);
MENU BlasterEmuAddressMenu = Menu(EmuAddressSections, "AWE 32 Emu Address", FooterM);
MENU MidiPortMenu = Menu(MidiPortSections, "MIDI Port", FooterM);
MENU RTSMenu = Menu(RTSSections, "RTS Menu", FooterM);
MENU DisplaySetupMenu = Menu(DisplaySetupSections, "Screen Setup", FooterM);
MENU VesaSetupMenu = Menu(VesaSetupSections, "Choose a VESA 1.0/2.0 Mode", FooterM);
MENU ControlMenu = Menu(ControlSections, "Controls Menu", FooterM);
MENU ControllerChoiceMenu = Menu(ControllerChoiceSections, "Choose a Controller Combination", FooterM);
// From this menu down to AdvancedRudderMenu the footer is the one that mentions the Del key. The
// entries that assign game functions are all found in this group.
MENU SetupMouseMenu = Menu(MouseSections, "Setup Mouse", FooterD);
MENU SetupJoystickMenu = Menu(JoystickSections, "Setup Joystick", FooterD);
MENU SetupHatButtonsMenu = Menu(HatSections, "Configure Hat Switch", FooterD);
MENU SetupGamePadMenu = Menu(GamePadSections, "Setup GamePad", FooterD);
MENU SetupGamePadButtonsMenu = Menu(GamePadButtonsSections, "Setup GamePad Buttons", FooterD);
MENU SetupExternalMenu = Menu(ExternalSections, "Setup External", FooterD);
MENU AdvancedControlMenu = Menu(AdvancedControlSections, "Advanced Control Setup", FooterD);
MENU AdvancedMouseMenu = Menu(AdvancedMouseSections, "Advanced Mouse Setup", FooterD);
MENU AdvancedJoystickMenu = Menu(AdvancedJoystickSections, "Advanced Joystick Setup", FooterD);
MENU AdvancedRudderMenu = Menu(AdvancedRudderSections, "Advanced Rudder Setup", FooterD);
MENU NetworkGameMenu = Menu(NetworkGameSections, "Network Game", FooterM);
MENU NetworkSetupMenu = Menu(NetworkSetupSections, "Network Socket #", FooterM, 1);
MENU MacrosSetupMenu = Menu(MacrosSections, "Duzu-Vur Macros Setup", FooterM);
MENU ModemGameMenu = Menu(ModemGameSections, "Modem Game", FooterM);
MENU PortSetupMenu = Menu(PortSetupSections, "COM Port Setup", FooterM);
MENU ChangePortSpeedMenu = Menu(PortSpeedSections, "Change Port Speed", FooterM);
MENU ModemSetupMenu = Menu(ModemSetupSections, "Modem Setup", FooterM);
// The one menu whose footer mentions E, matching the help text of the phone entries: E edits a
// line, Enter takes its number.
MENU PhoneNumberMenu = Menu(PhoneNumberSections, "Phone Numbers", FooterE);
MENU SerialGameMenu = Menu(SerialGameSections, "Serial Game", FooterM);

// The menu routine for the speed list. It takes its number as the speed itself, so any speed
// offered there works without a change here.
void DoPortSpeedSetup(std::int32_t speed) {
    PortSpeed = speed;
}

// Mode and size are set as a group, so that the three variables agree with each other. The number
// from the menu is not used.
void DoScreenBufferModeSetup(std::int32_t) {
    ScreenMode = 2;
    ScreenWidth = 320;
    ScreenHeight = 200;
}

// Sets the VESA mode number, lets the user pick a resolution, and then translates the picked row
// into a width and a height. Two steps are needed because the submenu can write just one variable,
// VesaBufferMode. An advisory box follows for the lower rows of the table.
void DoVesaBufferModeSetup(std::int32_t) {
    // The position of a row is its mode number, 0 to 12, and VesaBufferMode stores that number.
    // The menu offers four of the thirteen; the others still count, because removing one would
    // shift the numbers after it.
    static constexpr std::int32_t sizes[][2] = {
        {320, 200}, {360, 200}, {320, 240}, {360, 240},  {320, 400},   {360, 400},  {640, 350},
        {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    ScreenMode = 1;
    // The size is read after this call, since the choice is made during it. If the menu is left
    // without a choice, VesaBufferMode keeps its former value and the size is taken from that; the
    // value must then also lie between 0 and 12.
    HandleMenu(&VesaSetupMenu);
    // Choosing "640 x 480" stores 8, and row 8 gives a width of 640 here and a height of 480 in
    // the next line.
    ScreenWidth = sizes[VesaBufferMode][0];
    ScreenHeight = sizes[VesaBufferMode][1];
    // Of the modes the menu offers, 0 and 4 bring up the notice, while 8 and 9 do not. The text is
    // one string: adjacent literals are joined, and the line breaks inside it are the explicit
    // ones.
    if (VesaBufferMode <= 7)
        ErrorWindow("This mode requires a VESA 2.0 compliant video card.\n"
                    "We recommend using an external VESA 2.0 driver for\n"
                    "those video cards that do not support VESA 2.0.\n"
                    "The UNIVBE driver V5.1a from SciTech Software has\n"
                    "been tested with Kestrion and can be readily\n"
                    "found online.\n");
}

namespace {

// The common lookup behind the three name functions. It returns an empty string, not a null
// pointer, for a number outside the table or a position without a name, so the result can be drawn
// as it is.
const char* Named(const char* const* names, std::size_t count, std::int32_t value) {
    // The order of the tests matters: both bounds are checked before the table is read, because &&
    // stops at the first test that fails. With 14 names, 13 gives "None", while 14 and -1 give the
    // empty string.
    return value >= 0 && static_cast<std::size_t>(value) < count && names[value] ? names[value] : "";
}

} // namespace

// The positions in this table are the card numbers used by the sound and music menus. A name may
// differ in wording from the menu's label, but its position may not: 10 is "Sound Source" here and
// "Disney Sound Source" there.
const char* SoundCardName(std::int32_t card) {
    static constexpr const char* names[] = {"Sound Blaster", "Pro Audio Spectrum",
                                            "Sound Man 16",  "Adlib",
                                            "General Midi",  "Sound Canvas",
                                            "Awe 32",        "Wave Blaster",
                                            "SoundScape",    "Gravis Ultrasound",
                                            "Sound Source",  "Tandy Sound Source",
                                            "PC Speaker",    "None"};
    return Named(names, std::size(names), card);
}

// The table is indexed by the type number that BlasterType1 stores. The null pointers hold the
// places of 0 and 5, so that the later names keep their positions; these two numbers, like any
// number above 6, give an empty string.
const char* BlasterTypeName(std::int32_t type) {
    static constexpr const char* names[] = {nullptr,
                                            "Sound Blaster or Compatible",
                                            "Sound Blaster Pro",
                                            "Sound Blaster 2.0",
                                            "Sound Blaster Pro 2.0",
                                            nullptr,
                                            "Sound Blaster 16 or AWE32"};
    return Named(names, std::size(names), type);
}

// The positions match the values stored by the controller menu, so 3 is External and 6
// ThrustMaster. A new controller has to be added at the end, since a row put in between would
// rename every type after it.
const char* ControllerTypeName(std::int32_t type) {
    static constexpr const char* names[] = {"Keyboard",
                                            "Keyboard and Mouse",
                                            "Keyboard and Joystick",
                                            "Keyboard and External",
                                            "Keyboard and GamePad",
                                            "Keyboard and FlightStick",
                                            "Keyboard and ThrustMaster"};
    return Named(names, std::size(names), type);
}
