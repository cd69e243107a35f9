// The soldier panels and their rank and name lines.
#include "campaign/panels/panels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../front_rig.h"
#include "campaign/common/sprite_set.h"
#include "campaign/roster.h"

namespace fronttest {
namespace {

namespace c = mt::game::campaign;
using screentest::pixelAt;

// The panel origin most tests draw at; every expected position below is an offset from it, such as
// the rank line at kY + 17 and the name line at kY + 27.
constexpr int kX = 22, kY = 86;

// Reads text through word i of a word table, two bytes per word and truncated to 16 bits, so
// T(9478, 3) goes through the word at 9484; it is the expected value for f::tableString.
std::string T(uint16_t table, int i) { return fx::dsTextOf(uint16_t(table + 2 * i)); }
std::string P(uint16_t offset) { return std::string(fx::panelText(offset)); }

// Zeroes the whole field and then copies at most N bytes, so a text of N or more bytes leaves the
// field with no terminating NUL and cuts off anything past N.
template <size_t N>
void fill(std::array<char, N>& field, const std::string& text) {
    field.fill(0);
    std::memcpy(field.data(), text.data(), std::min(N, text.size()));
}

// A soldier whose every number is small and whose texts fill their fields.
g::SeRecord soldier() {
    g::SeRecord r;
    fill(r.firstName, "Ann");
    fill(r.lastName, "Lee");
    fill(r.leaderName, "Leader");
    fill(r.bioText, std::string(32, 'B'));  // no NUL: the numbers follow
    r.bioNumbers = {1, 2, 3};
    // The biography text comes through word 4 of table 9420 (an even value); the
    // eleventh-character test sets it to 5 for the odd case.
    r.bioTable = 4;
    r.rankLine = 2;
    // The biography panel shows this plus the campaign number, so 19 + 1 gives the "20" row.
    r.shownNumber = 19;
    r.rank = 3;
    r.tableIndex = 5;
    return r;
}

class Panels : public FrontTest {
   protected:
    void SetUp() override {
        FrontTest::SetUp();
        portraits_.setName(std::string(fx::kPortraitSet));
        medals_.setName(std::string(fx::kMedalSet));
        // Campaign 1 makes the biography year 20 and picks portrait frame set 1 >> 1 = 0.
        c::header().campaign = 1;
        c::header().mission = 5;
        mt::gfx().clear(0);
    }
    // The leader of the campaign on the roster, with his mission log's awards.
    g::RosterEntry& addLeader(int missions, std::vector<uint16_t> awards) {
        // The slot owns the entry, and rebuildView must run after the push so that
        // c::roster().back() is this entry and the returned reference points into the slot.
        auto slot = std::make_unique<c::RosterSlot>();
        slot->entry.soldierId = 7;
        slot->entry.missions = uint8_t(missions);
        c::campaignState().roster.push_back(std::move(slot));
        c::rebuildView();
        c::header().leaderId = 7;
        // Award word r goes to mission log record r, starting from record 0.
        for (size_t r = 0; r < awards.size(); ++r) c::header().missionLog[r].awards = awards[r];
        return *c::roster().back();
    }
    // Replaces word i of a word table by a text of our own.
    void retext(uint16_t table, int i, const std::string& text) {
        // Each replacement text gets its own 16-byte place, one per word index, and installExe
        // runs last so the drawing code reads the new word.
        const uint16_t at = uint16_t(fx::kScreenTestTexts + 16 * i);
        exe_.dgText(at, text);
        exe_.dg16(uint16_t(table + 2 * i), at);
        installExe();
    }
    // The text after the rank line: its run, found from the rank line's width.
    static int afterRank(const std::string& rank) { return runAt(kX + width(2, rank) + 8, kY + 17, 0); }

    f::SpriteSet portraits_, medals_;
};

TEST_F(Panels, TableStringsAndRankLines) {
    EXPECT_EQ(f::tableString(9478, 3), T(9478, 3));
    // An index of -1 steps back one word from 9480, which lands on word 0 of table 9478.
    EXPECT_EQ(f::tableString(9480, -1), T(9478, 0));
    // The word's offset wraps at 64 KB as the original's did.
    exe_.dgText(fx::kScreenTestTexts, "wrapped");
    // Word 4 is the target: 0xFFF0 + 2 * 10 = 0x10004, and keeping 16 bits leaves 0x0004.
    exe_.dg16(4, fx::kScreenTestTexts);
    installExe();
    EXPECT_EQ(f::tableString(0xFFF0, 10), "wrapped");

    struct Case {
        int rank, kind;
        bool spaced;
        std::string line;
    } cases[] = {
        {5, 3, false, T(7082, 0) + T(9478, 5)},
        {11, 0, true, T(7082, 0) + T(9478, 11)},
        {4, 2, false, T(7082, 2) + "  " + T(9478, 4)},
        {1, 2, true, T(7082, 2) + "  "},
        {0, 0, false, T(9478, 0)},
        {0, 0, true, T(9478, 0) + "  "},
        {3, 0, true, T(9478, 0) + "  " + T(9478, 3)},
        {2, 0, false, T(9478, 0) + T(9478, 2)},
    };
    // Rank and kind are streamed so that a failing row can be told apart from the others.
    for (const Case& k : cases) EXPECT_EQ(f::rankLine(k.rank, k.kind, k.spaced), k.line) << k.rank << "," << k.kind;
}

TEST_F(Panels, NameLinesReadTheirFieldsToTheirWidth) {
    struct Case {
        std::string first, last, campaign, line;
    } cases[] = {
        {"Ann", "Lee", "", "Ann  Lee"},
        {"Ann", "Lee", "Delta", "Ann  'Delta'  Lee"},
        {"", "", "", "  "},
        // Full fields have no NUL; what follows them is not part of the name.
        {"ABCDEFGHIJKL", "MNOPQRSTUVWXYZabcdef", std::string(28, 'C'),
         "ABCDEFGHIJKL  '" + std::string(28, 'C') + "'  MNOPQRSTUVWXYZabcdef"},
    };
    for (const Case& k : cases) {
        g::SeRecord r = soldier();
        fill(r.firstName, k.first);
        fill(r.lastName, k.last);
        fill(c::header().name, k.campaign);
        // 0x41 and 0x42 are the printable 'A' and 'B', so a reader that ran past the full 28-byte
        // campaign name would show them in the line.
        c::header().preferredWeapons = {0x41, 0x42};  // after the name field
        EXPECT_EQ(f::nameLine(r), k.line);
    }
}

TEST_F(Panels, TheVerdictFollowsTheSkillRating) {
    // Verdict v becomes v + 1 copies of 'V', so each verdict has its own width.
    for (int v = 0; v < 4; ++v) retext(9700, v, std::string(size_t(v + 1), 'V'));
    struct Case {
        int rating, verdict;
    } cases[] = {{45, 0}, {59, 0}, {60, 1}, {75, 2}, {89, 3}, {90, 3}, {95, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rating);
        mt::gfx().clear(0);
        g::RosterEntry entry;
        entry.skills.fill(uint8_t(k.rating));
        f::drawRatingPanel(soldier(), entry, kX, kY);
        // The verdict line is P(16420) followed by the verdict in font 1, right-aligned to kX +
        // 278; for rating 75, verdict 2 is "VVV".
        const int w = width(1, P(16420) + std::string(size_t(k.verdict + 1), 'V'));
        EXPECT_EQ(runAt(kX + 278 - w, kY + 27, 0), w);
    }
}

TEST_F(Panels, SkillBars) {
    g::SeRecord r = soldier();
    struct Case {
        int skill, value, length;
    } cases[] = {{0, 50, 1},   {1, 91, 40}, {3, 51, 1},  {4, 90, 40}, {5, 0, 1},
                 {6, 255, 40}, {7, 75, 25}, {9, 60, 10}, {10, 89, 39}};
    for (const Case& k : cases) r.status.personnel[size_t(k.skill)] = uint8_t(k.value);
    f::drawRatingPanel(r, g::RosterEntry{}, kX, kY);
    for (size_t j = 0; j < std::size(cases); ++j) {
        const Case& k = cases[j];
        SCOPED_TRACE(k.skill);
        // Nine bars sit in three columns 99 pixels apart and three rows 10 pixels apart, placed in
        // case order rather than by skill index; personnel slots 2 and 8 have no bar, so j = 4
        // (skill 5) is at (kX + 99, kY + 47).
        const int x = kX + 99 * int(j / 3), y = kY + 37 + 10 * int(j % 3);
        for (int row = 0; row < 4; ++row) EXPECT_EQ(runAt(x, y + row, 0x0F), k.length);
        // The shadow is one pixel right of the bar and one row below its four rows.
        EXPECT_EQ(runAt(x + 1, y + 4, 0x00), k.length);  // the bar's shadow
        // The bar's label, word `skill` of table 9452, begins 42 pixels right of the bar.
        EXPECT_EQ(runAt(x + 42, y, 0), width(2, T(9452, k.skill)));
    }
}

TEST_F(Panels, TheFirstSixteenRibbonsFourARow) {
    struct Case {
        const char* name;
        int missions;
        bool leader;
        std::vector<int> bits;  // drawn, in order
    } cases[] = {
        {"sixteen of seventeen", 3, true, {0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5}},
        {"as many records as missions", 2, true, {0, 1, 2, 0, 1, 2, 3, 4, 5, 6}},
        {"a leader without missions", 0, true, {}},
        {"no leader", 3, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c::campaignState() = c::CampaignState{};
        mt::gfx().clear(0);
        addLeader(k.missions, {0x07, 0x7F, 0x7F, 0x01});
        // Soldier 8 is not on the roster, so no leader is found.
        if (!k.leader) c::header().leaderId = 8;
        f::drawRibbons(medals_, 100, 50);
        int area = 0;
        for (size_t i = 0; i < k.bits.size(); ++i) {
            // Four ribbons per row, with a 1-pixel gap between columns and a 2-pixel gap between
            // rows.
            const int x = 100 + (fx::kRibbonW + 1) * int(i % 4), y = 50 + (fx::kRibbonH + 2) * int(i / 4);
            for (int row = 0; row < fx::kRibbonH; ++row)
                EXPECT_EQ(runAt(x, y + row, fx::ribbonColour(k.bits[i])), fx::kRibbonW) << i;
            area += fx::kRibbonW * fx::kRibbonH;
        }
        // Counting every non-zero pixel of the 320 by 200 page shows that nothing but the expected
        // ribbons was drawn.
        int drawn = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) drawn += pixelAt(x, y) != 0;
        EXPECT_EQ(drawn, area);
    }
}

TEST_F(Panels, TheCampaignPanelBySoldierAndCampaign) {
    g::SeRecord record = soldier();
    struct Case {
        const char* name;
        bool over, killed, withRecord;
        int missions;
    } cases[] = {
        {"serving", false, false, true, 13},
        {"killed", false, true, true, 13},
        {"campaign over", true, false, true, 13},
        {"without a record", false, false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c::campaignState() = c::CampaignState{};
        c::header().campaign = 0;
        c::header().mission = k.over ? g::kCampaignOver : 5;
        // The panel keeps only the low 16 bits, so 0x12345 shows as 0x2345, which is 9029.
        c::header().score = 0x12345;
        // A best score of -1 shows as 65535, and it is shown only when the soldier has missions.
        c::header().bestScore = -1;
        g::RosterEntry entry;
        entry.rank = 3;
        entry.missions = uint8_t(k.missions);
        entry.wins = 9;
        entry.status = k.killed ? g::kWoundDead : 0;
        entry.record = k.withRecord ? &record : nullptr;
        mt::gfx().clear(0);
        f::drawCampaignPanel(entry, 1, medals_, kX, kY);

        // The name is drawn in colour 24 once the campaign is over or the soldier is dead.
        const uint8_t nameColour = k.over || k.killed ? 24 : 0;
        // With no record both name fields are empty, which leaves just the two spaces between
        // them.
        const std::string name = k.withRecord ? "Ann  Lee" : "  ";
        EXPECT_EQ(runAt(kX, kY + 27, nameColour), width(1, name));
        // The rank line takes its kind from the record's rankLine (2) when there is one and 0
        // otherwise, and it is always spaced.
        EXPECT_EQ(runAt(kX, kY + 17, 0), width(2, f::rankLine(3, k.withRecord ? 2 : 0, true)));
        // Mission 6 of campaign 0: word 1 of its flow record is 5.
        const std::string line = '6' + P(16761) + T(7056, 5) + P(16763) + "1966";
        const int w = width(2, line);
        // The mission line is right-aligned to kX + 283 and is not drawn once the campaign is
        // over.
        EXPECT_EQ(runAt(kX + 283 - w, kY + 17, 0), k.over ? 0 : w);
        // The status word comes from table 9570: 2 when killed, 1 when over, 0 otherwise, and
        // killed is checked first.
        EXPECT_EQ(runAt(kX + 56, kY + 37, 0), width(2, T(9570, k.killed ? 2 : k.over ? 1 : 0)));
        EXPECT_EQ(runAt(kX + 146, kY + 37, 0), width(2, k.missions ? "2" : "0"));
        EXPECT_EQ(runAt(kX + 56, kY + 47, 0), width(2, std::to_string(k.missions)));
        EXPECT_EQ(runAt(kX + 146, kY + 47, 0), k.missions ? width(2, "9") : 0);
        EXPECT_EQ(runAt(kX + 56, kY + 57, 0), width(2, "9029"));  // 0x12345's low 16 bits: 0x2345
        EXPECT_EQ(runAt(kX + 146, kY + 57, 0), k.missions ? width(2, "65535") : 0);
    }
}

TEST_F(Panels, TheTextAfterTheRankLineIsAlteredOnItsEleventhCharacter) {
    // The expected texts are compared by width only: the plain P(16300) against the fixed altered
    // string.
    const std::string plain = P(16300), altered = "[16300]-ABDD";
    g::SeRecord r = soldier();
    // The biography and rating panels use the unspaced rank line; the campaign panel uses the
    // spaced one.
    const std::string rank = f::rankLine(r.rank, r.rankLine, false);
    g::RosterEntry entry;
    entry.rank = 3;
    entry.record = &r;
    const std::string campaignRank = f::rankLine(3, r.rankLine, true);
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::string rank, after;
    } cases[] = {
        {"biography, byte 93 even", [&] { f::drawBioPanel(r, entry, portraits_, 0, kX, kY); }, rank, plain},
        {"rating, byte 93 odd",
         [&] {
             // A copy keeps r even for the other cases, which capture r by reference.
             g::SeRecord odd = r;
             odd.bioTable = 5;
             f::drawRatingPanel(odd, entry, kX, kY);
         },
         rank, altered},
        {"campaign, slot 3", [&] { f::drawCampaignPanel(entry, 3, medals_, kX, kY); }, campaignRank, plain},
        {"campaign, slot -4", [&] { f::drawCampaignPanel(entry, -4, medals_, kX, kY); }, campaignRank, altered},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        mt::gfx().clear(0);
        k.draw();
        EXPECT_EQ(afterRank(k.rank), width(2, k.after));
    }
}

TEST_F(Panels, TheBiographyRows) {
    g::SeRecord r = soldier();
    g::RosterEntry entry;
    // Preferred weapon 3 selects the "WEAPON3" and "weapon3" texts in the weapon row.
    c::header().preferredWeapons = {3, 0};
    // Slot -3 taken mod 8 is 5, the frame the portrait check below expects.
    f::drawBioPanel(r, entry, portraits_, -3, kX, kY);
    // Frame (campaign 1 >> 1, slot -3 mod 8) in its frame.
    for (int row = 0; row < fx::kPortraitH; ++row)
        EXPECT_EQ(runAt(kX + 242, kY + 2 + row, fx::portraitColour(0, 5)), fx::kPortraitW) << row;
    struct Row {
        int dx, dy;
        std::string text;
    } rows[] = {
        {0, 37, "20" + P(16322)},  // byte 95 + campaign 1
        {168, 37, '1' + P(16333)},
        {188, 37, '2' + P(16338)},
        {208, 37, '3' + P(16342)},
        {0, 47, std::string(32, 'B')},
        {168, 47, P(16347) + T(9420, 4)},
        {0, 57, P(16360)},
        {60, 57, "WEAPON3" + P(16373) + "weapon3"},
        {168, 57, P(16375)},
        {220, 57, T(9526, 5)},
    };
    for (const Row& row : rows) EXPECT_EQ(runAt(kX + row.dx, kY + row.dy, 0), width(2, row.text)) << row.text;
    // The heading P(16287) is drawn in font 1 and colour 15 at the panel's top row.
    EXPECT_EQ(runAt(kX, kY + 2, 15), width(1, P(16287)));
    EXPECT_EQ(runAt(kX, kY + 27, 0), width(1, "Ann  Lee"));
}

// One picture of each panel, to notice any change in what they draw.
TEST_F(Panels, PageChecksums) {
    g::SeRecord r = soldier();
    // Every skill shown gets a distinct value, so a bar drawn from the wrong skill changes the
    // picture.
    r.status.personnel = {55, 66, 77, 88, 99, 44, 70, 80, 90, 61, 72, 0, 0, 0};
    g::RosterEntry& leader = addLeader(3, {0x05, 0x22, 0x41});
    leader.rank = 4;
    leader.wins = 2;
    leader.skills.fill(77);
    leader.record = &r;
    fill(c::header().name, "Delta");
    c::header().mission = 5;
    c::header().score = 1234;
    c::header().bestScore = 456;
    c::header().preferredWeapons = {3, 0};
    struct Case {
        const char* name;
        std::function<void()> draw;
        uint32_t checksum;
    } cases[] = {
        {"biography", [&] { f::drawBioPanel(r, leader, portraits_, 2, 22, 127); }, 3822583281u},
        {"rating", [&] { f::drawRatingPanel(r, leader, 22, 127); }, 3173832775u},
        {"campaign", [&] { f::drawCampaignPanel(leader, 2, medals_, 22, 86); }, 2281251527u},
    };
    for (const Case& k : cases) {
        mt::gfx().clear(0);
        k.draw();
        // The checksum covers the whole draw page, so any pixel change in a panel fails its case.
        EXPECT_EQ(screentest::pageChecksum(mt::gfx().drawPage), k.checksum) << k.name;
    }
}

}  // namespace
}  // namespace fronttest
