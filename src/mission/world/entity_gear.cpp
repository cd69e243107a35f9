// What units carry (weapons and items) and where teams go (routes).
#include "mission/world/entity.h"

#include "mission/world/exedata.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

constexpr int kNone = -1;
constexpr int kFullCount = 8;  // what a count of -1 stands for
constexpr int16_t kWordThree = 3;

constexpr int kRoundsValue = 5;     // weapon value: rounds a magazine
constexpr int kFireModesValue = 6;  // weapon value: the set of fire-mode bits

// The mode a fresh weapon is set to: burst before single before the others;
// a set without any of the four is taken whole.
uint8_t firstFireMode(int16_t set) {
    const auto m = uint8_t(set);
    if ((m & 0x0F) == 0) return m;
    for (uint8_t bit : {2, 1, 4, 8})
        if (m & bit) return bit;
    return m;
}

void initWeapon(WeaponNode& node, int type, int magazines) {
    // The type byte as given; a type beyond the table (or negative) reads its row 0.
    node.type = type == kNone ? 0 : uint8_t(type);
    const WeaponRow& row = weaponRow(type);
    node.rounds = row.v[kRoundsValue];
    node.counter = 0;
    node.word3 = kWordThree;
    node.magazines = int16_t(type == kNone ? 0 : magazines == kNone ? kFullCount : magazines);
    node.fireMode = firstFireMode(row.v[kFireModesValue]);
}

void initItem(ItemNode& node, int type, int count) {
    node.type = int16_t(type == kNone ? 0 : type);
    node.count = int16_t(type == kNone ? 0 : count == kNone ? kFullCount : count);
}

// The last node of a list built here. The walk takes at most as many steps
// as the pool has records, whatever the links say.
template <class Node>
Node* lastOf(Node* head, size_t poolSize) {
    Node* n = head;
    for (size_t steps = poolSize; n->next && steps > 0; --steps) n = n->next;
    return n;
}

}  // namespace

WeaponNode* entUnitAddWeapon(Unit* unit, int type, int magazines) {
    if (!unit) return nullptr;
    MissionState* s = ms();
    WeaponNode* node = nullptr;
    if (!unit->loadout) {
        unit->loadout = poolAlloc(s->loadoutPool);
        node = poolAlloc(s->weaponPool);
        unit->loadout->first = node;
        unit->loadout->current = node;
    } else {
        Loadout& l = *unit->loadout;
        if (!l.first) return nullptr;
        WeaponNode* last = lastOf(l.first, s->weaponPool.size());
        node = poolAlloc(s->weaponPool);
        last->next = node;
        if (!l.second) l.second = node;
    }
    initWeapon(*node, type, magazines);
    node->next = nullptr;
    return node;
}

void entWeaponInit(WeaponNode* node, int type, int magazines) {
    if (!node || type == kNone) return;
    initWeapon(*node, type, magazines);
}

WeaponNode* evtUnitFindWeapon(const Unit* unit, int type) {
    if (!unit || !unit->loadout) return nullptr;
    size_t steps = ms()->weaponPool.size();
    for (WeaponNode* n = unit->loadout->first; n && steps > 0; n = n->next, --steps)
        if (n->type == uint8_t(type)) return n;
    return nullptr;
}

ItemNode* entUnitAddItem(Unit* unit, int type, int count) {
    if (!unit) return nullptr;
    MissionState* s = ms();
    ItemNode* node = poolAlloc(s->itemPool);
    if (unit->items)
        lastOf(unit->items, s->itemPool.size())->next = node;
    else
        unit->items = node;
    initItem(*node, type, count);
    return node;
}

void entItemInit(ItemNode* node, int type, int count) {
    if (!node || type == kNone) return;
    initItem(*node, type, count);
}

void entAddWaypoint(Team* team, const Vec3& point) {
    if (!team || !team->ai) return;
    MissionState* s = ms();
    TeamAi& ai = *team->ai;
    WaypointNode* node = poolAlloc(s->waypointPool);
    node->pos = point;
    if (!ai.waypointHead) {
        ai.waypointHead = node;
        ai.waypoint = node;
        return;
    }
    WaypointNode* last = lastOf(ai.waypointHead, s->waypointPool.size());
    last->next = node;
    node->prev = last;
}

void entClearWaypoints(Team* team) {
    if (!team || !team->ai) return;
    team->ai->waypoint = nullptr;
    team->ai->waypointHead = nullptr;
}

}  // namespace mt::game::mission
