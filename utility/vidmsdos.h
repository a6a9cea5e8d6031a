// The keyboard interrupt routine, the mouse driver calls, and the library's own screen layer: a VGA
// (320x200) or VESA (linear frame buffer) screen of one byte a pixel with an off-screen buffer,
// clipped fills and copies, the DAC palette, and in VESA mode a software mouse cursor (the driver
// draws none there). Neither program draws through the screen layer; the mouse calls reach it.
#pragma once

#include <cstdint>

extern std::int32_t KEYBOARD_Started;
extern std::int32_t MOUSE_Installed;

void KEYBOARD_Startup();
void KEYBOARD_Shutdown();
void KEYBOARD_Isr();
// Nothing to do on DOS; waiting loops call it on every pass.
void ServiceEvents();

bool MOUSE_Init();
void MOUSE_Shutdown();
void MOUSE_GetDelta(std::int32_t* x, std::int32_t* y);
std::int32_t MOUSE_GetButtons();

constexpr std::uint8_t VESAMODE = 2; // any other mode given to VID_Init is VGA 320x200

struct vid_t {
    std::uint8_t mode; // 0 after VID_Shutdown
    std::int32_t initialized;
    std::uint8_t* screen;
    std::uint8_t* buffer;      // size bytes, owned
    std::int32_t* rowoffsets;  // height rows of bytesperline, owned
    std::int32_t bytesperline; // 320 in VGA mode, the mode's scan line in VESA mode
    std::int32_t size;         // bytesperline x height
    std::int32_t width, height;
    float aspect; // (width x 3) / (height x 4)
    std::int32_t bitsperpixel, numcolors;
};
extern vid_t vid;
extern std::int32_t vid_flushall; // the whole screen is to be redrawn

// A palette is 768 bytes of red, green, blue, 0-255; the DAC takes the top 6 bits.
void VID_Init(std::int32_t width, std::int32_t height, const std::uint8_t* palette, std::uint8_t mode);
void VID_Shutdown();
void VID_GetBuffer();
// Clipped to the clip rectangle. The cursor is hidden around any change of screen memory.
void VID_ClearRegion(std::uint8_t* buffer, std::int32_t clipx, std::int32_t clipy, std::int32_t clipwidth,
                     std::int32_t clipheight, std::int32_t pitch, std::int32_t x, std::int32_t y,
                     std::int32_t width, std::int32_t height, std::uint8_t color);
// Clipped to the source and to the clip rectangle; operation 0 copies, 1 ANDs, 2 ORs, others nothing.
void VID_BlitRegion(const std::uint8_t* source, std::int32_t sourcewidth, std::int32_t sourceheight,
                    std::int32_t sourcepitch, std::uint8_t* dest, std::int32_t clipx, std::int32_t clipy,
                    std::int32_t clipwidth, std::int32_t clipheight, std::int32_t destpitch,
                    std::int32_t sourcex, std::int32_t sourcey, std::int32_t width, std::int32_t height,
                    std::int32_t destx, std::int32_t desty, std::uint8_t operation);
void VID_UpdateRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void VID_Update();
void VID_UpdateScreen();
void VID_NormalizePalette(std::uint8_t* palette);
void VID_GetPalette(std::uint8_t* palette);
void VID_SetPalette(const std::uint8_t* palette);
void VID_ClearViewBuffer(std::uint8_t color);

// The cursor: 16 x 16 masks, the screen mask ANDed onto the screen, the cursor mask (ANDed with the
// colour) ORed after. It is drawn while its hide count is 0; it starts hidden. In VGA mode the
// driver's own cursor is shown instead and the position is halved from the driver's 640 columns.
void MOUSE_SetCursor(const std::uint8_t* screenmask, const std::uint8_t* cursormask, std::uint8_t color);
void MOUSE_ShowCursor();
void MOUSE_HideCursor();
void MOUSE_GetPosition(std::int32_t* x, std::int32_t* y);
// Set up and remove the software cursor and its callback; 0 when the driver does not answer.
std::int32_t MOUSE_VesaInit();
void MOUSE_VesaShutdown();
