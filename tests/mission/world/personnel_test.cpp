// Personnel: the squad's from the roster, the characters' from their files
// (loaded once into the mission's cache), and the fixed values of units
// without a soldier.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "mission/world/se_record.h"
#include "mission/world/state.h"
#include "unit_world_support.h"

namespace m = mt::game::mission;
using mt::game::SeRecord;
using mt::game::Status;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::UnitClass;

namespace {

// Skill bytes 0..7 that units without a soldier receive, compared against the first eight
// personnel bytes.
constexpr std::array<uint8_t, 8> kFixedSkills = {15, 10, 5, 10, 15, 10, 20, 30};

class Personnel : public test::UnitWorldTest {
   protected:
    // Every test gets a fresh unit world that lacks two character files, plus a VC team t to add
    // units into.
    void SetUp() override {
        UnitWorldTest::SetUp();
        build({5, 21});  // vc06 and civ01 missing
        t = m::entGroupCreate(TeamType::VC, 0, 0, 0, 0);
    }
    // Clearing the members before each add lets every case land in an empty team. The default flag
    // asks for a status, which the personnel checks need.
    Unit* add(UnitClass cls, int index, uint32_t flags = m::kWithStatus) {
        t->members = {};
        return m::entGroupAddUnit(t, flags, cls, index, 0, 0);
    }
    // Copies personnel bytes 0..7, the skill bytes.
    static std::array<uint8_t, 8> skills(const Status& s) {
        std::array<uint8_t, 8> out{};
        std::copy_n(s.personnel.begin(), 8, out.begin());
        return out;
    }
    // Character n's record as its file holds it.
    static SeRecord fileRecord(int n) {
        // Character n's file sits at kCharacterRecordBase + n in the fixtures; decoding it gives
        // the record the cache should hold.
        SeRecord r;
        mt::game::decodeSeRecord(fx::seFile(fx::seRecord(fx::kCharacterRecordBase + n)), r);
        return r;
    }
    Team* t = nullptr;
};

TEST_F(Personnel, SquadSoldiersFromTheRoster) {
    // Personnel byte 12 is experience + 2 * missions, capped at 90 but summed in 8 bits: 27 + 6 =
    // 33, 27 + 62 = 89, 27 + 80 = 107 becomes 90, and 27 + 240 = 267 wraps to 11 before the cap is
    // applied.
    struct Case {
        uint8_t experience, missions, expected;
    } const cases[] = {
        {27, 3, 33},   {27, 31, 89}, {27, 40, 90},  // capped
        {27, 120, 11},                              // KEPT: 27 + 240 wraps in 8 bits before the cap
        {90, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.missions));
        fx::TestRoster r;
        fx::SeFixture f = fx::seRecord(7);
        f.experience = c.experience;
        mt::game::RosterEntry& entry = r.add(7, f, c.missions);
        // Each case installs its own roster; the lookup is cleared after the loop so that later
        // tests find none.
        m::setRosterLookup(r.lookup());
        Unit* u = add(UnitClass::Squad1, 7);
        EXPECT_EQ(u->roster, &entry);
        EXPECT_EQ(u->record, entry.record);
        const Status& s = *u->status;
        EXPECT_EQ(skills(s), entry.skills) << "the roster's skills, not the file's";
        // Strength bytes 8 and 9 come from the file, while the skills come from the roster entry.
        EXPECT_EQ(s.personnel[8], f.strength[0]);
        EXPECT_EQ(s.personnel[9], f.strength[1]);
        EXPECT_EQ(s.personnel[12], c.expected);
        EXPECT_EQ(s.wounds, 0);
        EXPECT_EQ(s.wounds2, 0);
        EXPECT_EQ(s.lightWounds + s.heavyWounds + s.bleeding, 0);
        EXPECT_EQ(s.load, 0);
        EXPECT_EQ(s.bleedOut, f.bleedOut) << "copied, not cleared";
        EXPECT_EQ(s.classWord, f.classWord) << "the record's class word";
    }
    m::setRosterLookup({});
}

// A soldier whose file is missing or damaged is still the roster's: his
// entry's skills and missions, nothing of a file, and his casualties go back
// to the entry.
TEST_F(Personnel, SquadSoldiersWithoutARecordPlayFromTheirRosterEntry) {
    // Without a file the experience byte is 2 * missions alone, capped at 90 in 8 bits: 3 gives 6,
    // 50 gives 100 and is capped to 90, and 130 gives 260, which wraps to 4.
    struct Case {
        uint8_t missions, expected;
    } const cases[] = {
        {0, 0},   {3, 6}, {45, 90}, {50, 90},  // capped
        {130, 4},                              // KEPT: 260 wraps in 8 bits before the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.missions));
        fx::TestRoster r;
        mt::game::RosterEntry& entry = r.addWithoutRecord(4);
        entry.missions = c.missions;
        m::setRosterLookup(r.lookup());
        Unit* u = add(UnitClass::Squad2, 4);
        EXPECT_EQ(u->roster, &entry);
        EXPECT_EQ(u->record, nullptr);
        // Everything is default except the entry's skills, the experience byte and the squad class
        // as classWord, so no file field can leak into the status.
        Status expected;
        std::copy(entry.skills.begin(), entry.skills.end(), expected.personnel.begin());
        expected.personnel[Status::kExperience] = c.expected;
        expected.classWord = int16_t(UnitClass::Squad2);
        EXPECT_EQ(*u->status, expected);
    }
    m::setRosterLookup({});
}

TEST_F(Personnel, SquadSoldiersWithoutARosterEntryKeepNoRecord) {
    // Neither index finds an entry in the roster. The unit then has no roster, no record,
    // classWord 0 and zero skills.
    for (int index : {9, -1}) {
        SCOPED_TRACE(index);
        Unit* u = add(UnitClass::Squad, index);
        EXPECT_EQ(u->roster, nullptr);
        EXPECT_EQ(u->record, nullptr);
        EXPECT_EQ(u->status->classWord, 0);
        EXPECT_EQ(skills(*u->status), (std::array<uint8_t, 8>{})) << "squad classes get no fixed values";
    }
    m::setRosterLookup({});
    EXPECT_EQ(m::rosterFind(4), nullptr);
    EXPECT_EQ(add(UnitClass::Squad, 4)->roster, nullptr);
}

TEST_F(Personnel, CharactersFromTheirFiles) {
    struct Case {
        UnitClass cls;
        int index;
        int record;  // -1: none
    } const cases[] = {
        {UnitClass::VC, 3, 3},         {UnitClass::NVA, 20, 20},
        {UnitClass::Civilian, 9, -1},   // always civ01, which is missing
        {UnitClass::Friendly, 3, 22},   // always frnd01
        {UnitClass::Friendly, -1, -1},  // -1: no soldier
        {UnitClass::Aircraft, 24, 24},  // aircraft keep their index
        {UnitClass::Boat, 4, -1},       // boats and helicopters take the index as their variant
        {UnitClass::VC, 5, -1},         // vc06 is missing
        {UnitClass::VC, 0x11E, 30},     // the index is a signed byte
    };
    // The last case passes 0x11E, whose low byte 0x1E is read as record 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cls) << " " << c.index);
        // Captures the not-found warnings that the missing files print, so they do not clutter the
        // test output.
        testing::internal::CaptureStderr();
        Unit* u = add(c.cls, c.index);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(u->roster, nullptr);
        if (c.record < 0) {
            EXPECT_EQ(u->record, nullptr);
            continue;
        }
        ASSERT_NE(u->record, nullptr);
        // The unit points at the cached record for that index; it does not hold a copy of it.
        EXPECT_EQ(u->record, m::ms()->seCache[size_t(c.record)]);
        EXPECT_EQ(u->record->tableIndex, c.record) << "byte 98 holds the record's index";
        // The expected status is the file's own, with wounds, wound counts, bleeding and load
        // cleared.
        Status expected = fileRecord(c.record).status;
        expected.wounds = expected.wounds2 = 0;
        expected.lightWounds = expected.heavyWounds = expected.bleeding = 0;
        expected.load = 0;
        EXPECT_EQ(*u->status, expected);
    }
}

TEST_F(Personnel, UnitsWithoutASoldierGetFixedValues) {
    // Boats, helicopters, aircraft and the out-of-range classes -3 and 20 all get the fixed
    // values. Bytes 8..12 are 200, 50, 60, 70 and 1, and classWord holds the class number.
    for (UnitClass cls : {UnitClass::Boat, UnitClass::Helicopter, UnitClass::Aircraft, UnitClass(-3), UnitClass(20)}) {
        SCOPED_TRACE(int(cls));
        const Status& s = *add(cls, -1)->status;
        EXPECT_EQ(skills(s), kFixedSkills);
        EXPECT_EQ(s.personnel[8], 200);
        EXPECT_EQ(s.personnel[9], 50);
        EXPECT_EQ(s.personnel[10], 60);
        EXPECT_EQ(s.personnel[11], 70);
        EXPECT_EQ(s.personnel[12], 1);
        EXPECT_EQ(s.classWord, int(cls));
    }
    // Squad, VC, NVA and civilian classes without a soldier keep zero skills.
    for (UnitClass cls : {UnitClass::Squad, UnitClass::VC, UnitClass::NVA, UnitClass::Civilian})
        EXPECT_EQ(skills(*add(cls, -1)->status), (std::array<uint8_t, 8>{})) << int(cls);
    // Both a null unit and a unit added without the status flag make unitInitBody return 0.
    EXPECT_EQ(m::unitInitBody(nullptr, UnitClass::VC), 0);
    EXPECT_EQ(m::unitInitBody(add(UnitClass::VC, -1, 0), UnitClass::VC), 0) << "no status";
}

TEST_F(Personnel, CharacterRecordsAreCachedAndOutOfRangeIndicesReadTheFirst) {
    // Index 31 is out of range and reads record 0, the first file. Index -1 and index 0 return the
    // same cached pointer.
    SeRecord* first = m::npcSeLoad(31);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, fileRecord(0)) << "vc01";
    EXPECT_EQ(m::ms()->seCache[0], first);
    EXPECT_EQ(m::npcSeLoad(-1), first);
    EXPECT_EQ(m::npcSeLoad(0), first);
    const size_t pooled = m::ms()->sePool.size();
    // The second load of 12 comes from the cache, so the pool grows by exactly one record.
    EXPECT_EQ(m::npcSeLoad(12), m::npcSeLoad(12));
    EXPECT_EQ(m::ms()->sePool.size(), pooled + 1) << "read once";
    EXPECT_EQ(*m::npcSeLoad(29), fileRecord(29)) << "frnd08";

    testing::internal::CaptureStderr();
    // A missing file gives null, a warning line and an empty cache slot.
    EXPECT_EQ(m::npcSeLoad(5), nullptr);
    EXPECT_EQ(m::npcSeLoad(21), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[warn] mission: vc06.se not found\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[warn] mission: civ01.se not found\n"), std::string::npos) << log;
    EXPECT_EQ(m::ms()->seCache[5], nullptr);

    // After the cache is cleared, the next load reads the file again into a new record.
    m::npcSeCacheClear();
    EXPECT_EQ(m::ms()->seCache[0], nullptr);
    EXPECT_NE(m::npcSeLoad(0), first) << "read again into a new record";
}

TEST_F(Personnel, SoldierFilesByName) {
    fx::KrlibWriter lib;
    fx::SeFixture full = fx::seRecord(3);
    // Twenty letters fill the name field exactly, leaving no room for a NUL.
    full.lastName = "ExactlyTwentyLetters";
    lib.add("FULL.SE", fx::seFile(full, 10));
    auto shortFile = fx::seFile(fx::seRecord(4));
    // One byte short of the 144 a record needs, so loading it must fail.
    shortFile.resize(143);
    lib.add("SHORT.SE", shortFile);
    fx::installArchive("MORE.LIB", lib);

    SeRecord r;
    // The archive entry is named FULL.SE, yet the lowercase name finds it.
    ASSERT_TRUE(m::loadSeFile("full.se", r));
    Unit u;
    u.record = &r;
    EXPECT_EQ(m::unitName(&u), "ExactlyTwentyLetters") << "a full name field has no NUL";
    const SeRecord before = r;
    EXPECT_FALSE(m::loadSeFile("SHORT.SE", r));
    EXPECT_FALSE(m::loadSeFile("NONE.SE", r));
    EXPECT_EQ(r, before) << "a short or missing file leaves the record as it was";
}

// A character's file that is there but short is not "not found": the line
// names its archive and what is wrong.
TEST_F(Personnel, ADamagedCharacterFileIsToldAsDamaged) {
    fx::KrlibWriter lib;
    auto shortFile = fx::seFile(fx::seRecord(4));
    // This file exists but is short, so the warning names its archive and both sizes instead of
    // saying it is not found.
    shortFile.resize(100);
    lib.add("vc05.se", shortFile);
    fx::installArchive("MORE.LIB", lib);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m::npcSeLoad(4), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] mission: vc05.se in MORE.LIB is damaged: 100 bytes, not 144\n");
    EXPECT_EQ(m::ms()->seCache[4], nullptr);
}

}  // namespace
