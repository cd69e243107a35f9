// Fuzz entry point for the sheets the screens round a mission make from the
// campaign's values, the mission files and mt.exe's texts and word tables.
// The first byte chooses the half (even: the briefing, odd: the debrief's),
// the rest is that half's input.
//
// The briefing: a fuzzed ".mci", squad loadout and campaign header through
// the eleven narration steps and both clipboard sheets. Weapon and tool ids
// the tables lack stop with their one message; nothing else may stop, crash
// or read outside a table. Input layout: tests/fixtures/front_sheets_input.h.
//
// The debrief's: the post-mission report, the camp scenes' caption and the
// debrief's replay of the officer's account, on arbitrary values and a
// patched data segment. None reads outside its tables; the report keeps its
// rows and columns, the caption its clock and year, the replay its line count
// and the message queue its eight entries. Input: kValueBytes bytes of
// campaign values and squad members (missing ones are 0), then patch records
// (fuzz/support/patch_input.h) into the data segment up to one of place 0xFF,
// then up to 24 mission text lines, each a length byte and its bytes.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "campaign/tables.h"
#include "fixtures/area_files.h"
#include "fixtures/briefing_screen.h"
#include "fixtures/camp_scenes.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/debrief_screen.h"
#include "fixtures/exe_builder.h"
#include "fixtures/front_sheets_input.h"
#include "fixtures/front_texts.h"
#include "fixtures/game_data.h"
#include "fixtures/mission_files.h"
#include "fixtures/narrated_screens.h"
#include "fixtures/render_world.h"
#include "fixtures/sky_files.h"
#include "fixtures/soldier_files.h"
#include "fixtures/viewer_files.h"
#include "front/brfcam.h"
#include "front/briefing_state.h"
#include "front/cutscene_state.h"
#include "front/debrief_state.h"
#include "front/post_mission_report.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "support/patch_input.h"

namespace {

namespace g = mt::game;
namespace f = mt::game::front;

constexpr int kSheetsMission = 0;

// Worlds 0..32, each with a file: a mission on any of them can be read.
const std::vector<std::string>& worldNames() {
    static const std::vector<std::string> names = fx::viewerWorldNames();
    return names;
}

const std::vector<uint8_t>& briefingImage() {
    static const std::vector<uint8_t> image = [] {
        fx::ExeBuilder exe;
        fx::putGameData(exe);
        fx::putCampaignTables(exe);
        fx::putPanelTexts(exe);
        fx::putMissionNames(exe);
        fx::putSoldierNames(exe);
        fx::putNarratedScreenTables(exe);
        fx::putBriefingTables(exe);
        std::vector<std::string_view> worlds;
        for (const std::string& name : worldNames()) worlds.push_back(name);
        fx::putWorldNames(exe, worlds);
        return exe.image();
    }();
    return image;
}

const fx::KrlibWriter& soldiers() {
    static const fx::KrlibWriter lib = [] {
        fx::KrlibWriter l;
        for (int id = 0; id < 48; ++id) l.add(fx::soldierFileName(id), fx::seFile(fx::seRecord(id)));
        for (const std::string& name : worldNames()) l.add(fx::worldFileName(name), std::string_view());
        return l;
    }();
    return lib;
}

bool allowedStop(const std::string& what) {
    return what.rfind("bad weapon id ", 0) == 0 || what.rfind("bad tool id ", 0) == 0;
}

void briefingSheets(const uint8_t* data, size_t size) {
    mt::exe().setImage(briefingImage());
    g::campaign::tablesReset();
    std::vector<uint8_t> in(data, data + size);
    if (in.size() < fx::kSheetsName) in.resize(fx::kSheetsName, 0);

    fx::KrlibWriter lib = soldiers();
    lib.add(fx::missionStem(kSheetsMission) + ".MCI",
            std::vector<uint8_t>(in.begin(), in.begin() + fx::kSheetsMciSize));
    // The teams the control file names (word 372), as many as a team file
    // holds: a count beyond them is a damaged mission, refused before any sheet.
    const int named = int16_t(in[372] | in[373] << 8);
    const std::vector<fx::MtmTeamFixture> teams(size_t(std::clamp(named, 0, 15)));
    lib.add(fx::missionStem(kSheetsMission) + ".MTM", fx::mtmFile(teams));
    fx::installArchive("SHEETS.LIB", lib);

    g::campaign::campaignState() = g::campaign::CampaignState{};
    g::CampaignHeader& h = g::campaign::header();
    const uint8_t* head = in.data() + fx::kSheetsHeader;
    h.campaign = uint8_t(head[0] % 4);
    h.mission = uint8_t(head[1] % 20);
    h.leaderId = int16_t(head[2] % 48);
    const size_t nameLength = std::min<size_t>(in.size() - fx::kSheetsName, h.name.size() - 1);
    std::memcpy(h.name.data(), in.data() + fx::kSheetsName, nameLength);
    g::g().mode = (head[3] & 1) ? g::GameMode::Practice : g::GameMode::ContinueCampaign;
    g::g().missionIndex = kSheetsMission;
    g::campaign::MissionFault fault;
    if (!g::campaign::missionLoad(fault)) return;
    std::memcpy(g::campaign::loadout().members.data(), in.data() + fx::kSheetsLoadout, 48);
    for (const g::LoadoutEntry& m : g::campaign::loadout().members)
        if (m.soldierId >= 0) g::campaign::rosterAdd(m.soldierId);
    if (g::RosterEntry* leader = g::campaign::rosterFind(g::campaign::loadout().members[0].soldierId)) {
        leader->rank = head[4];
        if (leader->record) leader->record->rankLine = head[5];
    }

    f::BriefingState& s = f::briefingState();
    s.area = "area";
    s.step = 0;
    s.mode = f::BriefingMode::Narration;
    s.editField = int8_t(head[6]);
    const g::campaign::MissionInfo& info = g::campaign::mci();
    for (size_t i = 0; i < 3; ++i) s.targets[i] = info.objectives[i].pos;
    s.targets[3] = info.insertionPoint;
    s.targets[4] = info.extractionPoint;
    f::msg::state() = f::msg::QueueState{};
    f::msg::reset();
    f::brfcam::state() = f::brfcam::QueueState{};
    for (int k = 0; k < 13; ++k) {
        f::briefingStep();
        if (f::msg::count() > 4) f::msg::clear();
        if (f::brfcam::count() > 4) f::brfcam::clear();
        if (s.step < 0 || s.step > 11) std::abort();
    }
    try {
        (void)f::patrolOrderLines();
        (void)f::marchingOrderLines();
    } catch (const mt::FatalError& e) {
        if (!allowedStop(e.what())) std::abort();
    }
}

constexpr size_t kValueBytes = 64;  // 55 of values, then the four members and their marks
constexpr int kMaxTextLines = 24;

const std::vector<uint8_t>& sheetsBase() {
    static const std::vector<uint8_t> image = [] {
        fx::ExeBuilder exe;
        fx::putPanelTexts(exe);
        fx::putNarratedScreenTables(exe);
        fx::putCampaignTables(exe);
        fx::putAreaTables(exe, fx::areas(), 0x6080, false);
        fx::putDebriefTables(exe);
        fx::putSceneTables(exe);
        return exe.image();
    }();
    return image;
}

struct SheetValues {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    uint8_t u8() { return at < bytes.size() ? bytes[at++] : (++at, 0); }
    int16_t i16() {
        const uint8_t lo = u8();
        return int16_t(lo | u8() << 8);
    }
};

bool digits(const std::string& s, size_t from, size_t n) {
    if (s.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

void setValues(SheetValues& v) {
    g::CampaignHeader& h = g::campaign::header();
    h.campaign = v.u8();
    h.mission = v.u8();
    h.leaderId = v.i16();
    g::campaign::MissionResult& r = g::campaign::result();
    r.objective1Done = v.u8();
    r.objective2Done = v.u8();
    r.objective3Done = v.u8();
    r.enemyKilled = v.i16();
    r.squadKilled = v.i16();
    r.squadWounded = v.i16();
    r.missionMinutes = v.i16();
    r.extractionKind = v.i16();
    r.searchScore = v.i16();
    r.searchCount = v.i16();
    r.prisoners = v.i16();
    g::campaign::MissionStats& st = g::campaign::stats();
    st.roundsFired = uint16_t(v.i16());
    st.hits = uint16_t(v.i16());
    st.shotsAtTargets = uint16_t(v.i16());
    st.woundingHits = uint16_t(v.i16());
    st.points = v.i16();
    g::campaign::MissionInfo& m = g::campaign::mci();
    m.startHour = v.i16();
    m.startMinute = v.i16();
    m.area = v.i16();
    m.insertionKind = v.i16();
    m.fireSupportKind = v.i16();
    m.breakContactKind = v.i16();
    for (auto& o : m.objectives) o.kind = v.i16();
    f::tod::set(v.i16(), v.i16());
}

void checkReport(int score) {
    // Sentences fill rows 84 on; the squad's is at most the fifth, and the
    // points stand 18 rows under it.
    const f::PostMissionReport report = f::postMissionReport(score);
    for (const f::ReportLine& line : report.lines) {
        if (line.x != 36 && line.x != 196) std::abort();
        if (line.y < 24 || line.y > 120 || (line.y - 24) % 6 != 0) std::abort();
    }
    if (report.points.size() < 4) std::abort();
    if (report.pointsRow < 90 + 18 || report.pointsRow > 108 + 18) std::abort();
}

void checkCaption() {
    const std::string date = f::sceneDateLine();
    if (!digits(date, 0, 4) || !digits(date, date.size() - 4, 4)) std::abort();
    (void)f::scenePlaceLine();
}

void checkReplay(SheetValues& v, std::span<const uint8_t> rest) {
    f::DebriefState& s = f::debriefState();
    s.text.clear();
    size_t at = 0;
    while (at < rest.size() && int(s.text.size()) < kMaxTextLines) {
        const size_t n = std::min<size_t>(rest[at], rest.size() - at - 1);
        s.text.emplace_back(reinterpret_cast<const char*>(rest.data() + at + 1), n);
        at += 1 + n;
    }
    s.score = f::debriefPoints();
    s.line = 0;
    s.page = f::DebriefPage::Replay;
    // The leader and three members, some killed or wounded.
    g::campaign::rosterFree();
    auto& members = g::campaign::loadout().members;
    for (size_t i = 0; i < members.size(); ++i) {
        const int id = v.u8() % 50;
        members[i].soldierId = int8_t(id % 49 == 48 ? -1 : id);
        if (g::campaign::rosterFind(id) == nullptr) g::campaign::rosterAdd(id);
        if (g::RosterEntry* e = g::campaign::rosterFind(id)) {
            const uint8_t marks = v.u8();
            if (marks & 1) e->status |= g::kWoundDead;
            if (marks & 2) e->flags |= g::kRosterWounded;
        }
    }
    f::msg::reset();
    for (int step = 0; step < 12 && s.page == f::DebriefPage::Replay; ++step) {
        f::debriefNextLine();
        if (s.line < 0 || s.line > 7) std::abort();
        if (f::msg::count() > f::msg::kEntries) std::abort();
        if (step % 3 == 2) f::msg::skip();
    }
    f::msg::clear();
    g::campaign::rosterFree();
}

void missionSheets(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    const std::span<const uint8_t> values = input.first(std::min(size, kValueBytes));
    const std::span<const uint8_t> tail = size > kValueBytes ? input.subspan(kValueBytes) : std::span<const uint8_t>();

    static fz::PatchedBuffer image(sheetsBase());
    image.restore();
    // Patches run up to the first record that says it is the last (place 0xFF);
    // what follows are the mission text's lines.
    size_t used = 0;
    for (const fz::Patch& p : fz::patches(tail)) {
        used += fz::kPatchHeader + p.bytes.size();
        if (p.place == 0xFF) break;
        image.write(size_t(mt::ExeImage::kDataGroup) + p.offset, p.bytes);
    }
    mt::exe().setImage(std::vector<uint8_t>(image.bytes().begin(), image.bytes().end()));
    g::campaign::tablesReset();

    try {
        SheetValues v{values};
        setValues(v);
        checkReport(f::debriefPoints());
        checkCaption();
        checkReplay(v, tail.subspan(std::min(used, tail.size())));
    } catch (const mt::FatalError&) {
        // A broken table named by its reader.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        missionSheets(data + 1, size - 1);
    else
        briefingSheets(data + 1, size - 1);
    return 0;
}
