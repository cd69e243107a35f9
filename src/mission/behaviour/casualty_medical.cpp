// Medical status: the questions the HUD, the AI and the results ask of a
// Status, first aid with a medical kit, and the bleeding that runs out.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"

namespace mt::game::mission {

namespace {

bool dead(const Status& s) { return s.wounds & kWoundDead; }

// Removes up to two wounds of a count: 2 or more lose two, else one goes.
void heal(uint8_t& count) { count = uint8_t(count >= 2 ? count - 2 : 0); }

}  // namespace

int medStatus(const Status* s) {
    if (!s || dead(*s)) return 0;
    if (s->bleeding == 1 || s->heavyWounds > 0) return 2;
    return s->lightWounds > 0 ? 1 : 0;
}

int medWoundLevel(const Status* s) {
    if (!s || dead(*s)) return 0;
    if (s->bleeding == 1) return 2;
    constexpr uint16_t kHeavyBits = 0x0004 | 0x0008 | 0x0040 | 0x0080 | 0x0200;
    constexpr uint16_t kLightBits = 0x0001 | 0x0002 | 0x0010 | 0x0020 | 0x0100 | 0x0400 | 0x0800 | 0x1000 | 0x2000;
    int level = 0;
    for (int bit = 0; bit < 16 && level < 2; ++bit) {
        const uint16_t m = uint16_t(1u << bit);
        if (s->wounds & m & kHeavyBits) level += 2;
        if (s->wounds & m & kLightBits) level += 1;
    }
    return level > 2 ? 2 : level;
}

int medLegLevel(const Status* s) {
    if (!s) return 0;
    if (s->wounds & (0x40 | 0x80)) return 2;
    if (!(s->wounds & (0x10 | 0x20))) return 0;
    return s->lightWounds < 2 ? 1 : 2;
}

int medArmCount(const Status* s) {
    if (!s) return 0;
    return ((s->wounds & 0x0800) ? 1 : 0) + ((s->wounds & 0x1000) ? 1 : 0);
}

int medHeadCount(const Status* s) {
    if (!s) return 0;
    return ((s->wounds & (0x1 | 0x4)) ? 1 : 0) + ((s->wounds & (0x2 | 0x8)) ? 1 : 0);
}

int medTreat(Unit* medic, Unit* patient) {
    if (invCountItems(medic, kToolMedKit) <= 0 || !patient || !patient->status) return 0;
    Status& s = *patient->status;
    int answer;
    if (s.bleeding == 1) {
        s.bleeding = 0;
        if (s.heavyWounds >= 2) {
            heal(s.heavyWounds);
            answer = 2;
        } else if (s.heavyWounds == 1) {
            s.heavyWounds = 0;
            if (s.lightWounds > 0) --s.lightWounds;
            answer = 2;
        } else {
            answer = 1;
        }
    } else if (s.heavyWounds >= 2) {
        heal(s.heavyWounds);
        answer = 1;
    } else if (s.heavyWounds == 1) {
        s.heavyWounds = 0;
        if (s.lightWounds > 0) --s.lightWounds;
        answer = 1;
    } else if (s.lightWounds > 0) {
        heal(s.lightWounds);
        answer = 1;
    } else {
        return 0;
    }
    invUseItems(medic, kToolMedKit, 1);
    return answer;
}

void medBleedTick(int elapsed) {
    combat::forEachTeam([&](int, const Team& team) {
        combat::forEachMember(team, [&](Unit& u) {
            if (!u.status || !combat::alive(u) || u.status->bleeding != 1) return;
            Status& s = *u.status;
            if (s.bleedOut > int16_t(elapsed)) {
                s.bleedOut = int16_t(s.bleedOut - int16_t(elapsed));
                return;
            }
            // KEPT: the dead bit comes after the event, so its emergency
            // check still counts the bleeder among the living.
            evtUnitBledToDeath(&u);
            if (u.mind) aiMemberDeactivate(&u);
            s.wounds = uint16_t(s.wounds | kWoundDead);
        });
    });
}

}  // namespace mt::game::mission
