#pragma once
// A mission world for the unit and movement tests: the fixture's models with
// the soldiers' height words and the movement texts, the world of one
// obstacle of each type (ended, with the effect pools), the characters'
// files in an archive, a roster, the message ring enabled and every message
// and sound effect recorded. Process-wide hooks, observers and the random
// generator come back afterwards.
//
//   build();                                      // the obstacle world at (kRow, kRow)
//   Team* t = squad(2);                            // team slot 0, two soldiers
//   Unit* me = t->members[0];
//   at(me, obstacle(17), -2);                      // just before the type-17 object
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixtures/ds_texts.h"
#include "fixtures/mission_units.h"
#include "fixtures/sky_files.h"
#include "mission/world/entity.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission_world_support.h"
#include "platform/rng.h"

namespace test {

struct Sound {
    int effect, ticks;
    bool positioned;
    int result;
    bool operator==(const Sound&) const = default;
};

class UnitWorldTest : public MissionWorldTest {
   protected:
    static constexpr int32_t kRow = 1000;  // the obstacles stand at (kRow + 1000 i, kRow)

    void SetUp() override {
        MissionWorldTest::SetUp();
        savedRng_ = mt::engine::rng();
        fx::putMoverHeights(w->exe);
        fx::putMovementTexts(w->exe);
        clearProcessWide();
        sounds().clear();
        mt::game::mission::setMessageObserver([this](const mt::game::mission::Message& m) { shown.push_back(m.text); });
        mt::game::mission::setSfxObserver([](int effect, int ticks, const mt::game::Vec3* at, int result) {
            sounds().push_back({effect, ticks, at != nullptr, result});
        });
        mt::game::mission::setRosterLookup(roster.lookup());
    }
    void TearDown() override {
        clearProcessWide();
        mt::engine::rng() = savedRng_;
        MissionWorldTest::TearDown();
    }

    // The obstacle world (or `records`), ended, with the pools, the ring
    // reset and the characters but `missing` in an archive.
    void build(const std::set<int>& missing = {}, std::optional<std::vector<fx::WorldRec>> records = {}) {
        w->setWorld(0, records ? *records : fx::obstacleRecords(*w, kRow, kRow));
        begin(0);
        mt::game::mission::fxCreatePools();
        end();
        fx::KrlibWriter lib;
        fx::addCharacterFiles(lib, missing);
        fx::installArchive("PEOPLE.LIB", lib);
        mt::game::mission::msgQueueReset();
        shown.clear();
    }

    mt::game::WorldObject* obstacle(uint16_t type) {
        return mt::game::mission::worldObjects()[size_t(fx::obstacleIndex(type))];
    }
    // Puts the unit's body `offset` distance units before the object in x and z.
    static void at(mt::game::Unit* u, const mt::game::WorldObject* o, int offset) {
        u->body->x = o->body->x + offset * 256;
        u->body->z = o->body->z + offset * 256;
    }
    // Puts it at (x, z) distance units.
    static void place(mt::game::Unit* u, int32_t x, int32_t z) {
        u->body->x = x * 256;
        u->body->z = z * 256;
    }

    // A team of `members` soldiers of the class in the next free slot, all
    // with every record, far from every obstacle.
    mt::game::Team* team(mt::game::TeamType kind, int members, mt::game::UnitClass cls = mt::game::UnitClass::Squad,
                         uint32_t flags = 15) {
        mt::game::Team* t = mt::game::mission::entGroupCreate(kind, 1, 1, 0, flags);
        for (int k = 0; k < members; ++k) mt::game::mission::entGroupAddUnit(t, flags, cls, -1, 20000 + 100 * k, 20000);
        return t;
    }
    // The player's squad in slot 0 (the player's unit has no mind).
    mt::game::Team* squad(int members) {
        mt::game::Team* t = mt::game::mission::entGroupCreate(mt::game::TeamType::Squad, 1, 1, 0, 8);
        for (int k = 0; k < members; ++k)
            mt::game::mission::entGroupAddUnit(t, k == 0 ? 7 : 15, mt::game::UnitClass::Squad, -1, 20000 + 100 * k,
                                               20000);
        return t;
    }

    static std::vector<Sound>& sounds() {
        static std::vector<Sound> s;
        return s;
    }
    std::vector<std::string> shown;
    fx::TestRoster roster;

   private:
    static void clearProcessWide() {
        namespace m = mt::game::mission;
        m::setMessageObserver({});
        m::setSfxObserver(nullptr);
        m::setRosterLookup({});
        m::setGroundFxCameraHook({});
        m::setTimeCompressionHooks({});
        m::messages() = {};
    }
    mt::engine::Rng savedRng_;
};

}  // namespace test
