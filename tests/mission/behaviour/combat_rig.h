#pragma once
// A mission for the combat, casualty and order-key tests: the fixture
// world's models (with the wreck models), the combat fixture's weapon and
// wound rows in gd(), the casualty and order-key texts, a fresh mission
// state with the message ring enabled, and every message, sound effect and
// observed hit recorded. Teams are built straight in the pools with bodies
// the rig owns; world objects come from a small world of boxes placed far
// away, which a test moves and dresses as it needs. Everything process-wide
// comes back afterwards.
//
//   Team* squad = team(0, TeamType::Squad, 2, {100, 0, 100});
//   WeaponNode* rifle = arm(squad->members[0], fx::kWpnRifle, 20, 3, 1);
//   fx::seedDraws({50});
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fixtures/combat_data.h"
#include "fixtures/ds_texts.h"
#include "fixtures/message_texts.h"
#include "fixtures/ordnance_data.h"
#include "fixtures/rng_draws.h"
#include "fixtures/sound_fixtures.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/mission_world_support.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "platform/ticker.h"

namespace combattest {

namespace m = mt::game::mission;
using mt::game::ItemNode;
using mt::game::Mover;
using mt::game::Status;
using mt::game::mission::isDead;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using mt::game::WeaponNode;
using mt::game::WorldObject;

struct Effect {
    int id;
    int ticks;
    bool operator==(const Effect&) const = default;
};

struct Hit {
    const Unit* victim;
    int wound;
    bool operator==(const Hit&) const = default;
};

// A misfire roll above every fixture weapon's threshold: the shot fires.
constexpr uint16_t kFires = 50;
// World objects of the rig's world: boxes far from everyone, 100 apart.
constexpr int kObjects = 6;
constexpr int32_t kObjectsAway = 20000;

// An offset (dx, dz) around a unit facing +z (heading 0), as it lies
// around one facing a quarter turn further: heading 720 faces -x, 1440 -z
// and 2160 +x, so what lies ahead (+z) then lies along -x, -z or +x, and
// what lies along +x along +z, -x or -z.
inline Vec3 turned(int dx, int dz, int heading) {
    switch (heading) {
        case 0: return {dx, 0, dz};
        case 720: return {-dz, 0, dx};
        case 1440: return {-dx, 0, -dz};
        case 2160: return {dz, 0, -dx};
        default: ADD_FAILURE() << "not a quarter turn: " << heading; return {};
    }
}

class CombatTest : public test::MissionWorldTest {
   protected:
    void SetUp() override {
        MissionWorldTest::SetUp();
        savedRng_ = mt::engine::rng();
        savedFade_ = mt::engine::paletteFade();
        savedTicker_ = mt::engine::ticker();
        fx::putWreckModels(*w);
        fx::putEffectModels(*w);
        fx::putOrdnanceData(w->exe);
        fx::putCombatTexts(w->exe, helperOrder());
        fx::putMessageTexts(w->exe);
        fx::putSfxTable(w->exe, fx::sfxTable());
        boxEntry_ = w->boxEntry("HUT", 0, fx::kProbeGrid);
        auto records = fx::gridRecords(boxEntry_, 1, 100, kObjectsAway, kObjectsAway);
        for (int k = 1; k < kObjects; ++k) {
            auto r = records[0];
            r.x = kObjectsAway + 100 * k;
            records.push_back(r);
        }
        w->setWorld(0, records);
        begin(0);
        m::fxCreatePools();
        end();
        fx::applyCombatRows(m::gd());
        m::msgQueueReset();
        m::setMessageObserver([this](const m::Message& msg) { shown.push_back(msg.text); });
        effects() = {};
        m::setSfxObserver([](int id, int ticks, const Vec3*, int) { effects().push_back({id, ticks}); });
        m::setShotHitObserver([this](const mt::game::ShotRec&, const Unit* u, int wound) { hits.push_back({u, wound}); });
        m::fireTarget() = {};
    }
    void TearDown() override {
        m::setMessageObserver({});
        m::setSfxObserver(nullptr);
        m::setShotHitObserver({});
        m::setTimeCompressionHooks({});
        m::messages() = {};
        m::fireTarget() = {};
        mt::engine::rng() = savedRng_;
        mt::engine::paletteFade() = savedFade_;
        mt::engine::ticker() = savedTicker_;
        MissionWorldTest::TearDown();
    }

    // The helper order the fixture writes; a test class may ask for another.
    virtual std::array<int16_t, 4> helperOrder() const { return {1, 2, 3, 0}; }

    m::MissionState& s() { return *m::ms(); }

    // A team of `members` units in `slot`, each with a status, mover and
    // animation record (and a mind bound to the team with `minds`), bodies at
    // `at` distance units, member k moved k along x.
    Team* team(int slot, TeamType kind, int members, Vec3 at = {}, bool minds = false) {
        Team* t = m::poolAlloc(s().teamPool);
        t->kind = kind;
        s().teams[size_t(slot)] = t;
        s().teamCount = std::max(s().teamCount, slot + 1);
        for (int k = 0; k < members; ++k) {
            Unit* u = m::poolAlloc(s().unitPool);
            u->status = m::poolAlloc(s().statusPool);
            u->mover = m::poolAlloc(s().moverPool);
            u->anim = m::poolAlloc(s().animPool);
            u->body = &bodies_.emplace_back();
            place(u, {at.x + k, at.y, at.z});
            u->team = t;
            if (minds) {
                u->mind = m::poolAlloc(s().brainPool);
                u->mind->team = t;
                u->mind->flags = mt::game::Brain::kActive;
            }
            t->members[size_t(k)] = u;
        }
        return t;
    }
    // Puts the unit's body at (x, y, z) distance units.
    static void place(Unit* u, Vec3 at) {
        u->body->x = at.x * 256;
        u->body->y = at.y * 256;
        u->body->z = at.z * 256;
    }
    static Vec3 pos(const Unit* u) { return {u->body->x, u->body->y, u->body->z}; }

    // A weapon appended to the unit's list: thrown ones become the selected
    // grenade, the first other one the current weapon.
    WeaponNode* arm(Unit* u, int type, int rounds, int magazines = 0, uint8_t mode = 1) {
        if (!u->loadout) u->loadout = m::poolAlloc(s().loadoutPool);
        WeaponNode* w = m::poolAlloc(s().weaponPool);
        w->type = uint8_t(type);
        w->rounds = int16_t(rounds);
        w->magazines = int16_t(magazines);
        w->fireMode = mode;
        WeaponNode** tail = &u->loadout->first;
        while (*tail) tail = &(*tail)->next;
        *tail = w;
        if (m::wpnIsThrown(w)) {
            if (!u->loadout->second) u->loadout->second = w;
        } else if (!u->loadout->current) {
            u->loadout->current = w;
        }
        return w;
    }
    ItemNode* give(Unit* u, int kind, int count) {
        ItemNode* i = m::poolAlloc(s().itemPool);
        i->type = int16_t(kind);
        i->count = int16_t(count);
        ItemNode** tail = &u->items;
        while (*tail) tail = &(*tail)->next;
        *tail = i;
        return i;
    }

    // World object k of the rig's world, moved to (x, z) distance units.
    WorldObject* object(int k, int32_t x, int32_t z) {
        WorldObject* o = m::worldObjects()[size_t(k)];
        o->body->x = x * 256;
        o->body->z = z * 256;
        return o;
    }

    // A soldier record whose name field holds `name`.
    void name(Unit* u, const std::string& text) {
        u->record = m::poolAlloc(s().sePool);
        for (size_t i = 0; i < text.size() && i < u->record->lastName.size(); ++i) u->record->lastName[i] = text[i];
    }
    // The two lines of the point man's hand signal n.
    static std::vector<std::string> pointManSignal(int n) {
        return {fx::kMsgPlayerName, fx::dsTextOf(uint16_t(fx::kHandSignalTable + 2 * n))};
    }
    // The role text of member slot k.
    static std::string role(int k) { return fx::dsTextOf(uint16_t(fx::kRoleTable + 2 * k)); }
    static std::string text(uint16_t offset) { return fx::combatText(offset); }

    // Lands every projectile in flight, then resolves every finished shot.
    static void resolve() {
        for (mt::game::Projectile* p : m::ms()->projectiles)
            if (p && (p->control & mt::game::Projectile::kActive)) p->control |= mt::game::Projectile::kLanded;
        m::shotUpdateAll(64);
    }

    std::vector<int> effectIds() const {
        std::vector<int> ids;
        for (const Effect& e : effects()) ids.push_back(e.id);
        return ids;
    }
    static std::vector<Effect>& effects() {
        static std::vector<Effect> list;
        return list;
    }

    std::vector<std::string> shown;
    std::vector<Hit> hits;

   private:
    mt::engine::Rng savedRng_;
    mt::engine::PaletteFade savedFade_;
    mt::engine::Ticker savedTicker_;
    std::deque<mt::game::Obj3D> bodies_;
    int boxEntry_ = 0;
};

}  // namespace combattest
