/*
 * Builds the four members' weapons and tools for a mission from their roster records and the
 * mission's objectives, and sums each member's load. loadoutBuildTeam builds the leader, then
 * three default members, through loadoutBuildMember. Each member's record weapons are first moved
 * to weapons usable in the current campaign, then replaced slot by slot according to the objective
 * kinds. loadoutComputeWeight reads the slots through loadoutWeapon and stores the sum in the
 * record. loadoutReleaseTeam clears the in-team flags and empties the members.
 */
#include "campaign/loadout.h"

#include <algorithm>
#include <cstddef>

#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/soldier_files.h"
#include "campaign/tables.h"
#include "platform/base/error.h"

namespace mt::game::campaign {

namespace {

constexpr int kMembers = 4;
constexpr int kClassSecond = 16;
constexpr int kMemberOneSecond = 16;  // member 1's second weapon, always
constexpr int kMembersExtra = 4;      // member 1's fourth weapon; members 2 and 3's third on a team objective
constexpr uint8_t kToolStandard = 1;
constexpr uint8_t kToolSnatch = 2;  // the leader's on a snatch; member 2's always
constexpr int32_t kMaxLoad = 32767;

// Objective kinds.
constexpr int kTargetTeam = 2;
constexpr int kDemolition = 3;
constexpr int kSnatch = 6;

// Campaign c allows bits 0..c: campaign 0 gives 1, campaign 2 gives (2 << 2) - 1 = 7. Campaign 7
// and later allow all eight bits, and a negative campaign allows none.
int yearMask(int campaign) {
    if (campaign < 0) return 0;
    return campaign >= 7 ? 0xFF : (2 << campaign) - 1;
}

// The main slot takes anything but class 16, though the demolition weapon is let in. The second
// slot takes class 16 only, without that weapon. Any other positive kind takes every weapon, and a
// kind of 0 or below takes none.
bool acceptedBy(int id, int kind) {
    const int cls = weapon(id).stat[WeaponInfo::kClass] & 0xFF;
    if (kind <= 0) return false;
    if (kind == kSlotMain) return cls != kClassSecond || id == kDemolitionWeapon;
    if (kind == kSlotSecond) return cls == kClassSecond && id != kDemolitionWeapon;
    return true;
}

// A slot holds its weapon's byte (kEmptySlot none) and the reload count of
// that byte's weapon.
void setWeapon(LoadoutEntry& m, int slot, int id) {
    // The id is cut to a byte, so -1 is stored as 255, and the reload count is looked up for that
    // same byte.
    const uint8_t byte = uint8_t(id);
    m.weapons[size_t(slot)] = int8_t(byte);
    m.magazines[size_t(slot)] = int8_t(morvWeaponReloads(byte));
}

bool anyObjectiveOfKind(int kind) {
    const auto& o = mci().objectives;
    return std::any_of(o.begin(), o.end(), [&](const MciObjective& x) { return x.kind == kind; });
}

}  // namespace

// A weapon whose mask is 4 is usable from campaign 2 on.
bool weaponUsable(int id, int campaign) {
    return (weapon(id).stat[WeaponInfo::kYearMask] & yearMask(campaign) & 0xFF) != 0;
}

int loadoutNextWeapon(int cur, int campaign, bool forward, int kind) {
    const int step = forward ? 1 : -1;
    // The search starts one step past cur. Forward from the last weapon, it starts at cur itself.
    int id = forward ? (cur < kLastLoadoutWeapon ? cur + 1 : cur) : (cur >= 0 ? cur - 1 : cur);
    for (; id >= 0 && id <= kLastLoadoutWeapon; id += step)
        if (weaponUsable(id, campaign) && acceptedBy(id, kind)) return id;
    // Running past the first weapon gives -1 (none); running past the last leaves cur.
    return id == -1 ? -1 : cur;
}

int loadoutFixWeaponForYear(int id) {
    // Ids below -2, and ids of 30 and up, pass through unchanged.
    if (id == -1 || id == -2) return -1;
    if (id < -2 || id >= 30) return id;
    const int campaign = header().campaign;
    int lo = -1;
    for (int w = id - 1; w >= 0; --w) {
        if (weaponUsable(w, campaign)) {
            lo = w;
            break;
        }
    }
    // Nothing between lo and id is usable, so this returns id itself when id is usable. Otherwise
    // it returns the next usable weapon above, else lo. For example, with 3 and 7 usable, id 5
    // gives 7.
    for (int w = lo + 1; w <= kLastLoadoutWeapon; ++w)
        if (weaponUsable(w, campaign)) return w;
    return lo;
}

int findObjectiveTarget(int kind) {
    if (kind != kTargetTeam && kind != kDemolition && kind != kSnatch) return -1;
    auto target = [&](const MciObjective& o) { return kind == kDemolition ? o.targetStructure : o.targetTeam; };
    const auto& o = mci().objectives;
    // The first objective counts even with a target of -1. A later match replaces it only when its
    // target is not -1, so the last such match wins.
    int answer = o[0].kind == kind ? target(o[0]) : -1;
    for (size_t k = 1; k < o.size(); ++k)
        if (o[k].kind == kind && target(o[k]) != -1) answer = target(o[k]);
    return answer;
}

void loadoutBuildMember(int n, int id) {
    // The original indexed the four members unchecked.
    if (n < 0 || n >= kMembers) return;
    // A soldier not yet on the roster is added first. If it still cannot be found, member n is
    // left as it stood.
    RosterEntry* e = rosterFind(id);
    if (!e) {
        rosterAdd(id);
        e = rosterFind(id);
        if (!e) return;
    }
    e->flags |= kRosterInTeam;
    const SeRecord rec = e->record ? *e->record : SeRecord{};

    LoadoutEntry& m = loadout().members[size_t(n)];
    m.soldierId = int8_t(uint8_t(id));
    m.recordByte = rec.tableIndex;
    m.items = {int8_t(kToolStandard), int8_t(kToolStandard)};
    for (int k = 0; k < 4; ++k) {
        const int w = rec.weapons[size_t(k)];
        // The leader's slots 0, 2 and 3 keep the record's ids as they are. Every other slot moves
        // to a weapon usable in this campaign.
        setWeapon(m, k, k == 1 || n != 0 ? loadoutFixWeaponForYear(w) : w);
    }

    if (n == 0) {
        const GameMode mode = g().mode;
        if (mode != GameMode::Practice && mode != GameMode::CommandLineMission) {
            // The recruit screen's choice; the reload counts stay those of
            // the record's weapons.
            m.weapons[0] = int8_t(header().preferredWeapons[0]);
            m.weapons[1] = int8_t(header().preferredWeapons[1]);
        }
        // When any objective is a demolition, the leader's fourth weapon becomes the demolition
        // weapon; otherwise it is the record's fourth weapon, unadjusted.
        setWeapon(m, 3, anyObjectiveOfKind(kDemolition) ? kDemolitionWeapon : rec.weapons[3]);
        if (findObjectiveTarget(kSnatch) != -1) m.items[0] = int8_t(kToolSnatch);
        m.items[1] = 0;
    } else if (n == 1) {
        setWeapon(m, 1, kMemberOneSecond);
        if (findObjectiveTarget(kDemolition) != -1) setWeapon(m, 2, kDemolitionWeapon);
        setWeapon(m, 3, kMembersExtra);
    } else {
        if (findObjectiveTarget(kDemolition) != -1) setWeapon(m, 3, kDemolitionWeapon);
        if (findObjectiveTarget(kTargetTeam) != -1) setWeapon(m, 2, kMembersExtra);
        if (n == 2) m.items[0] = int8_t(kToolSnatch);
    }
}

void loadoutBuildTeam() {
    loadoutBuildMember(0, header().leaderId);
    for (int m = 1; m < kMembers; ++m) loadoutBuildMember(m, rosterPickDefaultMember(m));
    // The end marker follows the four members.
    loadout().end = kEmptySlot;
}

void loadoutReleaseTeam() {
    for (LoadoutEntry& m : loadout().members) {
        if (RosterEntry* e = rosterFind(m.soldierId)) e->flags &= uint8_t(~kRosterInTeam);
        m.soldierId = int8_t(kEmptySlot);
        // Only the first weapon slot is emptied; the other slots stay until the next build.
        m.weapons[0] = int8_t(kEmptySlot);
    }
}

const WeaponInfo& loadoutWeapon(int n, int slot) {
    const LoadoutEntry& m = loadout().members[size_t(n)];
    const int8_t byte = m.weapons[size_t(slot)];
    const int id = uint8_t(byte);
    if (id >= kWeapons) {
        // The build keeps an id past the tables only as the record gave it;
        // a leader's first two slots in a campaign are the recruit screen's
        // choice instead, which the save file carries.
        const GameMode mode = g().mode;
        const bool chosen =
            n == 0 && slot < 2 && mode != GameMode::Practice && mode != GameMode::CommandLineMission;
        const RosterEntry* e = rosterFind(uint8_t(m.soldierId));
        // The run stops only when the bad byte is the record's own. Any other id past the tables
        // still goes to weapon(id).
        if (!chosen && e && e->record && e->record->weapons[size_t(slot)] == byte)
            fatal("bad weapon id %d (%s, byte %d)", id, morvSeSource(e->soldierId).c_str(),
                  int(offsetof(SeRecord, weapons)) + slot);
    }
    return weapon(id);
}

uint16_t loadoutComputeWeight(int n) {
    if (n < 0 || n >= kMembers) return 0;
    const LoadoutEntry& m = loadout().members[size_t(n)];
    RosterEntry* e = rosterFind(m.soldierId);
    if (!e || !e->record) return 0;
    // The sum starts from the load the record already holds, and it is stored back into that
    // field.
    int16_t& word = e->record->status.load;

    // The original added in 16 bits, so a load past 32767 wrapped negative
    // and came out as 0; a heavy load stays heavy here.
    int32_t load = word;
    // Each addition is clamped to 0..32767. For example, a load of 32000 plus a weight of 1000
    // gives 32767.
    auto add = [&](int64_t v) { load = int32_t(std::clamp<int64_t>(load + v, 0, kMaxLoad)); };
    auto addWeapon = [&](int slot) {
        if (uint8_t(m.weapons[size_t(slot)]) == kEmptySlot) return;
        const WeaponInfo& w = loadoutWeapon(n, slot);
        const int16_t reloadWeight = w.stat[WeaponInfo::kReloadWeight];
        add(w.stat[WeaponInfo::kWeight]);
        // Each magazine weighs the reload weight, or the weapon's own weight when the reload
        // weight is 0. For example, three magazines of a weapon weighing 5 with no reload weight
        // add 15.
        add(int64_t(uint8_t(m.magazines[size_t(slot)])) *
            (reloadWeight != 0 ? reloadWeight : w.stat[WeaponInfo::kWeight]));
    };
    auto addTool = [&](int slot) {
        const uint8_t id = uint8_t(m.items[size_t(slot)]);
        if (id != kEmptySlot) add(tool(id).value);
    };
    addWeapon(0);
    addTool(0);
    addWeapon(1);
    addTool(1);
    addWeapon(2);
    addWeapon(3);
    word = int16_t(load);
    // The clamp keeps this at 32767 or below.
    return uint16_t(word);
}

}  // namespace mt::game::campaign
