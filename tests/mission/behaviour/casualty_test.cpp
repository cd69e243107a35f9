// The casualty events: the squad's texts per event and member, helpers,
// escaping prisoners, the emergency extraction, cries and the reload.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "platform/gfx/palette_fade.h"

namespace combattest {

namespace {

using Lines = std::vector<std::string>;

// Fixture with four named squad members at (100, 100) and a helicopter team in slot 1 as the
// pickup craft. The clock is at 10000, so combat timers are easy to check.
class Casualty : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 4, {100, 0, 100});
        me = squad->members[0];
        const char* names[] = {"ME", "ABLE", "BAKER", "CHARLIE"};
        for (int k = 0; k < 4; ++k) name(squad->members[size_t(k)], names[k]);
        craft = team(1, TeamType::Helo, 1, {2000, 0, 2000});
        s().pickupTeam = 1;
        // The combat window expected in the event cases is this clock plus 3840, that is 13840.
        s().clock = 10000;
        // Every cry roll fails unless a test seeds others.
        fx::seedDraws({1, 1, 1, 1, 1, 1, 1, 1});
    }
    Unit* member(int k) { return squad->members[size_t(k)]; }
    // Joins two expected line lists, keeping a's lines first.
    static Lines cat(Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    Team* squad = nullptr;
    Unit* me = nullptr;
    Team* craft = nullptr;
};

TEST_F(Casualty, TextsPerEventAndMember) {
    struct Case {
        const char* what;
        int member;
        std::function<void(Unit*)> event;
        Lines expected;
    };
    const auto killed = [](Unit* u) { m::evtUnitKilled(u); };
    const auto bled = [](Unit* u) { m::evtUnitBledToDeath(u); };
    // Builds an event that sets the heavy-wound and bleeding counts before raising the wounded
    // event. Heavy and bleeding, heavy only, and neither each select a different text.
    const auto wounded = [](uint8_t heavy, uint8_t bleeding) {
        return [heavy, bleeding](Unit* u) {
            u->status->heavyWounds = heavy;
            u->status->bleeding = bleeding;
            m::evtUnitWounded(u);
        };
    };
    // Cases for members 1 to 3 end with pointManSignal(4), while the point man's own cases do not.
    const Case cases[] = {
        {"point man killed", 0, killed, {text(2256) + role(0) + text(2264), text(2274)}},
        {"member killed", 2, killed, cat({text(2261) + role(2) + text(2262) + "BAKER" + text(2264)}, pointManSignal(4))},
        {"point man bled", 0, bled, {text(2302) + role(0) + text(2310), text(2320)}},
        {"member bled", 3, bled, {text(2307) + role(3) + text(2308) + "CHARLIE" + text(2310)}},
        {"point man bleeding", 0, wounded(1, 1), {text(2427) + role(0) + text(2432)}},
        {"point man heavy", 0, wounded(1, 0), {text(2427) + role(0) + text(2454)}},
        {"point man scratched", 0, wounded(0, 0), {text(2475)}},
        {"member bleeding", 1, wounded(2, 1),
         cat({text(2348) + role(1) + text(2349) + "ABLE" + text(2351)}, pointManSignal(4))},
        {"member heavy", 1, wounded(1, 0),
         cat({text(2348) + role(1) + text(2349) + "ABLE" + text(2373)}, pointManSignal(4))},
        {"member scratched", 1, wounded(0, 0),
         cat({text(2409) + role(1) + text(2410) + "ABLE" + text(2412)}, pointManSignal(4))},
        {"point man suppressed", 0, [](Unit* u) { m::evtUnitSuppressed(u); }, {text(2481)}},
        {"member suppressed", 1, [](Unit* u) { m::evtUnitSuppressed(u); }, pointManSignal(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything an earlier case changed is reset on all four members, so each event starts
        // from default status, animation and movement.
        for (int k = 0; k < 4; ++k) {
            *member(k)->status = {};
            *member(k)->anim = {};
            *member(k)->mover = {};
            member(k)->partner = nullptr;
        }
        s().combatUntil = 0;
        m::messages() = {};
        m::msgQueueReset();
        shown.clear();
        // The helpers' lines come after the event's own: a helper is found
        // only when slots 1..3 are free of partners, which the killed member
        // case leaves to the next tests.
        for (int k = 1; k < 4; ++k) member(k)->partner = member(k);
        c.event(member(c.member));
        EXPECT_EQ(shown, c.expected);
        // Each lambda has its own type, so target<decltype(bled)> matches only the bled case.
        // Every other event opens the combat window to 13840, while bleeding to death leaves it at
        // 0.
        EXPECT_EQ(s().combatUntil, c.event.target<decltype(bled)>() ? 0 : 10000 + 3840);
    }
}

TEST_F(Casualty, ThePointMansDeathCallsTheCraftAndTheGrenade) {
    // Member 1's grenade, with one round; the test expects it spent.
    WeaponNode* grenade = arm(member(1), fx::kWpnGrenade, 1, 0, 16);
    squad->fireOrder = 1;
    squad->order = -1;
    // The 0 makes the death cry roll succeed. kFires then lets member 1's grenade fire.
    fx::seedDraws({0, kFires});  // a death cry, then member 1's grenade fires
    m::evtUnitKilled(me);
    EXPECT_EQ(effects().front(), (Effect{52, 768}));
    EXPECT_EQ(squad->order, 0);
    EXPECT_EQ(squad->fireOrder, 2);
    // The point man's death sends the pickup craft with order 3 to his position and records slot 1
    // as the called craft.
    EXPECT_EQ(craft->order, 3);
    EXPECT_EQ(craft->members[0]->mover->dest, pos(me));
    EXPECT_EQ(s().calledCraftTeam, 1);
    EXPECT_EQ(grenade->rounds, 0);
    EXPECT_EQ(s().shots[0].distance, 60);
    EXPECT_EQ(s().shots[0].aim, pos(member(1)));
    EXPECT_EQ(mt::engine::paletteFade().level, 256);
    EXPECT_EQ(me->anim->posture, 3);
    EXPECT_EQ(me->mover->posture, 2);

    shown.clear();
    m::evtUnitKilled(me);
    EXPECT_TRUE(shown.empty()) << "the dying die once";
}

// The events run once the wound is applied: the dead bit is already set.
TEST_F(Casualty, AKilledMemberIsCarriedAndTheSquadCallsForHelpAtTwoLeft) {
    // 0x4000 is the dead bit the event expects to be set already.
    member(3)->status->wounds = 0x4000;
    m::evtUnitKilled(member(3));
    EXPECT_EQ(member(3)->partner, member(1)) << "the first helper-order slot";
    EXPECT_EQ(member(1)->partner, member(3));
    EXPECT_TRUE(member(1)->mover->flags & mt::game::kMoverCarrying);
    EXPECT_EQ(craft->order, 0) << "three are alive";

    member(2)->status->wounds = 0x4000;
    // Two members are left alive with no craft moving. The squad announces a call, ending on
    // text(2244), and the craft gets order 3.
    m::evtUnitKilled(member(2));  // slot 1 carries, slot 3 is dead: the last word names slot 0
    EXPECT_EQ(member(2)->partner, me);
    EXPECT_EQ(craft->order, 3) << "two left and no craft moving: the emergency extraction";
    EXPECT_EQ(shown.back(), text(2244));
    const Lines expected = {text(2261) + role(2) + text(2262) + "BAKER" + text(2264), text(2289)};
    // std::search checks that the killed line is followed directly by text(2289) somewhere in the
    // shown lines.
    EXPECT_NE(std::search(shown.begin(), shown.end(), expected.begin(), expected.end()), shown.end());
}

TEST_F(Casualty, NoEmergencyWhileACraftIsMoving) {
    Team* boat = team(2, TeamType::Boat, 1, {3000, 0, 3000});
    // A boat with order 2 counts as a moving craft, so the second death calls no extraction.
    boat->order = 2;
    member(2)->status->wounds = 0x4000;
    member(3)->status->wounds = 0x4000;
    m::evtUnitKilled(member(3));
    EXPECT_EQ(craft->order, 0);
    boat->order = 0;
    // Once the boat stops, the check on its own calls the pickup craft.
    m::evtCheckEmergencyExtraction(squad);
    EXPECT_EQ(craft->order, 3);
}

class Helpers : public Casualty {
   protected:
    // 9 lies outside slots 0 to 7 and -1 names nobody. Only slot 3 and then slot 2 can be picked.
    std::array<int16_t, 4> helperOrder() const override { return {9, -1, 3, 2}; }
};

TEST_F(Helpers, TheOrderWordsNameSlotsZeroToSevenOnly) {
    EXPECT_EQ(m::evtAssignHelper(member(1), squad), member(3));
    member(1)->partner = member(3);
    EXPECT_EQ(m::evtAssignHelper(member(1), squad), member(3)) << "a casualty keeps his partner";
    member(1)->partner = nullptr;
    member(3)->status->heavyWounds = 1;
    // With slot 3 badly wounded, the next entry in the order, slot 2, is taken.
    EXPECT_EQ(m::evtAssignHelper(member(1), squad), member(2)) << "the wounded do not carry";
    member(2)->partner = me;
    EXPECT_EQ(m::evtAssignHelper(member(1), squad), nullptr) << "nor those already paired";
    EXPECT_EQ(m::evtAssignHelper(member(2), squad), me) << "his partner";
    EXPECT_EQ(m::evtAssignHelper(nullptr, squad), nullptr);
    EXPECT_EQ(m::evtAssignHelper(member(1), nullptr), nullptr);
}

TEST_F(Helpers, ACarrierHitDropsHisPartnerWhoIsHelpedInTurn) {
    // Member 3 carries member 1 and is badly hit: member 1 needs another helper.
    member(3)->status->heavyWounds = 1;
    member(3)->mover->flags |= mt::game::kMoverCarrying;
    member(3)->partner = member(1);
    member(1)->partner = member(3);
    // Member 3 is both hit and carrying, so he drops member 1 first. Member 1 is then paired with
    // slot 2, and member 3 finds no helper of his own.
    Unit* helper = m::evtAssignHelper(member(3), squad);
    EXPECT_FALSE(member(3)->mover->flags & mt::game::kMoverCarrying);
    EXPECT_EQ(member(1)->partner, member(2)) << "slot 2, the next in the order";
    EXPECT_EQ(member(2)->partner, member(1));
    EXPECT_EQ(helper, nullptr) << "slot 3 is the casualty and slot 2 is busy";

    // Two who carry each other no longer recurse for ever: each lets go
    // before the other is helped, and the one still fit carries the casualty.
    for (int k = 0; k < 4; ++k) {
        member(k)->partner = nullptr;
        member(k)->mover->flags = 0;
        member(k)->status->heavyWounds = 0;
    }
    member(2)->status->heavyWounds = 1;
    member(2)->mover->flags |= mt::game::kMoverCarrying;
    member(3)->mover->flags |= mt::game::kMoverCarrying;
    member(2)->partner = member(3);
    member(3)->partner = member(2);
    // The wounded carrier lets go before a helper is sought, so his partner, still fit, ends up
    // carrying him.
    EXPECT_EQ(m::evtAssignHelper(member(2), squad), member(3));
    EXPECT_FALSE(member(2)->mover->flags & mt::game::kMoverCarrying);
    EXPECT_TRUE(member(3)->mover->flags & mt::game::kMoverCarrying);
}

class Prisoners : public Casualty {
   protected:
    void SetUp() override {
        Casualty::SetUp();
        // The VC team gets minds (last argument true), since the prisoner's captive flag lives on
        // his mind.
        Team* vc = team(2, TeamType::VC, 1, {120, 0, 100}, true);
        prisoner = vc->members[0];
        escort = member(1);
        escort->mover->flags |= mt::game::kMoverCarrying;
        escort->partner = prisoner;
        prisoner->partner = escort;
        prisoner->mover->flags |= mt::game::kMoverDisabled | mt::game::kMoverCaptured;
        prisoner->mind->captive = 1;
        // The escape takes this count back to 0.
        s().searchTotals[2] = 1;
    }
    bool escaped() const { return !prisoner->partner; }
    Unit* prisoner = nullptr;
    Unit* escort = nullptr;
};

TEST_F(Prisoners, AHitEscortLosesHisPrisonerByChanceWithoutAKit) {
    struct Case {
        bool kit, dead;
        uint16_t roll;
        bool escapes;
        int draws;
    };
    // Without a kit, one draw decides: 49 escapes and 50 does not. A kit holder draws nothing and
    // keeps his prisoner while alive. A dead escort always loses him, drawing only when he has no
    // kit.
    const Case cases[] = {{false, false, 49, true, 1}, {false, false, 50, false, 1}, {true, false, 0, false, 0},
                          {true, true, 99, true, 0},   {false, true, 99, true, 1}};
    for (const Case& c : cases) {
        escort->items = nullptr;
        if (c.kit) give(escort, m::kToolPrisonerKit, 1);
        escort->status->wounds = c.dead ? 0x4000 : 0;
        fx::seedDraws({c.roll});
        // Records the generator state so drawsSince can count the rolls the check made.
        const auto before = mt::engine::rng();
        shown.clear();
        m::evtCheckPrisonerEscape(escort);
        EXPECT_EQ(fx::drawsSince(before), c.draws);
        EXPECT_EQ(escaped(), c.escapes) << c.kit << c.dead << c.roll;
        if (c.escapes) {
            EXPECT_EQ(escort->partner, nullptr);
            EXPECT_FALSE(escort->mover->flags & mt::game::kMoverCarrying);
            EXPECT_FALSE(prisoner->mover->flags & mt::game::kMoverDisabled);
            EXPECT_EQ(prisoner->mind->captive, 0);
            EXPECT_EQ(prisoner->mover->moveMode, 2);
            EXPECT_EQ(shown, Lines{text(2220)});
            EXPECT_EQ(s().searchTotals[2], 0);
            // Back in custody for the next case.
            escort->mover->flags |= mt::game::kMoverCarrying;
            escort->partner = prisoner;
            prisoner->partner = escort;
            prisoner->mover->flags |= mt::game::kMoverDisabled;
            s().searchTotals[2] = 1;
        }
    }
}

TEST_F(Casualty, CriesByChanceAndSide) {
    Team* vc = team(2, TeamType::VC, 2, {300, 0, 300}, true);
    struct Case {
        Unit* who;
        std::initializer_list<uint16_t> draws;
        std::vector<Effect> effects;
    };
    const Case cases[] = {
        {member(1), {0}, {{53, 512}}},
        {vc->members[0], {0}, {{39, 512}}},
        {vc->members[0], {1, 0}, {{41, 512}}},
        {member(1), {1, 0}, {}},
    };
    for (const Case& c : cases) {
        *c.who->status = {};
        *c.who->anim = {};
        c.who->status->heavyWounds = 0;
        fx::seedDraws(c.draws);
        effects().clear();
        m::evtUnitWounded(c.who);
        EXPECT_EQ(effects(), c.effects);
    }
    // A class word above 4 (craft) makes no wounded event at all.
    member(2)->status->classWord = 5;
    // Checks that no generator draw is taken at all.
    const auto before = mt::engine::rng();
    m::evtUnitWounded(member(2));
    EXPECT_EQ(fx::drawsSince(before), 0);
}

TEST_F(Casualty, AReloadCrouchesSoundsAndCountsTheLastMagazines) {
    struct Case {
        int member, magazines;
        Lines lines;
    };
    // Member 1 reloading with 2 or 1 magazines left gets a line with a different last text. With 3
    // left there is no line, and the point man gets none.
    const Case cases[] = {
        {1, 2, {text(2493) + role(1) + text(2494) + "ABLE" + text(2496) + text(2499)}},
        {1, 1, {text(2493) + role(1) + text(2494) + "ABLE" + text(2496) + text(2523)}},
        {1, 3, {}},
        {0, 2, {}},
    };
    for (const Case& c : cases) {
        Unit* u = member(c.member);
        u->loadout = nullptr;
        arm(u, fx::kWpnRifle, 0, c.magazines);
        shown.clear();
        effects().clear();
        m::evtStartReload(u);
        EXPECT_EQ(shown, c.lines) << c.member << "/" << c.magazines;
        // Every reload plays effect {13, 256} and crouches the member to posture 1, whether or not
        // a line is shown.
        EXPECT_EQ(effects(), (std::vector<Effect>{{13, 256}}));
        EXPECT_EQ(u->mover->posture, 1);
    }
    // Knives, the satchel and empty pouches do not reload.
    for (int type : {fx::kWpnKnife, fx::kWpnSatchel}) {
        member(1)->loadout = nullptr;
        // Three magazines are armed, so only the weapon type stops the reload.
        arm(member(1), type, 0, 3);
        effects().clear();
        m::evtStartReload(member(1));
        EXPECT_TRUE(effects().empty()) << type;
    }
}

}  // namespace

}  // namespace combattest
