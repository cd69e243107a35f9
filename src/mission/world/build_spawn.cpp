// The soldiers of a mission: the squad from the campaign's loadout, the
// teams of the ".mtm" file and the hidden grenadier.
#include <algorithm>

#include "mission/behaviour/services.h"
#include "mission/world/anim.h"
#include "mission/world/build.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr uint32_t kLeaderFlags = kWithStatus | kWithMover | kWithAnim | build::kSpawnedFlag;  // the player's unit: no mind
constexpr uint32_t kSoldierFlags = kLeaderFlags | kWithMind;
constexpr int kSquadFire = 2;
constexpr int kNoEntry = -1;

constexpr int kFirstRecord = 1;  // a team's soldier record numbers
constexpr int kLastRecord = 21;
constexpr int kDefaultWeapon = 26;  // a soldier without weapons of his own
constexpr int kDefaultItem = 5;
constexpr int kFullTeamOption = 5;  // the difficulty option that spares the second soldier when set

constexpr int kGrenadierAt = 35;  // distance units, far in a corner of the map
constexpr int kGrenadierWeapon = 19;
constexpr int kGrenadierSidearm = 14;
constexpr uint8_t kGrenadierOrderFlags = 0x20;
constexpr int32_t kGrenadierDelay = 460800;  // thirty game minutes

struct SideKind {
    TeamType kind;
    UnitClass unitClass;
};

SideKind sideKind(int side) {
    switch (side) {
        case 0: return {TeamType::Civilian, UnitClass::Civilian};
        case 2: return {TeamType::NVA, UnitClass::NVA};
        case 3: return {TeamType::Friendly, UnitClass::Friendly};
        default: return {TeamType::VC, UnitClass::VC};  // side 1, and any other value
    }
}

// A character's own weapons and items from his soldier record.
void armFromRecord(Unit& u, const SeRecord& rec, int magazines) {
    entUnitAddWeapon(&u, rec.weapons[0], magazines);
    if (uint8_t(rec.weapons[1]) == SeRecord::kListEnd) {
        entUnitAddWeapon(&u, kDefaultWeapon, kNoEntry);
    } else {
        for (size_t k = 1; k < rec.weapons.size() && uint8_t(rec.weapons[k]) != SeRecord::kListEnd; ++k)
            entUnitAddWeapon(&u, rec.weapons[k], magazines >> 1);
    }
    if (uint8_t(rec.items[0]) == SeRecord::kListEnd) {
        entUnitAddItem(&u, kDefaultItem, 1);
        return;
    }
    for (size_t k = 0; k < rec.items.size() && uint8_t(rec.items[k]) != SeRecord::kListEnd; ++k)
        entUnitAddItem(&u, rec.items[k], 1);
}

void settle(Unit& u, int posture) {
    evtSetPosture(&u, posture);
    sprSetAnim(&u, posture);
}

}  // namespace

// One soldier fewer than stored, and one more fewer unless the difficulty
// keeps full teams.
int build::playedMembers(int stored, const std::array<int16_t, 8>& difficulty) {
    int c = stored;
    if (difficulty[kFullTeamOption] == 0) c = std::max(1, c - 1);
    return std::max(1, c - 1);
}

Team* entSpawnZuveRide() {
    MissionState* s = ms();
    Team* team = entGroupCreate(TeamType::Squad, 0, kSquadFire, -1, kWithMind);
    // All four stand on the insertion point; the formation snap spreads them.
    const int x = s->insertionPoint.x >> 8, z = s->insertionPoint.z >> 8;
    for (size_t k = 0; k < s->loadout.size(); ++k) {
        const LoadoutEntry& e = s->loadout[k];
        Unit* u = entGroupAddUnit(team, k == 0 ? kLeaderFlags : kSoldierFlags, UnitClass::Squad, e.soldierId, x, z);
        // A reload count is the campaign's byte, 0..255, as the briefing
        // shows it and the loads weigh it: 134 magazines are 134, not -122.
        for (size_t w = 0; w < e.weapons.size(); ++w)
            if (e.weapons[w] != kNoEntry) entUnitAddWeapon(u, e.weapons[w], uint8_t(e.magazines[w]));
        for (int8_t item : e.items)
            if (item != kNoEntry) entUnitAddItem(u, item, 1);
    }
    return team;
}

Team* entSpawnMtmTeam(MtmTeam& record) {
    const SideKind sk = sideKind(record.side);
    Team* team = entGroupCreate(sk.kind, record.formation, kSquadFire, 0, kWithMind);
    const int c = build::playedMembers(record.memberCount, ms()->difficulty);
    record.memberCount = int16_t(c);
    const int magazines = build::eraWord(kSoldierMagazineWords);
    const int x = record.pos.x >> 8, z = record.pos.z >> 8;
    const bool waiting = uint8_t(record.order) == TeamAi::kOrderWaiting;
    for (int i = 0; i < std::min(c, kTeamMembers); ++i) {
        const int r = std::clamp<int>(record.soldiers[size_t(i)], kFirstRecord, kLastRecord);
        Unit* u = entGroupAddUnit(team, kSoldierFlags, sk.unitClass, r - 1, x, z);
        if (u->record) {
            armFromRecord(*u, *u->record, magazines);
        } else {
            entUnitAddWeapon(u, kNoEntry, kNoEntry);
            entUnitAddWeapon(u, kDefaultWeapon, kNoEntry);
            entUnitAddItem(u, kDefaultItem, 1);
        }
        if (i == 0 && u->body) u->body->heading = int16_t(record.heading * 8);
        if (waiting) {
            settle(*u, engine::rng().range(2) + 1);
            unitHideChain(u);
        } else {
            settle(*u, engine::rng().range(2));
        }
        if (sk.kind == TeamType::Friendly) {
            settle(*u, kStanding);
            if (u->mind) u->mind->captive = 1;
        }
    }
    return team;
}

Team* entSpawnHiddenGrenadier() {
    MissionState* s = ms();
    const int32_t first = s->firstMtmTeam;
    s->firstMtmTeam = kNoTeam;
    Team* team = entGroupCreate(TeamType::VC, 0, kSquadFire, 0, kWithMind);
    s->firstMtmTeam = first;
    team->ai->orderKind = TeamAi::kOrderWaiting;
    team->ai->orderFlags = kGrenadierOrderFlags;
    team->ai->startTimer = kGrenadierDelay;
    Unit* u = entGroupAddUnit(team, kSoldierFlags, UnitClass::VC, 0, kGrenadierAt, kGrenadierAt);
    entUnitAddWeapon(u, kGrenadierWeapon, kNoEntry);
    entUnitAddWeapon(u, kGrenadierSidearm, kNoEntry);
    evtSetPosture(u, kProne);
    if (u->mind) u->mind->flags = 0;
    unitHideChain(u);
    s->hiddenGrenadier = u;
    return team;
}

void entUnitPushBackFromObjective(Unit* unit, int n) {
    if (!unit || !unit->body) return;
    build::pushAwayFromObjective(*unit, n * 256);
}

int entUnitFaceObjective(Unit* unit) {
    if (!unit || !unit->body) return 0;
    const Vec3 at = build::where(*unit->body);
    unit->body->heading = int16_t(geoBearing(&at, &build::objectiveOne()) * 8);
    return unit->body->heading;
}

}  // namespace mt::game::mission
