// Teams and units from the pools: allocation, joining a unit to its team
// with its body, mover, animation, personnel and mind, and the personnel
// itself.
#include "mission/world/entity.h"

#include <algorithm>
#include <array>

#include "campaign/campaign.h"
#include "mission/behaviour/services.h"
#include "mission/world/anim.h"
#include "mission/world/movement.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/base/error.h"

namespace mt::game::mission {

namespace {

constexpr int32_t kSquadCameraHeight = 256000;
constexpr int32_t kCameraHeight = 512000;
constexpr int16_t kCameraDistance = 96;
constexpr int16_t kCameraHeadingUnset = -1;

// What units without a soldier of their own know and can do.
constexpr std::array<uint8_t, 8> kFixedSkills = {15, 10, 5, 10, 15, 10, 20, 30};
constexpr std::array<uint8_t, 4> kFixedPersonnel8 = {200, 50, 60, 70};  // bytes 8..11
constexpr uint8_t kFixedExperience = 1;

bool isSquadClass(int c) { return c <= 2; }  // negative classes too
bool hasFixedPersonnel(int c) { return (c < 0 || c > 4) && c != int(UnitClass::Civilian); }

// A soldier record's bytes 116..143 into the status, field for field.
void copyRecordStatus(Status& st, const SeRecord& rec) { st = rec.status; }

// What neither a roster soldier nor a character brings into a mission.
void clearWounds(Status& st) {
    st.wounds = 0;
    st.wounds2 = 0;
    st.lightWounds = 0;
    st.heavyWounds = 0;
    st.bleeding = 0;
    st.load = 0;
}

// A soldier whose file is missing or damaged is still the roster's: his
// skills and experience come from his entry, his personnel bytes the file
// would have given stay 0, and his wounds, death, promotion and awards go
// back to the entry. (The original left such a unit unlinked: he fought
// with no skills, and a leader killed in the mission lived on in the
// campaign.)
void fromRoster(Unit& unit, int index) {
    RosterEntry* entry = rosterFind(index);
    if (!entry) return;
    unit.roster = entry;
    unit.record = entry->record;
    if (Status* st = unit.status) {
        if (entry->record) copyRecordStatus(*st, *entry->record);
        std::copy(entry->skills.begin(), entry->skills.end(), st->personnel.begin());
        st->bleeding = 0;
        // KEPT: the sum is taken in 8 bits before the cap, so a veteran of
        // many missions may wrap round to little experience.
        const int fromFile = entry->record ? entry->record->status.personnel[Status::kExperience] : 0;
        const uint8_t experience = uint8_t(fromFile + 2 * entry->missions);
        st->personnel[Status::kExperience] = std::min<uint8_t>(experience, kExperienceCap);
        clearWounds(*st);
    }
}

void fromCharacter(Unit& unit, int unitClass, int index) {
    int recordIndex = index;
    if (unitClass == int(UnitClass::Civilian)) recordIndex = kCivilianRecord;
    if (unitClass == int(UnitClass::Friendly)) recordIndex = kFriendlyRecord;
    SeRecord* rec = npcSeLoad(recordIndex);
    if (!rec) return;
    unit.record = rec;
    unit.roster = nullptr;
    if (Status* st = unit.status) copyRecordStatus(*st, *rec);
    rec->tableIndex = uint8_t(recordIndex);
    if (Status* st = unit.status) clearWounds(*st);
}

int firstEmptyMember(const Team& team) {
    for (int d = 0; d < kTeamMembers; ++d)
        if (!team.members[size_t(d)]) return d;
    return kTeamMembers;
}

}  // namespace

Unit* entAlloc(uint32_t flags) {
    MissionState* s = ms();
    Unit* u = poolAlloc(s->unitPool);
    if (flags & kWithStatus) u->status = poolAlloc(s->statusPool);
    if (flags & kWithMover) u->mover = poolAlloc(s->moverPool);
    if (flags & kWithAnim) u->anim = poolAlloc(s->animPool);
    if (flags & kWithMind) u->mind = poolAlloc(s->brainPool);
    return u;
}

Team* ent2Alloc(uint32_t flags) {
    MissionState* s = ms();
    Team* t = poolAlloc(s->teamPool);
    if (flags & kWithMind) t->ai = poolAlloc(s->teamAiPool);
    return t;
}

Team* entGroupCreate(TeamType kind, int formation, int fire, int order, uint32_t flags) {
    MissionState* s = ms();
    int slot = 0;
    while (slot < kTeamSlots && s->teams[size_t(slot)]) ++slot;
    if (slot == kTeamSlots) fatal("mission: team table full");
    Team* team = ent2Alloc(flags);
    s->teams[size_t(slot)] = team;
    ++s->teamCount;
    team->kind = kind;
    team->formation = int16_t(formation);
    team->fireOrder = int16_t(fire);
    team->order = int16_t(order);
    team->cameraHeight = kind == TeamType::Squad ? kSquadCameraHeight : kCameraHeight;
    team->cameraDistance = kCameraDistance;
    team->cameraHeading = kCameraHeadingUnset;
    if (flags & kWithMind) {
        if (s->firstMtmTeam == kNoTeam) {
            aiGroupOrdersReset(team);
        } else {
            const int record = slot - s->firstMtmTeam;
            const bool inFile = record >= 0 && size_t(record) < s->mtmTeams.size();
            aiGroupOrdersFromMission(team, inFile ? &s->mtmTeams[size_t(record)] : nullptr, slot, s->firstMtmTeam);
        }
    }
    s->teams[size_t(slot) + 1] = nullptr;
    return team;
}

Unit* entGroupAddUnit(Team* team, uint32_t flags, UnitClass unitClass, int index, int x, int z) {
    if (!team) return nullptr;
    const int d = firstEmptyMember(*team);
    Unit* unit = entAlloc(flags);
    if (d < kTeamMembers) team->members[size_t(d)] = unit;
    unit->team = team;
    unit->partner = nullptr;

    int variant = 0;
    if (unitClass == UnitClass::Boat || unitClass == UnitClass::Helicopter) {
        variant = index & 0xFF;
        index = -1;
    }
    unit->body = worldAddObject(unitSetClassWord(unit, unitClass, variant), x, z, kUnitBodyFlags);
    registerUnitBody(unit);

    if (flags & kWithMover) evtInitMover(unit, unitClass);
    if (flags & kWithAnim) sprInitUnitAnim(unit, int(unitClass));
    if (flags & kWithStatus) entUnitInitPersonnel(unit, unitClass, int8_t(index));
    if (flags & kWithMind) aiMindAttach(unit, team);

    if (d + 1 < kTeamMembers) {
        team->members[size_t(d) + 1] = nullptr;
    } else {
        // No slot is left for an end marker.
        team->formation = 0;
        team->fireOrder = 0;
    }
    return unit;
}

int unitInitBody(Unit* unit, UnitClass unitClass) {
    if (!unit || !unit->status) return 0;
    Status& st = *unit->status;
    const int c = int(unitClass);
    if (hasFixedPersonnel(c)) {
        std::copy(kFixedSkills.begin(), kFixedSkills.end(), st.personnel.begin());
        std::copy(kFixedPersonnel8.begin(), kFixedPersonnel8.end(), st.personnel.begin() + Status::kStrengthA);
        st.personnel[Status::kExperience] = kFixedExperience;
    }
    st.wounds = 0;
    st.lightWounds = 0;
    st.heavyWounds = 0;
    st.bleeding = 0;
    st.classWord = int16_t(c);
    return 1;
}

void entUnitInitPersonnel(Unit* unit, UnitClass unitClass, int index) {
    if (!unit) return;
    unitInitBody(unit, unitClass);
    if (index == -1) return;
    const int c = int(unitClass);
    if (isSquadClass(c))
        fromRoster(*unit, index);
    else
        fromCharacter(*unit, c, index);
}

const ModelDesc* unitSetClassWord(Unit* unit, UnitClass unitClass, int variant) {
    uint16_t at = kSoldierModel;
    switch (unitClass) {
        case UnitClass::Boat: at = variant ? kBoatVariantModel : kBoatModel; break;
        case UnitClass::Helicopter: at = variant ? kHelicopterVariantModel : kHelicopterModel; break;
        case UnitClass::Aircraft: at = kAircraftModel; break;
        default: break;
    }
    const ModelDesc* desc = model(at);
    if (unit) unit->model = desc;
    return desc;
}

}  // namespace mt::game::mission
