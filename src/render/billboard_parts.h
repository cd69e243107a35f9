#pragma once
// The pieces of the billboard drawer (billboard.cpp): its state, the choice
// of set and frame, and the drawing of one soldier frame. Internal to the
// renderer and its tests.
#include <cstdint>

#include "render/billboard.h"
#include "render/palette_tone.h"

namespace mt::render {

struct BillboardState {
    UnitLookup unitLookup = nullptr;
    EffectPainter effectPainter = nullptr;
    AnimUpdate animUpdate = nullptr;
    UnitMark unitMark = nullptr;
    FriendlyMarker friendly = nullptr;
    const game::Unit* pointMan = nullptr;
    int lastRotation = 0;
    // The head mark's red remap and the base palette it was built from.
    Palette768 markPalette{};
    bool markValid = false;
    Remap256 markRemap{};
};
BillboardState& billboardState();

struct SpriteChoice {
    const char* set = nullptr;  // null: nothing is drawn
    int frame = 0;
};
// The set and frame for the unit's animation: `transition` while a sequence
// change runs, `offset` the ticks into it, `friendly` the mind's marker.
SpriteChoice billboardChoice(const game::Unit& u, bool transition, int32_t offset, bool friendly);

// Body, headgear, head mark and splash of one soldier frame in rotation r at
// (x, y) and scale s (1/256).
void billboardSoldier(int x, int y, int s, const SpriteChoice& choice, int r, game::Unit& u);

// The head mark's remap, rebuilt when the fade's base palette changed.
const Remap256& markRemap();

}  // namespace mt::render
