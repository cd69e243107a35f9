// The marching order's keys. A press on a hotspot acts three frames after
// its release with the key that armed it: the first press on a field only
// selects it, later ones change it -- the member's soldier, a weapon, its
// reload count or a tool. The leader cannot be changed.
#include <cstdint>

#include "campaign/campaign.h"
#include "campaign/loadout.h"
#include "campaign/tables.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/press_protocol.h"
#include "front/briefing_state.h"
#include "front/key_codes.h"

namespace mt::game::front {
namespace {

constexpr int kMarchLeaveHotspot = 28;
constexpr int kMarchColumns = 7;
constexpr int kMarchBlock = 24;  // soldiers are offered from the leader's block of 24 ids
constexpr int kMarchLastTool = 2;
constexpr int kMarchNoTool = -1;
constexpr int kMarchNoSoldier = -1;

bool marchStepKey(int k) { return k == ' ' || k == keys::kEnter; }

// The next free soldier of the leader's block from the member's own id on,
// up (Enter) or down (Space), without wrapping; the member's own id when
// none is free.
void marchNextSoldier(int m, bool up) {
    LoadoutEntry& member = campaign::loadout().members[size_t(m)];
    const int leader = campaign::header().leaderId;
    const int base = leader >= kMarchBlock ? kMarchBlock : 0;
    const int top = base + kMarchBlock - 1;
    const int cur = member.soldierId;
    if (cur != kMarchNoSoldier)
        if (RosterEntry* e = campaign::rosterFind(cur)) e->flags &= uint8_t(~kRosterInTeam);
    int id = up ? (cur < top ? cur + 1 : cur) : (cur > base ? cur - 1 : cur);
    int chosen = cur;
    for (; id >= base && id <= top; id += up ? 1 : -1) {
        if (id == leader) continue;
        const RosterEntry* e = campaign::rosterFind(id);
        if (e && e->flags == 0) {
            chosen = id;
            break;
        }
    }
    // An empty member with nobody free stays empty: rebuilding it would put
    // soldier 255 into the roster.
    if (chosen == kMarchNoSoldier) return;
    campaign::loadoutBuildMember(m, chosen);
}

void marchWeapon(int m, int slot, int column, int k, int& field) {
    LoadoutEntry& member = campaign::loadout().members[size_t(m)];
    if (marchStepKey(k)) {
        const int f = 12 * m + 2 + slot;
        if (field == f) {
            const int w = campaign::loadoutNextWeapon(member.weapons[size_t(slot)], campaign::header().campaign,
                                                      k == keys::kEnter, column);
            member.weapons[size_t(slot)] = int8_t(w);
            member.magazines[size_t(slot)] = int8_t(campaign::morvWeaponReloads(w));
        }
        field = f;
    } else if (k == '+' || k == '-') {
        const int f = 12 * m + 6 + slot;
        if (field == f) {
            const int most = campaign::morvWeaponReloads(member.weapons[size_t(slot)]);
            const int n = uint8_t(member.magazines[size_t(slot)]);
            if (k == '+' && n < most) member.magazines[size_t(slot)] = int8_t(n + 1);
            if (k == '-' && n > 0) member.magazines[size_t(slot)] = int8_t(n - 1);
        }
        field = f;
    } else {
        field = BriefingState::kNoField;
        return;
    }
    ui().redrawFrames = 2;
}

void marchTool(int m, int slot, int k, int& field) {
    const int f = 12 * m + 10 + slot;
    if (field == f) {
        int8_t& tool = campaign::loadout().members[size_t(m)].items[size_t(slot)];
        if (k == keys::kEnter && tool < kMarchLastTool) ++tool;
        if (k == ' ' && tool > kMarchNoTool) --tool;
    }
    field = f;
    ui().redrawFrames = 2;
}

}  // namespace

void briefingHotspotAction(int f, int k) {
    BriefingState& s = briefingState();
    if (f == kMarchLeaveHotspot) {
        briefingMarchingInput(s.marching[size_t(kMarchLeaveHotspot)].key, 0, 0);
        return;
    }
    if (f < 1 || f > kMarchLeaveHotspot) {
        s.editField = BriefingState::kNoField;
        return;
    }
    const int m = f / kMarchColumns;
    const int column = f % kMarchColumns;
    if (column == 0) {
        const int field = 12 * m;
        if (s.editField == field && marchStepKey(k)) marchNextSoldier(m, k == keys::kEnter);
        s.editField = field;
        ui().redrawFrames = 2;
    } else if (column <= 4) {
        marchWeapon(m, column - 1, column, k, s.editField);
    } else {
        marchTool(m, column - 5, k, s.editField);
    }
}

int briefingMarchingInput(int key, int dx, int dy) {
    BriefingState& s = briefingState();
    const PressSteps p = uiPressSteps(s.marching, key, dx, dy, s.done, [&](int) {
        briefingHotspotAction(ui().focus, s.marchingKey);
        return s.done ? 0 : 1;
    });
    if (p.ended) return p.answer;
    if (uiMenuArrowKeys(key, s.marching)) return 1;
    switch (key) {
        case 'e':
        case keys::kEsc: briefingBackToMain(); return 1;
        case keys::kAltX: s.done = true; return 0;
        case keys::kEnter:
        case ' ':
        case '+':
        case '-':
            if (const Button* b = uiFocused(s.marching); b && b->key != keys::kEnter) {
                ui().held = 1;
                s.marchingKey = key;
            }
            return 1;
        default: return 1;
    }
}

}  // namespace mt::game::front
