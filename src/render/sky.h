#pragma once
// The backdrop of the 3D view by time of day: sky colours above the view's
// centre line and ground colours below it, taken from the original's two
// 256-entry gradients at two levels that follow the hour and creep along
// during the dawn hours. At low detail the backdrop is left to renderView's
// horizon fill with two flat colours chosen here. Also the four colour-remap
// tables of the soldier billboards, the time-of-day palette and the plain
// ground of the map view. Main thread only.
#include <cstdint>
#include <string>

#include "render/camera.h"
#include "render/data_file.h"

namespace mt::render {

// The two gradient levels and the mission clock (1/256 s) at which they last
// advanced. The mission loop and the front-end scenes set the clock
// reference when they start drawing.
struct SkyState {
    int32_t skyLevel = 128;
    int32_t groundLevel = 128;
    int32_t clockRef = 0;
};
SkyState& skyState();

// Reads "gradsky1.bin", "gradgrn1.bin" and "remap2.bin".."remap5.bin" from the
// archives once; false (and the tables unchanged) when one is missing,
// cannot be read or is shorter than 256 bytes, logged as "sky: " and the
// fault's account ("sky: remap4.bin in LIB03.LIB is damaged: 0 bytes, fewer
// than 256"). With `fault` the line is not logged but handed back there.
bool skyLoad(DataFileFault* fault = nullptr);
// The tables; null before a successful skyLoad.
const uint8_t* gradSkyTable();
const uint8_t* gradGroundTable();
// Remap table i (0..3, from "remap2.bin".."remap5.bin"); null for any other i.
const uint8_t* remapTable(int i);
// Forgets the tables and resets the state (tests).
void skyReset();

enum class TodPalette : int { Day = 0, Night = 1, Twilight = 2 };

// The time-of-day palette for the hour (0 day, 1 night, 2 twilight); sets both levels.
int todPaletteIndex(int hour, int minute);
// The palette file of index 0..2 ("" for any other index).
std::string todPaletteName(int i);

// The sky and ground colours at step k from the centre line, for levels A and
// B. Like the drawing they read the gradients loaded or not (zeros before).
uint8_t skyColourAt(int32_t skyLevel, int k);
uint8_t groundColourAt(int32_t groundLevel, int k);
// The map view's ground: ground-gradient entry 182 as it stands.
uint8_t mapGroundColour();

// Draws the backdrop of the camera's view for the detail level 0..5, and
// advances the levels by the mission clock during the dawn hours.
void todDrawSkyGround(const game::Camera& cam, int detail, int32_t clock, int hour);
// Fills the camera's view with the map view's ground colour.
void viewClearMapGround(const game::Camera& cam);

}  // namespace mt::render
