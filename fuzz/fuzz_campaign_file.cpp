// The campaign file on arbitrary bytes: what parses serializes and parses
// again to the same fields, and a file of the exact size of its records
// comes back byte for byte. Then the game's own load of it, as slot 0's file
// in a save folder, with the soldier files in the archives (every fifth
// soldier without one). Whether it loads is judged from the file's own bytes
// by what a player is promised of a damaged save: a file that is not the
// header and whole records of at most 40 soldiers, or that holds a campaign,
// mission, leader, weapon, soldier id or rank the game does not have, is
// refused with its name and the reason; any other is taken. A loaded
// campaign holds only what the game has, keeps every field, gives a record
// to each soldier with a file, and saves to slot 1 as the file's fields and
// loads from there the same again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/config.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "campaign/save_slots.h"
#include "campaign/tables.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/exe_builder.h"
#include "fixtures/game_data.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/save_files.h"
#include "fixtures/soldier_files.h"
#include "fixtures/temp_dir.h"
#include "platform/files/krlib.h"

namespace {

using mt::game::CampaignHeader;
using mt::game::RosterEntry;
namespace c = mt::game::campaign;

constexpr int kLoadSlot = 0;
constexpr int kSaveSlot = 1;
constexpr int kSoldierFiles = 48;

void check(bool ok) {
    if (!ok) std::abort();
}

// The soldiers whose file is missing: they load without a record.
bool withoutFile(int id) { return id % 5 == 4; }

// The executable, the soldier files and the save folder, made once.
struct LoadGround {
    fx::ExeBuilder exe;
    fx::TempDir saves;
    LoadGround() {
        fx::putGameData(exe);
        fx::putCampaignTables(exe);
        fx::putSoldierNames(exe);
        fx::putSlotFileName(exe);
        exe.install();
        c::tablesReset();
        fx::KrlibWriter lib;
        for (int id = 0; id < kSoldierFiles; ++id)
            if (!withoutFile(id)) lib.add(fx::soldierFileName(id), fx::seFile(fx::seRecord(id)));
        mt::KRLib archive;
        check(archive.parse("SOLDIERS.LIB", lib.bytes()));
        mt::resources().clear();
        mt::resources().add(std::move(archive));
        mt::game::setSaveDir(saves.str());
    }
};

LoadGround& loadGround() {
    static LoadGround ground;
    return ground;
}

// The file's fields at their offsets, read here rather than through the
// game's parser, so that the judge does not share the load's mistakes.
constexpr size_t kHeaderSize = 332, kRecordSize = 24, kMaxRecords = 40;
constexpr size_t kLeaderAt = 4, kLogAt = 42, kLogRecordSize = 12, kLogRecords = 24, kLogRankAt = 10;
constexpr size_t kWeaponsAt = 330, kRecordRankAt = 3;
// The game's numbers: campaigns 0..3 of missions 0..19 (255 once the
// campaign is over), soldiers 0..47, ranks 0..11, weapons 0..33 (255 none).
constexpr int kLastCampaign = 3, kLastMission = 19, kCampaignOver = 255, kLastSoldier = 47, kLastRank = 11;
constexpr int kLastWeapon = 33, kNoWeapon = 255;

bool campaignIsOne(int v) { return v <= kLastCampaign; }
bool missionIsOne(int v) { return v <= kLastMission || v == kCampaignOver; }
bool soldierIsOne(int v) { return v >= 0 && v <= kLastSoldier; }
bool rankIsOne(int v) { return v <= kLastRank; }
bool weaponIsOne(int v) { return v <= kLastWeapon || v == kNoWeapon; }

// Why a load must refuse the file: each a reason the player is told (the
// start of its words), the file being refused for any one of them.
struct Refusals {
    bool empty = false, tooShort = false, cut = false, longer = false, damaged = false;
    bool any() const { return empty || tooShort || cut || longer || damaged; }
    bool told(const std::string& reason) const {
        auto starts = [&](const char* words) { return reason.rfind(words, 0) == 0; };
        return (empty && reason == "the file is empty") || (tooShort && starts("the file is too short (")) ||
               (cut && starts("the file is cut inside a soldier record (")) ||
               (longer && starts("the file is longer than its 40 soldier records by ")) ||
               (damaged && reason == "the file is damaged");
    }
};

Refusals refusals(std::span<const uint8_t> file) {
    Refusals r;
    const size_t size = file.size();
    if (size == 0) {
        r.empty = true;
        return r;
    }
    if (size < kHeaderSize) {
        r.tooShort = true;
        return r;
    }
    r.cut = (size - kHeaderSize) % kRecordSize != 0;
    r.longer = size > kHeaderSize + kMaxRecords * kRecordSize;
    const uint8_t* b = file.data();
    const int leader = int16_t(b[kLeaderAt] | b[kLeaderAt + 1] << 8);
    bool bad = !campaignIsOne(b[1]) || !missionIsOne(b[2]) || !soldierIsOne(leader) ||
               !weaponIsOne(b[kWeaponsAt]) || !weaponIsOne(b[kWeaponsAt + 1]);
    for (size_t k = 0; k < kLogRecords; ++k) bad = bad || !rankIsOne(b[kLogAt + kLogRecordSize * k + kLogRankAt]);
    // The records a load reads: whole ones, at most 40.
    const size_t records = std::min((size - kHeaderSize) / kRecordSize, kMaxRecords);
    bool leaderAmong = false;
    std::vector<bool> seen(256, false);
    for (size_t i = 0; i < records; ++i) {
        const uint8_t* rec = b + kHeaderSize + kRecordSize * i;
        bad = bad || !soldierIsOne(rec[0]) || seen[rec[0]] || !rankIsOne(rec[kRecordRankAt]);
        seen[rec[0]] = true;
        leaderAmong = leaderAmong || rec[0] == leader;
    }
    r.damaged = bad || records == 0 || !leaderAmong;
    return r;
}

// The loaded campaign itself holds only what the game has: the campaign,
// mission, leader and weapons, the leader's log, and soldiers of distinct
// ids and ranks, the leader among them.
void checkPlayable() {
    const CampaignHeader& h = c::header();
    check(campaignIsOne(h.campaign) && missionIsOne(h.mission) && soldierIsOne(h.leaderId));
    for (uint8_t w : h.preferredWeapons) check(weaponIsOne(w));
    for (const auto& log : h.missionLog) check(rankIsOne(log.rank));
    const auto& soldiers = c::roster();
    check(!soldiers.empty() && soldiers.size() <= kMaxRecords);
    std::vector<bool> seen(256, false);
    bool leaderAmong = false;
    for (const RosterEntry* e : soldiers) {
        check(soldierIsOne(e->soldierId) && !seen[e->soldierId] && rankIsOne(e->rank));
        seen[e->soldierId] = true;
        leaderAmong = leaderAmong || e->soldierId == h.leaderId;
    }
    check(leaderAmong);
}

// The loaded roster as the file's records: entries without their record.
std::vector<RosterEntry> loadedEntries() {
    std::vector<RosterEntry> out;
    for (const RosterEntry* e : c::roster()) {
        out.push_back(*e);
        out.back().record = nullptr;
        check((e->record != nullptr) != withoutFile(e->soldierId));
    }
    return out;
}

void checkLoaded(const CampaignHeader& header, const std::vector<RosterEntry>& entries, int slot) {
    checkPlayable();
    CampaignHeader want = header;
    want.slot = uint8_t(slot);
    check(c::header() == want);
    check(loadedEntries() == entries);
}

void realLoad(std::span<const uint8_t> file, const CampaignHeader& header, const std::vector<RosterEntry>& entries) {
    LoadGround& ground = loadGround();
    c::campaignState() = c::CampaignState{};
    mt::game::slotConfig() = {};
    fx::writeFile(ground.saves.path() / c::slotFileName(kLoadSlot), file);
    const Refusals refused = refusals(file);
    const bool loaded = c::load(kLoadSlot);
    check(loaded == !refused.any());
    if (!loaded) {
        const mt::game::SaveFailure& why = c::lastLoadFailure();
        check(why.file == c::slotFileName(kLoadSlot) && refused.told(why.reason));
        return;
    }
    checkLoaded(header, entries, kLoadSlot);

    check(c::save(kSaveSlot));
    CampaignHeader saved = header;
    saved.slot = uint8_t(kSaveSlot);
    std::vector<uint8_t> want;
    mt::game::serializeCampaign(saved, entries, want);
    check(fx::readAll(ground.saves.path() / c::slotFileName(kSaveSlot)) == want);
    c::campaignState() = c::CampaignState{};
    check(c::load(kSaveSlot));
    checkLoaded(header, entries, kSaveSlot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mt::game;
    CampaignHeader header;
    std::vector<RosterEntry> entries;
    if (!parseCampaign(data, size, header, entries)) {
        if (size >= kCampaignHeaderSize) std::abort();
        realLoad({data, size}, header, entries);
        return 0;
    }
    if (entries.size() != campaignEntryCount(size) || entries.size() > 40) std::abort();
    std::vector<uint8_t> out;
    serializeCampaign(header, entries, out);
    if (out.size() != kCampaignHeaderSize + kCampaignEntrySize * entries.size()) std::abort();
    if (size == out.size() && !std::equal(out.begin(), out.end(), data)) std::abort();
    CampaignHeader again;
    std::vector<RosterEntry> againEntries;
    if (!parseCampaign(out.data(), out.size(), again, againEntries)) std::abort();
    if (!(again == header) || againEntries != entries) std::abort();
    if (campaignName(header).size() > header.name.size()) std::abort();
    realLoad({data, size}, header, entries);
    return 0;
}
