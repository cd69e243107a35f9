#pragma once
// Services the front-end screens share that belong to no single screen: the
// front-end clock, sprite drawing, a few text forms, zero-filled numbers,
// the mission areas' names and tables, the team types of the insertion,
// extraction, fire-support and break-contact scenes, the front-end time of
// day, and the frame bracket that erases and redraws the pointer.
#include <cstdint>
#include <span>
#include <string>

#include "campaign/common/sprite_set.h"

namespace mt::game::front {

// The game time in ticks (256 a second) as the game clock last took it.
int now();

// A sprite frame at its own size, top-left at (x, y); nothing for an empty
// frame or one whose width or height is 0.
void drawSprite(std::span<const uint8_t> sprite, int x, int y);

// The 4x6 font at x rounded down to a multiple of 4, row y, no background.
// Note the order: row first.
void text4x6(int y, int x, const std::string& text, uint8_t colour);
// The same centred on the clip's centre.
void text4x6Centered(int y, const std::string& text, uint8_t colour);
// The current font, centred on the clip's centre.
void drawTextCentered(int y, const std::string& text, uint8_t colour);
// Colour c at (x, y) over colour d one pixel right and down and colour e two.
void drawTextEmboss(int x, int y, const std::string& text, uint8_t c, uint8_t d, uint8_t e);
// The digits of |n| zero-filled to `width`, then "-" in front when n < 0.
std::string padNumber(int n, int width);

// The area's display name from its ".wd" file; empty when it has none.
std::string areaName(int a);
int areaRegion(int a);
int areaCampFrame(int a);

// From the mission data's insertion, extraction, fire-support and
// break-contact kinds (8: by helicopter).
int insertionTeamType();
int extractionTeamType();
int fireSupportTeamType();
int breakContactTeamType();

// The front end's clock face: hours 0..23 and minutes 0..59 that run with
// the game time, a minute every 15360 ticks.
namespace tod {
void set(int hour, int minute);
void add(int hours, int minutes);
void update();
int hour();
int minute();
// 0 day, 1 night, 2 twilight; the blend between them when `blend` is not null.
int paletteIndex(int* blend);
}  // namespace tod

// The frame bracket: renderBegin repaints the background picture while the
// widget state's redraw count lasts (answering true), else erases the
// pointer; renderEnd draws it. Screens draw between the two and present.
bool renderBegin();
void renderEnd();
// Discards the pointer motion gathered so far.
void mouseRecenter();

}  // namespace mt::game::front
