// The campaign file on arbitrary bytes: what parses serializes and parses
// again to the same fields, and a file of the exact size of its records
// comes back byte for byte. Then the game's own load of it, as slot 0's file
// in a save folder, with the soldier files in the archives (every fifth
// soldier without one): it takes exactly the files the size and damage
// judges pass, keeps every field, gives a record to each soldier with a
// file, and a campaign it loads saves to slot 1 as the file's fields and
// loads from there the same again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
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
    CampaignHeader want = header;
    want.slot = uint8_t(slot);
    check(c::header() == want);
    check(loadedEntries() == entries);
}

void realLoad(std::span<const uint8_t> file, bool parsed, const CampaignHeader& header,
              const std::vector<RosterEntry>& entries) {
    LoadGround& ground = loadGround();
    c::campaignState() = c::CampaignState{};
    mt::game::slotConfig() = {};
    fx::writeFile(ground.saves.path() / c::slotFileName(kLoadSlot), file);
    const bool judged = parsed && mt::game::campaignSizeDamage(file.size()).empty() &&
                        mt::game::campaignDamage(header, entries).empty();
    check(c::load(kLoadSlot) == judged);
    if (!judged) return;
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
        realLoad({data, size}, false, header, entries);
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
    // A file of whole records, at most 40, is never refused for its size.
    if (size == out.size() && !campaignSizeDamage(size).empty()) std::abort();
    realLoad({data, size}, true, header, entries);
    return 0;
}
