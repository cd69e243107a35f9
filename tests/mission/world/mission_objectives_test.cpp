// The objectives: each kind completing once within its range, the texts,
// signal and sound of a completion, the checks that find no target, the
// target look-ups and the special flags.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/ds_texts.h"
#include "mission/behaviour/records.h"
#include "mission/world/entity.h"
#include "mission/world/world.h"
#include "mission_build_support.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

namespace {

// Every test starts with the mission populated and all objective slots reset to kind 0, which the
// checks treat as no objective. Only the slots a test sets can complete or be found.
class Objectives : public test::MissionBuildTest {
   protected:
    void SetUp() override {
        MissionBuildTest::SetUp();
        populate(mission());
        // The defaults of objective() leave no team and no structure (-1). A slot left over from
        // an earlier step therefore never names a target.
        for (auto& o : s().objectives) o = objective(0);
    }
    // Slot 0 of the team table holds the squad, and member 0 is its leader.
    Unit* leader() { return s().teams[0]->members[0]; }
    // Kind, team and structure are narrowed to int16_t. Record numbers such as 32000 or -32000 in
    // the look-up tests still fit the field unchanged.
    static mt::game::MciObjective objective(int kind, int team = -1, int structure = -1) {
        mt::game::MciObjective o;
        o.kind = int16_t(kind);
        o.targetTeam = int16_t(team);
        o.targetStructure = int16_t(structure);
        return o;
    }
    // Empties the game's message list and queue as well as the captured texts and sounds. What a
    // case then inspects comes only from its own check.
    void clearMessages() {
        m::messages() = {};
        m::msgQueueReset();
        shown.clear();
        sounds().clear();
    }
    static Vec3 posOf(const mt::game::Obj3D* b) { return {b->x, b->y, b->z}; }
    // The squad leader `d` distance units east of the point.
    void leaderAt(const Vec3& p, int d) {
        // Only x is offset and y is left alone. For example, d = 449 puts the leader 449 * 256 =
        // 114944 east of the point, on the same z line.
        leader()->body->x = p.x + d * 256;
        leader()->body->z = p.z;
    }
    // A VC team of two as the objective's target (its record number).
    Team* targetTeam(mt::game::MciObjective& o) {
        // Objectives store a team as a record number counted from firstMtmTeam, not as a table
        // slot. For example, with firstMtmTeam 2 a team in slot 4 is written as record 2.
        Team* t = team(TeamType::VC, 2);
        o.targetTeam = int16_t(m::grpIndex(t) - s().firstMtmTeam);
        return t;
    }
    void reviveAll() {
        // The walk stops at the first empty slot of the team table. Units without a status block
        // are skipped.
        for (int i = 0; s().teams[size_t(i)]; ++i)
            for (Unit* u : s().teams[size_t(i)]->members)
                if (u && u->status) u->status->wounds = 0;
    }
    void setAboard(bool on) {
        // The mover flags are overwritten, not ORed. Turning the flag off clears every other mover
        // flag of the squad as well.
        for (Unit* u : s().teams[0]->members)
            if (u) u->mover->flags = on ? mt::game::kMoverAboard : 0;
    }
};

// Each kind appears with one distance just inside its range and the next one just outside it:
// reach 449/450, capture and demolish 2399/2400, destroy 1199/1200, secure 2999/3000, and place a
// tool 239/240.
TEST_F(Objectives, EachKindCompletesOnceWithinItsRange) {
    const struct {
        const char* name;
        int kind, d;
        // By default the structure stands with strength 100, so a case must lower it for demolish
        // or destroy to count.
        int strength = 100;
        uint16_t type = 0;  // the structure's model type
        int deadEnemies = 0;
        bool disabled = false, allDead = false, aboard = false;
        int done = 0;
    } cases[] = {
        {.name = "reach", .kind = 1, .d = 449, .done = 1},
        {.name = "reach too far", .kind = 1, .d = 450},
        {.name = "reach, all aboard", .kind = 1, .d = 10, .aboard = true},
        {.name = "capture a dead team", .kind = 2, .d = 2399, .allDead = true, .done = 1},
        {.name = "capture a secured member", .kind = 2, .d = 2399, .disabled = true, .done = 1},
        {.name = "capture too far", .kind = 2, .d = 2400, .disabled = true},
        {.name = "capture a team still fighting", .kind = 2, .d = 10},
        {.name = "demolish", .kind = 3, .d = 2399, .strength = 0, .done = 1},
        {.name = "demolish while all aboard", .kind = 3, .d = 2399, .strength = -5, .aboard = true, .done = 1},
        {.name = "demolish too far", .kind = 3, .d = 2400, .strength = 0},
        {.name = "demolish, still standing", .kind = 3, .d = 10, .strength = 1},
        {.name = "destroy", .kind = 4, .d = 1199, .strength = 0, .done = 1},
        {.name = "destroy too far", .kind = 4, .d = 1200, .strength = 0},
        {.name = "destroy by enemies killed", .kind = 4, .d = 1199, .type = 1, .deadEnemies = 5, .done = 1},
        {.name = "destroy, four enemies killed", .kind = 4, .d = 1199, .strength = 0, .type = 1, .deadEnemies = 4},
        {.name = "secure", .kind = 5, .d = 2999, .disabled = true, .done = 1},
        {.name = "secure beyond the range", .kind = 5, .d = 3000, .disabled = true},
        {.name = "secure nobody", .kind = 5, .d = 10},
        {.name = "secure, second kind", .kind = 6, .d = 2999, .disabled = true, .done = 1},
        {.name = "place a tool", .kind = 7, .d = 239, .done = 1},
        {.name = "place a tool too far", .kind = 7, .d = 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses objective slot 1, so the once-only mark of one case must not stop the
        // next. The slot is rebuilt and the target is new each time.
        mt::game::MciObjective& o = s().objectives[1];
        o = objective(c.kind);
        Vec3 point;
        mt::game::WorldObject* structure = nullptr;
        Team* target = nullptr;
        // Kinds 2, 5 and 6 aim at a team, and every other kind aims at a structure. Kind 6 behaves
        // like kind 5 in the table.
        if (c.kind == 2 || c.kind == 5 || c.kind == 6) {
            target = targetTeam(o);
            if (c.allDead)
                for (int k = 0; k < 2; ++k) target->members[size_t(k)]->status->wounds = mt::game::kWoundDead;
            // Disabling only the second member is enough for capture and secure to complete while
            // the first member is still alive.
            if (c.disabled) target->members[1]->mover->flags |= mt::game::kMoverDisabled;
            point = posOf(target->members[0]->body);
        } else {
            structure = obstacle(c.type);
            // Clearing the flags removes the done bit (bit 1) that an earlier case may have set on
            // the same obstacle.
            structure->flags = 0;
            structure->strength = int16_t(c.strength);
            o.targetStructure = int16_t(fx::obstacleIndex(c.type));
            point = posOf(structure->body);
        }
        // For model type 1, strength does not decide destroy. Five dead NVA complete it even at
        // strength 100, and four do not complete it even at strength 0.
        if (c.deadEnemies) {
            Team* fallen = team(TeamType::NVA, c.deadEnemies);
            for (int k = 0; k < c.deadEnemies; ++k) fallen->members[size_t(k)]->status->wounds = mt::game::kWoundDead;
        }
        // Aboard is set before the check. With it, reach fails even 10 units away, while demolish
        // still completes, silently.
        setAboard(c.aboard);
        leaderAt(point, c.d);
        clearMessages();

        // The first check returns 1 exactly when the case should complete.
        EXPECT_EQ(m::msnCheckObjective(1), c.done);
        if (c.done) {
            // The objective texts are indexed by kind.
            const std::string text = fx::dsTextOf(fx::kObjectiveTexts[size_t(c.kind)]);
            if (c.aboard) {
                EXPECT_EQ(shown, std::vector<std::string>{text});
                EXPECT_TRUE(sounds().empty());
            } else {
                // Off board, a completion shows three texts (the objective text, the player name
                // and a further text) and plays one positioned sound, effect 51 for 512 ticks.
                EXPECT_EQ(shown, (std::vector<std::string>{text, fx::kMsgPlayerName, fx::dsTextOf(7344 + 2 * 5)}));
                ASSERT_EQ(sounds().size(), 1u);
                EXPECT_EQ(sounds()[0].effect, 51);
                EXPECT_EQ(sounds()[0].ticks, 512);
                EXPECT_TRUE(sounds()[0].positioned);
            }
            // A structure records completion in bit 1 of its flags. A team records it as
            // kMoreObjectiveDone (value 8) on its first member's mover.
            if (structure) {
                EXPECT_EQ(structure->flags & 1, 1);
            } else {
                EXPECT_EQ(target->members[0]->mover->moreFlags & mt::game::kMoreObjectiveDone, 8);
            }
            EXPECT_EQ(m::msnCheckObjective(1), 0) << "once only";
        } else {
            EXPECT_TRUE(shown.empty());
        }
        // Wounds and the aboard flag are reset so that units killed here do not satisfy or block
        // the next case.
        reviveAll();
        setAboard(false);
    }
}

TEST_F(Objectives, ChecksWithoutATargetFindNothing) {
    // The leader stands on obstacle 0, whose strength is kept at 0. A rejected kind or index is
    // then the only thing that can stop a completion.
    leaderAt(posOf(obstacle(0)->body), 0);
    const struct {
        const char* name;
        int kind, team, structure;
    } cases[] = {
        {"kind 0", 0, 0, 0},         {"kind 8", 8, 0, 0},          {"negative kind", -1, 0, 0},
        {"no structure", 3, 0, -1},  {"structure beyond the world", 3, 0, 9999},
        {"no team", 2, -1, 0},       {"team beyond the table", 5, 30, 0}, {"empty team slot", 5, 15, 0},
    };
    for (const auto& c : cases) {
        s().objectives[0] = objective(c.kind, c.team, c.structure);
        obstacle(0)->strength = 0;
        EXPECT_EQ(m::msnCheckObjective(0), 0) << c.name;
    }
    // Objective numbers outside slots 0 to 2 return 0 without a check.
    for (int i : {-1, 3, 100}) EXPECT_EQ(m::msnCheckObjective(i), 0) << i;
    EXPECT_TRUE(shown.empty());
}

TEST_F(Objectives, AllThreeInOrder) {
    // Objective 0 names obstacle 1 and objective 2 names obstacle 0, while objective 1 stays kind
    // 0 from SetUp. Two completions of three texts each give six texts, with the same text opening
    // each group.
    obstacle(0)->strength = 0;
    obstacle(1)->strength = 0;
    s().objectives[0] = objective(3, -1, int16_t(fx::obstacleIndex(1)));
    s().objectives[2] = objective(3, -1, int16_t(fx::obstacleIndex(0)));
    leaderAt(posOf(obstacle(0)->body), 500);
    m::msnCheckObjectives();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], fx::dsTextOf(14821));
    EXPECT_EQ(shown[3], fx::dsTextOf(14821));
    EXPECT_EQ(obstacle(0)->flags & 1, 1);
    EXPECT_EQ(obstacle(1)->flags & 1, 1);
}

TEST_F(Objectives, TargetTeamsNearAPoint) {
    mt::game::MciObjective& o = s().objectives[0];
    o.kind = 2;
    Team* t = targetTeam(o);
    // The look-up answers with the table slot from grpIndex, not with the objective's record
    // number.
    const int slot = m::grpIndex(t);
    const Vec3 leaderPos = posOf(t->members[0]->body);
    const struct {
        int distance;
        bool dead;
        int found;
    } cases[] = {{23999, false, slot}, {24000, false, -1}, {0, true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // The point lies distance * 256 west of the team's first member, at y 0.
        const Vec3 near = {leaderPos.x - c.distance * 256, 0, leaderPos.z};
        for (Unit* u : {t->members[0], t->members[1]}) u->status->wounds = c.dead ? mt::game::kWoundDead : 0;
        EXPECT_EQ(m::msnFindObjectiveTarget(2, &near), c.found);
    }
    for (Unit* u : {t->members[0], t->members[1]}) u->status->wounds = 0;
    // Objective 0 is kind 2, so asking for kind 6 matches no slot.
    EXPECT_EQ(m::msnFindObjectiveTarget(6, &leaderPos), -1) << "another kind";
    // Without a point no distance test applies, and the named team is returned.
    EXPECT_EQ(m::msnFindObjectiveTarget(2, nullptr), slot);

    // A later objective's team replaces the answer only when it is valid,
    // with or without a point: callers index the team table with it.
    Team* other = team(TeamType::NVA, 1);
    s().objectives[2] = objective(2, m::grpIndex(other) - s().firstMtmTeam);
    EXPECT_EQ(m::msnFindObjectiveTarget(2, nullptr), m::grpIndex(other));
    EXPECT_EQ(m::msnFindObjectiveTarget(2, &leaderPos), m::grpIndex(other));
    // Records 20, 30, 32000 and -32000 are invalid, so objective 2 leaves objective 0's answer in
    // place.
    for (int record : {20, 30, 32000, -32000}) {
        s().objectives[2].targetTeam = int16_t(record);
        EXPECT_EQ(m::msnFindObjectiveTarget(2, nullptr), slot) << record;
        EXPECT_EQ(m::msnFindObjectiveTarget(2, &leaderPos), slot) << record;
    }
    // Once objective 0's own record (25) is invalid too, and objective 2 still holds -32000,
    // nothing valid remains and the result is -1.
    o.targetTeam = 25;
    EXPECT_EQ(m::msnFindObjectiveTarget(2, nullptr), -1);
}

TEST_F(Objectives, TargetStructures) {
    // Structure look-ups answer with the world object index from fx::obstacleIndex.
    const int a = fx::obstacleIndex(0), b = fx::obstacleIndex(1);
    const Vec3 near = posOf(obstacle(0)->body);
    s().objectives[0] = objective(3, -1, int16_t(a));
    EXPECT_EQ(m::msnFindObjectiveTarget(3, &near), a);
    EXPECT_EQ(m::msnFindObjectiveTarget(3, nullptr), a);
    s().objectives[1] = objective(3, -1, int16_t(b));
    EXPECT_EQ(m::msnFindObjectiveTarget(3, &near), b);
    obstacle(1)->strength = 0;
    EXPECT_EQ(m::msnFindObjectiveTarget(3, &near), a) << "a destroyed one does not replace";
    EXPECT_EQ(m::msnFindObjectiveTarget(3, nullptr), b) << "without a point it does";
    const Vec3 far = {near.x - 24000 * 256, 0, near.z};
    EXPECT_EQ(m::msnFindObjectiveTarget(3, &far), -1);
    // Unlike an invalid team record, a structure index beyond the world objects turns the whole
    // answer to -1 rather than being skipped.
    s().objectives[1].targetStructure = 9999;
    EXPECT_EQ(m::msnFindObjectiveTarget(3, nullptr), -1) << "nothing beyond the world objects";
    s().objectives[1].targetStructure = -1;
    EXPECT_EQ(m::msnFindObjectiveTarget(3, nullptr), a) << "a later one without a structure is skipped";
    s().objectives[0].targetStructure = -1;
    s().objectives[1].targetStructure = int16_t(b);
    EXPECT_EQ(m::msnFindObjectiveTarget(3, nullptr), b);
    // No objective is of kind 1, so the look-up finds nothing even at obstacle 0.
    EXPECT_EQ(m::msnFindObjectiveTarget(1, &near), -1);
}

TEST_F(Objectives, WhatTheObjectivesName) {
    const auto& objects = m::worldObjects();
    Team* t = team(TeamType::VC, 1);
    // Objective 0 names both a team and structure 2, but kind 0 makes its structure no target.
    s().objectives[0] = objective(0, m::grpIndex(t) - s().firstMtmTeam, 2);
    s().objectives[1] = objective(3, -1, 3);
    s().objectives[2] = objective(7, -1, 4);
    EXPECT_FALSE(m::msnIsObjectiveStructure(objects[2])) << "kind 0";
    EXPECT_TRUE(m::msnIsObjectiveStructure(objects[3]));
    EXPECT_TRUE(m::msnIsObjectiveStructure(objects[4]));
    EXPECT_FALSE(m::msnIsObjectiveStructure(objects[5]));
    EXPECT_FALSE(m::msnIsObjectiveStructure(nullptr));
    EXPECT_TRUE(m::msnIsObjectiveTeam(t)) << "whatever the kind";
    EXPECT_FALSE(m::msnIsObjectiveTeam(s().teams[1])) << "the slot before the first file team is no target";
    EXPECT_FALSE(m::msnIsObjectiveTeam(nullptr));
    // Objective 1 is the kind-3 objective and gives 12. Objective 2 (kind 7) and the out-of-range
    // 3 give -1.
    EXPECT_EQ(m::msnObjectiveDemoWeapon(1), 12);
    EXPECT_EQ(m::msnObjectiveDemoWeapon(2), -1);
    EXPECT_EQ(m::msnObjectiveDemoWeapon(3), -1);
}

TEST_F(Objectives, SpecialFlags) {
    // With every objective at kind 0 and no world object using the looked-for model, all three
    // flags are 0.
    m::misScanSpecials();
    EXPECT_EQ(s().specialModel, 0);
    EXPECT_EQ(s().demolitionObjective, 0);
    EXPECT_EQ(s().teamObjective, 0);

    // Giving world object 6 model 0xC4B2 is what sets specialModel.
    m::worldObjects()[6]->model = m::model(0xC4B2);
    s().objectives[0] = objective(3, -1, -1);
    // A kind-3 objective with a structure sets demolitionObjective even when an earlier kind-3
    // slot names none. Record 0 on a kind-2 objective counts as a team.
    s().objectives[2] = objective(3, -1, 5);
    s().objectives[1] = objective(2, 0);
    m::misScanSpecials();
    EXPECT_EQ(s().specialModel, 1);
    EXPECT_EQ(s().demolitionObjective, 1);
    EXPECT_EQ(s().teamObjective, 1);

    s().objectives[0].targetStructure = 4;
    s().objectives[2].targetStructure = -1;
    s().objectives[1].targetTeam = -1;
    m::misScanSpecials();
    EXPECT_EQ(s().demolitionObjective, 1) << "objective 1's structure stands";
    EXPECT_EQ(s().teamObjective, 0);
    // With objective 0 back to no structure and objective 2 at kind 0, no demolition target
    // remains.
    s().objectives[0].targetStructure = -1;
    s().objectives[2].kind = 0;
    m::misScanSpecials();
    EXPECT_EQ(s().demolitionObjective, 0);
}

TEST_F(Objectives, EnemiesInWaterAreMarked) {
    Team* vc = team(TeamType::VC, 2);
    Team* squad = team(TeamType::Squad, 1);
    at(vc->members[0], obstacle(7), -2);
    at(squad->members[0], obstacle(7), -2);
    // Only enemy units placed on obstacle 7 get kMoreNoGroundFx. The other VC member elsewhere and
    // the squad member on the same obstacle stay unmarked.
    m::entMarkEnemiesOnStructures();
    EXPECT_EQ(vc->members[0]->mover->moreFlags & mt::game::kMoreNoGroundFx, mt::game::kMoreNoGroundFx);
    EXPECT_EQ(vc->members[1]->mover->moreFlags & mt::game::kMoreNoGroundFx, 0);
    EXPECT_EQ(squad->members[0]->mover->moreFlags & mt::game::kMoreNoGroundFx, 0);
}

}  // namespace
