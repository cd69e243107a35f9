// Which set and frame a soldier shows: a running sequence change by its
// sequence, otherwise by movement, gait and posture. Divisions and
// remainders truncate toward zero, as the original's did; a negative clock
// gives a frame outside the set, which draws nothing.
#include "render/billboard_parts.h"

#include <algorithm>

namespace mt::render {

namespace {

SpriteChoice transitionFrame(int q, int32_t o) {
    switch (q) {
        case 4: return {"uc", (o % 128) / 64};
        case 5: return {"uc", std::min(1, 1 - (o % 128) / 64)};
        case 6: return {"up", (o % 256) / 128};
        case 7: return {"cp", (o % 128) / 64};
        case 8: return {"cp", 1 - (o % 128) / 64};
        case 9: return {"uf", (o % 512) / 256};
        case 11: return {"ua", 0};
        case 12: return {"ua", (o % 256) / 128};
        case 13: return {"cf", 0};
        case 14: return {"ca", 0};
        case 15: return {"ca", (o % 256) / 128};
        case 16: return {"cr", ((o % 768) / 256) % 2};
        case 17: return {"cw", ((o % 768) / 272) % 2};
        case 18: return {"pa", 0};
        case 19: return {"pa", (o % 256) / 128};
        default: return {};
    }
}

// Walking, running crouched or prone, or backing off (the frames run backwards).
SpriteChoice movingFrame(const game::Mover& m, int gait, int32_t k, bool friendly) {
    const bool back = m.moveMode == 3;
    const int32_t cycle = k % 768;
    int j = 0;
    switch (gait) {
        case 1:
            j = back ? 5 - cycle / 128 : cycle / 128;
            return friendly ? SpriteChoice{"ds", j % 4} : SpriteChoice{"cs", j};
        case 2:
            j = back ? 3 - cycle / 192 : cycle / 192;
            return friendly ? SpriteChoice{"dp", j % 2} : SpriteChoice{"ps", j};
        default:
            j = back ? 7 - cycle / 96 : cycle / 96;
            if (friendly) return {"ds", j % 4};
            return (m.flags & game::kMoverDeepWater) ? SpriteChoice{"uw", j % 2} : SpriteChoice{"us", j};
    }
}

SpriteChoice settledFrame(int q, bool friendly) {
    switch (q) {
        case 1:
            // The one-frame set "d" has no frame 1, which the original asked
            // for here: a crouching friendly soldier vanished. He shows frame 0.
            return friendly ? SpriteChoice{"d", 0} : SpriteChoice{"c", 0};
        case 2: return friendly ? SpriteChoice{"dp", 0} : SpriteChoice{"p", 0};
        case 3: return {"pi", 0};
        default: return friendly ? SpriteChoice{"d", 0} : SpriteChoice{"u", 0};
    }
}

}  // namespace

SpriteChoice billboardChoice(const game::Unit& u, bool transition, int32_t offset, bool friendly) {
    const game::Anim& a = *u.anim;
    if (transition && !friendly) return transitionFrame(a.sequence, offset);
    const game::Mover* m = u.mover;
    const int32_t k = a.clock;
    if (m && m->moveMode == 2 && m->posture == 0) {
        const int f = (k % 256) / 43;
        return friendly ? SpriteChoice{"ds", f % 4} : SpriteChoice{"uq", f};
    }
    if (m && (m->moveMode == 1 || m->moveMode == 3 || m->moveMode == 2)) return movingFrame(*m, a.gait, k, friendly);
    return settledFrame(a.sequence, friendly);
}

}  // namespace mt::render
