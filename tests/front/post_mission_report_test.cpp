// The post-mission report's lines: where each stands and what it reads,
// built from the campaign's record of the mission just played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../campaign/front_rig.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/tables.h"
#include "fixtures/debrief_screen.h"
#include "fixtures/narrated_screens.h"
#include "front/post_mission_report.h"
#include "platform/gfx/gfx.h"

namespace {

namespace g = mt::game;
namespace f = mt::game::front;

// The expectations are built from the fixture's own text readers, so they come from the same bytes
// that SetUp puts into the executable rather than from literal strings. rptTable reads entry i of
// a table of two-byte words at table + 2 * i; for example, rptTable(9676, 2) reads the text at
// offset 9680.
std::string rpt(uint16_t o) { return fx::reportText(o); }
std::string rptTable(uint16_t table, int i) { return fx::dsTextOf(uint16_t(table + 2 * i)); }

constexpr int kReportArea = 3;  // region 2, "Area 3"
// This is the region the report is expected to find for kReportArea; it picks the entries of the
// 9644 and 9654 tables on rows 54 and 60.
constexpr int kReportRegion = 2;

class PostMissionReportTest : public fronttest::FrontTest {
   protected:
    // The tables and texts go into exe_ before installExe() so the installed executable holds
    // them. The campaign records written afterwards describe the mission every test starts from,
    // and each test changes only what it checks.
    void SetUp() override {
        FrontTest::SetUp();
        fx::putNarratedScreenTables(exe_);
        fx::putReportTexts(exe_);
        installExe();
        g::CampaignHeader& h = g::campaign::header();
        h.campaign = 1;
        h.mission = 4;
        h.leaderId = 24;
        g::campaign::MissionInfo& info = g::campaign::mci();
        info.area = kReportArea;
        info.startHour = 6;
        info.startMinute = 5;
        info.insertionKind = 8;
        info.fireSupportKind = 4;
        info.objectives[0].kind = 1;
        g::campaign::MissionResult& r = g::campaign::result();
        r.objective1Done = 1;
        r.missionMinutes = 75;
        r.extractionKind = 2;
        g::campaign::MissionStats& st = g::campaign::stats();
        st.roundsFired = 100;
        st.hits = 40;
        st.shotsAtTargets = 60;
        st.woundingHits = 7;
        // The current time shows as the end time at (196, 54), "0720", beside the start time 6:05
        // shown as "0605".
        f::tod::set(7, 20);
    }

    // The report's text at (x, y); "<none>" when nothing stands there.
    static std::string at(const f::PostMissionReport& rep, int x, int y) {
        for (const f::ReportLine& l : rep.lines)
            if (l.x == x && l.y == y) return l.text;
        return "<none>";
    }
};

TEST_F(PostMissionReportTest, FixedRowsReadTheMissionAndItsEnd) {
    // The month comes from the flow record of campaign 1, mission 4. It indexes the table at 7056,
    // whose name is cut to its first three letters on the date row.
    const int month = g::campaign::flow(1, 4).word[g::campaign::FlowRecord::kText];
    const f::PostMissionReport rep = f::postMissionReport(10);
    EXPECT_EQ(at(rep, 36, 24), "Area 3");
    EXPECT_EQ(at(rep, 36, 30), rpt(17190) + rpt(17201));
    EXPECT_EQ(at(rep, 196, 30), rpt(17209));
    EXPECT_EQ(at(rep, 36, 36),
              rpt(17220) + "5" + rpt(17227) + rptTable(7056, month).substr(0, 3) + rpt(17229) + "1967");
    EXPECT_EQ(at(rep, 196, 36), rpt(17231) + "0605");
    EXPECT_EQ(at(rep, 36, 42), rpt(17239) + rptTable(9676, 2));
    EXPECT_EQ(at(rep, 196, 42), rpt(17256) + rptTable(9664, 4));
    EXPECT_EQ(at(rep, 36, 48), rpt(17266) + rptTable(7538, 1));
    EXPECT_EQ(at(rep, 196, 48), rpt(17280));
    EXPECT_EQ(at(rep, 36, 54), rpt(17292) + rptTable(9644, kReportRegion));
    EXPECT_EQ(at(rep, 196, 54), rpt(17302) + "0720");
    EXPECT_EQ(at(rep, 36, 60), rpt(17310) + rptTable(9654, kReportRegion));
    EXPECT_EQ(at(rep, 196, 60), rpt(17320) + rptTable(9688, 2));
    EXPECT_EQ(at(rep, 36, 66), rpt(17330) + rpt(17337));
    EXPECT_EQ(at(rep, 36, 72), rpt(17341) + rpt(17361) + rptTable(7538, 1) + rpt(17374));
    // The 75 mission minutes are written as plain digits, without padding.
    EXPECT_EQ(at(rep, 36, 78), rpt(17385) + rpt(17396) + rpt(17412) + "75" + rpt(17432));
}

// Each change against SetUp's mission shows up on a fixed row. Leader 25 replaces 17201 with 17205
// and adds 17391 to row 78. Objectives of kinds 3 and 5 are joined to the first with 17274 and
// 17277. The break-contact kind adds a second 9676 entry after 17253.
TEST_F(PostMissionReportTest, FixedRowsFollowLeaderKindsAndObjectives) {
    g::campaign::header().leaderId = 25;
    g::campaign::MissionInfo& info = g::campaign::mci();
    info.breakContactKind = 10;
    info.objectives[1].kind = 3;
    info.objectives[2].kind = 5;
    g::campaign::MissionResult& r = g::campaign::result();
    r.objective1Done = 0;
    r.extractionKind = 0x01FF;  // low byte -1: the first word
    const f::PostMissionReport rep = f::postMissionReport(10);
    EXPECT_EQ(at(rep, 36, 30), rpt(17190) + rpt(17205));
    EXPECT_EQ(at(rep, 36, 42), rpt(17239) + rptTable(9676, 2) + rpt(17253) + rptTable(9676, 5));
    EXPECT_EQ(at(rep, 36, 48),
              rpt(17266) + rptTable(7538, 1) + rpt(17274) + rptTable(7538, 3) + rpt(17277) + rptTable(7538, 5));
    EXPECT_EQ(at(rep, 196, 60), rpt(17320) + rptTable(9688, 0));
    EXPECT_EQ(at(rep, 36, 78), rpt(17385) + rpt(17391) + rpt(17396) + rpt(17412) + "75" + rpt(17432));
}

struct SentenceCase {
    const char* name;
    // searchA and searchB are stored as searchScore and searchCount.
    bool objective2, objective3;
    int enemyKilled, prisoners, searchA, searchB, squadKilled, squadWounded;
    std::vector<std::string> rows;  // from row 84 down, up to the squad sentence
};

// Each sentence that applies takes the next row, six pixels below the last, starting at 84. For
// "nothing", the rows are 84 and 90, the two statistics rows follow at 96 and 102, and pointsRow
// is 108.
TEST_F(PostMissionReportTest, SentencesTakeTheNextFreeRow) {
    g::campaign::MissionInfo& info = g::campaign::mci();
    info.objectives[1].kind = 3;
    info.objectives[2].kind = 5;
    const std::string o2 = rpt(17442) + rptTable(7538, 3) + rpt(17458);
    const std::string o3 = rpt(17488) + rptTable(7538, 5) + rpt(17503);
    const std::string nobody = rpt(17532) + rpt(17575);
    const std::string squadNone = rpt(17628) + rpt(17682);
    ASSERT_EQ(rpt(17579), "");  // the fixture's search opening is empty, as tight as mt.exe's
    const std::vector<SentenceCase> cases = {
        {"nothing", false, false, 0, 0, 0, 0, 0, 0, {nobody, squadNone}},
        {"both further objectives", true, true, 0, 0, 0, 0, 0, 0, {o2, o3, nobody, squadNone}},
        {"third objective only", false, true, 0, 0, 0, 0, 0, 0, {o3, nobody, squadNone}},
        {"killed and prisoners", false, false, 12, 3, 0, 0, 0, 0,
         {rpt(17532) + "12" + rpt(17542) + rpt(17553) + "3" + rpt(17556), squadNone}},
        {"killed only", false, false, 12, 0, 0, 0, 0, 0, {rpt(17532) + "12" + rpt(17542) + rpt(17573), squadNone}},
        {"prisoners only", false, false, 0, 3, 0, 0, 0, 0, {rpt(17532) + "3" + rpt(17556), squadNone}},
        {"nobody, both search counts", false, false, 0, 0, 4, 2, 0, 0,
         {nobody + "4" + rpt(17580) + rpt(17600) + "2" + rpt(17603), squadNone}},
        {"nobody, first search count", false, false, 0, 0, 4, 0, 0, 0, {nobody + "4" + rpt(17580) + rpt(17626), squadNone}},
        {"nobody, second search count", false, false, 0, 0, 0, 2, 0, 0, {nobody + "2" + rpt(17603), squadNone}},
        {"killed, then the search row", false, false, 12, 0, 4, 2, 0, 0,
         {rpt(17532) + "12" + rpt(17542) + rpt(17573), rpt(17579) + "4" + rpt(17580) + rpt(17600) + "2" + rpt(17603),
          squadNone}},
        {"squad killed and wounded", false, false, 0, 0, 0, 0, 2, 1,
         {nobody, rpt(17628) + "2" + rpt(17650) + rpt(17663) + "1" + rpt(17666)}},
        {"squad killed only", false, false, 0, 0, 0, 0, 2, 0, {nobody, rpt(17628) + "2" + rpt(17650) + rpt(17680)}},
        {"squad wounded only", false, false, 0, 0, 0, 0, 0, 1, {nobody, rpt(17628) + "1" + rpt(17666)}},
    };
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        g::campaign::MissionResult& r = g::campaign::result();
        r.objective2Done = c.objective2;
        r.objective3Done = c.objective3;
        r.enemyKilled = int16_t(c.enemyKilled);
        r.prisoners = int16_t(c.prisoners);
        r.searchScore = int16_t(c.searchA);
        r.searchCount = int16_t(c.searchB);
        r.squadKilled = int16_t(c.squadKilled);
        r.squadWounded = int16_t(c.squadWounded);
        // The points given here do not matter to this test; only the rows are checked.
        const f::PostMissionReport rep = f::postMissionReport(10);
        int row = 84;
        for (const std::string& text : c.rows) {
            EXPECT_EQ(at(rep, 36, row), text) << "row " << row;
            row += 6;
        }
        // These rows come from SetUp's statistics: 100 rounds fired, 40 hits, 60 shots at targets
        // and 7 wounding hits.
        EXPECT_EQ(at(rep, 36, row), rpt(17688) + rpt(17698) + "100" + rpt(17712) + rpt(17715) + "40" + rpt(17727));
        EXPECT_EQ(at(rep, 36, row + 6), rpt(17729) + "60" + rpt(17747) + rpt(17750) + "7" + rpt(17764));
        EXPECT_EQ(at(rep, 36, row + 12), "<none>");
        // The points stand twelve pixels below the first statistics row, on the row that stays
        // empty.
        EXPECT_EQ(rep.pointsRow, row + 12);
    }
}

// The points are right-aligned in four places, and a longer number is shown whole: 12345 keeps
// five digits. debriefPoints reads stats().points and gives 0 for a negative value, so -40 becomes
// 0.
TEST_F(PostMissionReportTest, PointsArePaddedToFourAndNeverNegative) {
    const struct {
        int points;
        const char* shown;
    } cases[] = {{0, "   0"}, {999, " 999"}, {1234, "1234"}, {12345, "12345"}};
    for (const auto& c : cases) {
        const f::PostMissionReport rep = f::postMissionReport(c.points);
        EXPECT_EQ(rep.points, c.shown);
        EXPECT_EQ(rep.pointsLabel, rpt(17766));
    }
    g::campaign::stats().points = -40;
    EXPECT_EQ(f::debriefPoints(), 0);
    g::campaign::stats().points = 1234;
    EXPECT_EQ(f::debriefPoints(), 1234);
}

TEST_F(PostMissionReportTest, DrawingTypesTheLinesAndEmbossesThePoints) {
    g::campaign::stats().points = 1234;
    mt::Gfx& gfx = mt::gfx();
    // Clearing to colour 0 keeps pixels from an earlier draw out of the counts.
    gfx.clear(0);
    f::drawPostMissionReport();
    // s is set 18 above pointsRow, so the points' run is sought from pointsRow to 12 below it.
    const int s = f::postMissionReport(1234).pointsRow - 18;
    // This counts the pixels on the draw page, in the half-open box [x0, x1) × [y0, y1), that hold
    // exactly the colour index ink.
    auto countInk = [&gfx](int x0, int y0, int x1, int y1, uint8_t ink) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += screentest::pixelAt(x, y, gfx.drawPage) == ink;
        return n;
    };
    // Colour 30 is the typed lines' ink and 28 the points' run. The checks only look for some of
    // each colour, not for exact glyphs.
    EXPECT_GT(countInk(36, 24, 100, 30, 30), 0);   // the area's name
    EXPECT_GT(countInk(196, 30, 260, 36, 30), 0);  // the right column
    EXPECT_GT(countInk(76, s + 18, 120, s + 30, 28), 0);  // the points' run
    // This starts 18 rows below pointsRow. No typed line may appear there.
    EXPECT_EQ(countInk(0, s + 36, 320, 200, 30), 0);     // nothing typed below the sheet
}

}  // namespace
