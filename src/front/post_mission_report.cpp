// The post-mission report's lines. Every text and word table is mt.exe's;
// the sentences are plain concatenations of them, so their grammar is the
// original's.
#include "front/post_mission_report.h"

#include <algorithm>
#include <cstdint>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/game_state.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "campaign/ui/buttons.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {
namespace {

// Word tables read by tableString with an index. Each line joins fixed strings fetched by offset
// with one chosen word.
constexpr uint16_t kReportMonthTable = 7056;
constexpr uint16_t kReportObjectiveTable = 7538;
constexpr uint16_t kReportRegionTableA = 9644;
constexpr uint16_t kReportRegionTableB = 9654;
constexpr uint16_t kReportInsertionTable = 9664;
constexpr uint16_t kReportSupportTable = 9676;  // fire support and break contact
constexpr uint16_t kReportExtractionTable = 9688;

// Two columns at x 36 and x 196 share rows. The fixed rows run from 24 to 78, and the sentences
// follow from row 84 in steps of 6.
constexpr int kReportLeft = 36;
constexpr int kReportRight = 196;
constexpr int kReportRowStep = 6;
constexpr int kReportFirstSentenceRow = 84;
constexpr int kReportPointsX = 76;
constexpr uint8_t kReportInk = 30;
constexpr uint8_t kReportPointsInk = 28;
constexpr uint8_t kReportPointsShadow1 = 15;
constexpr uint8_t kReportPointsShadow2 = 18;
constexpr int kReportTitleX = 90;
constexpr int kReportTitleY = 4;
// The year shown is the first year plus the campaign number, so campaign 2 gives 1968.
constexpr int kReportFirstYear = 1966;
constexpr int kReportHighLeaderId = 24;  // ids above: the other rank wording

std::string rptDs(uint16_t offset) { return exe().dgString(offset); }
// The value is cast to 16 bits before printing, so -1 prints as 65535 and 70000 as 4464.
std::string rptNumber(int value) { return std::to_string(uint16_t(value)); }
std::string rptObjective(const campaign::MissionInfo& info, int i) {
    return tableString(kReportObjectiveTable, info.objectives[size_t(i)].kind);
}
// Drops the low bit of the kind read as unsigned, so kinds 6 and 7 both give index 3.
int rptKind(int16_t kind) { return uint16_t(kind) >> 1; }

}  // namespace

// Clamps a negative points total to 0; positive totals pass unchanged.
int debriefPoints() { return std::max<int>(campaign::stats().points, 0); }

// Builds every line from the current campaign state without changing it. The sentence count
// decides where the squad, shooting and points rows land.
PostMissionReport postMissionReport(int score) {
    const CampaignHeader& h = campaign::header();
    const campaign::MissionInfo& info = campaign::mci();
    const campaign::MissionResult& r = campaign::result();
    const campaign::MissionStats& st = campaign::stats();
    const campaign::FlowRecord& fr = campaign::flow(h.campaign, h.mission);
    const int region = areaRegion(info.area);

    PostMissionReport rep;
    // Lines are appended in typing order, and that order is also the order they are drawn.
    auto line = [&rep](int x, int y, std::string text) { rep.lines.push_back({x, y, std::move(text)}); };

    line(kReportLeft, 24, areaName(info.area));
    // The rank wording depends on whether the leader's id is above 24.
    line(kReportLeft, 30, rptDs(17190) + rptDs(h.leaderId > kReportHighLeaderId ? 17205 : 17201));
    line(kReportRight, 30, rptDs(17209));
    // The mission is shown 1-based and the month word is cut to three characters. Mission 0 of
    // campaign 1 reads as mission 1 of 1967.
    line(kReportLeft, 36,
         rptDs(17220) + rptNumber(h.mission + 1) + rptDs(17227) + tableString(kReportMonthTable, fr.word[campaign::FlowRecord::kText]).substr(0, 3) +
             rptDs(17229) + rptNumber(kReportFirstYear + h.campaign));
    // Hour and minute are each padded to two digits and joined with no separator between them.
    line(kReportRight, 36, rptDs(17231) + padNumber(info.startHour, 2) + padNumber(info.startMinute, 2));
    std::string support = rptDs(17239) + tableString(kReportSupportTable, rptKind(info.fireSupportKind));
    // The break-contact word is added only when its kind is non-zero; fire support is always
    // named.
    if (info.breakContactKind != 0)
        support += rptDs(17253) + tableString(kReportSupportTable, rptKind(info.breakContactKind));
    line(kReportLeft, 42, support);
    line(kReportRight, 42, rptDs(17256) + tableString(kReportInsertionTable, rptKind(info.insertionKind)));
    std::string objectives = rptDs(17266) + rptObjective(info, 0);
    // The first objective is always named; the second and third are added only when their kind is
    // non-zero.
    if (info.objectives[1].kind != 0) objectives += rptDs(17274) + rptObjective(info, 1);
    if (info.objectives[2].kind != 0) objectives += rptDs(17277) + rptObjective(info, 2);
    line(kReportLeft, 48, objectives);
    line(kReportRight, 48, rptDs(17280));
    line(kReportLeft, 54, rptDs(17292) + tableString(kReportRegionTableA, region));
    line(kReportRight, 54, rptDs(17302) + padNumber(tod::hour(), 2) + padNumber(tod::minute(), 2));
    line(kReportLeft, 60, rptDs(17310) + tableString(kReportRegionTableB, region));
    // Only the low byte is taken, read as signed, and a negative value falls back to index 0. For
    // example 0x00FF becomes -1 and then 0.
    const int extraction = std::max<int>(int8_t(r.extractionKind & 0xFF), 0);
    line(kReportRight, 60, rptDs(17320) + tableString(kReportExtractionTable, extraction));
    line(kReportLeft, 66, rptDs(17330) + rptDs(17337));
    line(kReportLeft, 72, rptDs(17341) + rptDs(17361) + rptObjective(info, 0) + rptDs(17374));
    // The extra word is inserted only when the first objective was not done.
    line(kReportLeft, 78,
         rptDs(17385) + (r.objective1Done == 0 ? rptDs(17391) : std::string()) + rptDs(17396) + rptDs(17412) +
             rptNumber(r.missionMinutes) + rptDs(17432));

    // Each sentence takes the current row and moves it down by 6; plain line() calls leave the row
    // where it is.
    int row = kReportFirstSentenceRow;
    auto sentence = [&](std::string text) {
        line(kReportLeft, row, std::move(text));
        row += kReportRowStep;
    };
    if (r.objective2Done) sentence(rptDs(17442) + rptObjective(info, 1) + rptDs(17458));
    if (r.objective3Done) sentence(rptDs(17488) + rptObjective(info, 2) + rptDs(17503));

    // The search tail is built first because it is either appended to the enemy sentence or given
    // a sentence of its own.
    const int searchA = r.searchScore, searchB = r.searchCount;
    std::string searchTail;
    if (searchA && searchB)
        searchTail = rptNumber(searchA) + rptDs(17580) + rptDs(17600) + rptNumber(searchB) + rptDs(17603);
    else if (searchA)
        searchTail = rptNumber(searchA) + rptDs(17580) + rptDs(17626);
    else if (searchB)
        searchTail = rptNumber(searchB) + rptDs(17603);
    const bool searchCounts = searchA || searchB;

    const int killed = r.enemyKilled, prisoners = r.prisoners;
    if (killed && prisoners)
        sentence(rptDs(17532) + rptNumber(killed) + rptDs(17542) + rptDs(17553) + rptNumber(prisoners) + rptDs(17556));
    else if (killed)
        sentence(rptDs(17532) + rptNumber(killed) + rptDs(17542) + rptDs(17573));
    else if (prisoners)
        sentence(rptDs(17532) + rptNumber(prisoners) + rptDs(17556));
    else if (searchCounts)
        sentence(rptDs(17532) + rptDs(17575) + searchTail);
    else
        sentence(rptDs(17532) + rptDs(17575));
    // Otherwise the tail follows as a separate sentence. With no search counts the tail is empty
    // and the sentence is the prefix alone.
    if (killed || prisoners || !searchCounts) {
        std::string search = rptDs(17579) + searchTail;
        if (!search.empty()) sentence(std::move(search));
    }

    const int lost = r.squadKilled, wounded = r.squadWounded;
    // The two shooting lines and the points row sit at fixed steps below the squad sentence. With
    // one kill sentence and one search sentence, squadRow is 96, the shooting lines are at 102 and
    // 108, and the points are at 114.
    const int squadRow = row;
    if (lost && wounded)
        sentence(rptDs(17628) + rptNumber(lost) + rptDs(17650) + rptDs(17663) + rptNumber(wounded) + rptDs(17666));
    else if (lost)
        sentence(rptDs(17628) + rptNumber(lost) + rptDs(17650) + rptDs(17680));
    else if (wounded)
        sentence(rptDs(17628) + rptNumber(wounded) + rptDs(17666));
    else
        sentence(rptDs(17628) + rptDs(17682));
    line(kReportLeft, squadRow + 6,
         rptDs(17688) + rptDs(17698) + rptNumber(st.roundsFired) + rptDs(17712) + rptDs(17715) + rptNumber(st.hits) + rptDs(17727));
    line(kReportLeft, squadRow + 12,
         rptDs(17729) + rptNumber(st.shotsAtTargets) + rptDs(17747) + rptDs(17750) + rptNumber(st.woundingHits) + rptDs(17764));

    rep.pointsRow = squadRow + 18;
    rep.pointsLabel = rptDs(17766);
    rep.points = std::to_string(score);
    // Short totals are padded on the left to four characters, so "57" becomes "  57"; longer
    // totals are kept whole.
    if (rep.points.size() < 4) rep.points.insert(0, 4 - rep.points.size(), ' ');
    return rep;
}

void drawPostMissionReport() {
    // The sheet is built from debriefPoints, so a negative total shows as 0.
    const PostMissionReport rep = postMissionReport(debriefPoints());
    uiDrawTitleTab(rptDs(17168), kReportTitleX, kReportTitleY);
    // text4x6 takes the row before the column.
    for (const ReportLine& l : rep.lines) text4x6(l.y, l.x, l.text, kReportInk);
    // The Memo font is selected here for the embossed points only, and nothing here switches it
    // back.
    fontSelect(FontId::Memo);
    drawTextEmboss(kReportLeft, rep.pointsRow, rep.pointsLabel, kReportPointsInk, kReportPointsShadow1,
                   kReportPointsShadow2);
    drawTextEmboss(kReportPointsX, rep.pointsRow, rep.points, kReportPointsInk, kReportPointsShadow1,
                   kReportPointsShadow2);
}

}  // namespace mt::game::front
