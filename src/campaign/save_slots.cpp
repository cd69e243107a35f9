#include "campaign/save_slots.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_file.h"
#include "campaign/config_files.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "campaign/soldier_files.h"
#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"

namespace mt::game::campaign {
namespace {

constexpr uint16_t kSlotFileTemplate = 7448;  // word: the offset of the file name's text

bool anySlot(int slot) { return unsigned(slot) <= unsigned(kAutosaveSlot); }
bool playerSlot(int slot) { return unsigned(slot) < unsigned(kSaveSlots); }

SaveFailure& loadFailure() {
    static SaveFailure last;
    return last;
}
// The same reason as the log gives it.
std::string& loadFailureLogged() {
    static std::string last;
    return last;
}

// Every failed load is logged, as every failed save is: the player is told
// on screen, and the log keeps what a damaged file held. `detail` is for the
// log alone (the notice stays short enough for the screen).
bool loadFailed(const std::string& file, const std::string& reason, const std::string& detail = {}) {
    const std::string why = detail.empty() ? reason : reason + " (" + detail + ")";
    logError("could not load %s: %s", file.c_str(), why.c_str());
    loadFailure() = {file, reason};
    loadFailureLogged() = why;
    return false;
}

std::string slotLabel(int slot) { return "slot " + std::to_string(slot); }

}  // namespace

std::string slotFileName(int slot) {
    if (!anySlot(slot)) return {};
    std::string name = exe().dgString(exe().dgWord(kSlotFileTemplate));
    // The slot's digit replaces character 1; a shorter template would send
    // every slot to one file, one campaign overwriting another.
    if (name.size() < 2) return {};
    name[1] = char('0' + slot);
    return name;
}

bool load(int slot) {
    if (!anySlot(slot)) return loadFailed(slotLabel(slot), "there is no such slot");
    CampaignState& s = campaignState();
    const std::string name = slotFileName(slot);
    const std::string file = name.empty() ? slotLabel(slot) : name;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    if (slot == kAutosaveSlot && s.unwrittenAutosave) {
        bytes = *s.unwrittenAutosave;
        size = bytes.size();
    } else {
        if (name.empty()) return loadFailed(file, "mt.exe gives no file name for it");
        SaveReadFault why;
        if (!saveFileRead(name, kCampaignFileMaxSize, bytes, size, why))
            return loadFailed(file, why.reason, why.detail);
    }
    if (bytes.empty()) return loadFailed(file, "the file is empty");
    CampaignHeader h;
    std::vector<RosterEntry> entries;
    if (!parseCampaign(bytes.data(), bytes.size(), h, entries))
        return loadFailed(file, "the file is too short (" + byteCount(bytes.size()) + ")");
    // (The original read the whole records a cut or grown file held and
    // dropped the rest: the leader could be left out of his own roster.)
    if (const std::string damage = campaignSizeDamage(size); !damage.empty()) return loadFailed(file, damage);
    // A campaign or mission the game does not have would send the screens
    // after mission files that do not exist; a leader not among the soldiers
    // left every mission unrecorded and the default team drawn from the
    // other pool; a weapon past the table stopped the game at the marching
    // order.
    if (const std::string damage = campaignDamage(h, entries); !damage.empty())
        return loadFailed(file, "the file is damaged", damage);

    s.header = h;
    // KEPT: the stored slot byte is not used; a file copied to another
    // slot's name belongs to that slot.
    s.header.slot = uint8_t(slot);
    rosterFree();
    for (const RosterEntry& e : entries) {
        auto rs = std::make_unique<RosterSlot>();
        rs->entry = e;
        bool missing = false;
        rs->record = loadMorvSe(e.soldierId, missing);
        // KEPT: the soldier stays, without a record, as in the original;
        // the log says whose file was not there, once a run.
        if (missing && !s.soldierFileMissingTold.test(e.soldierId)) {
            s.soldierFileMissingTold.set(e.soldierId);
            logWarn("%s: soldier %d has no soldier file (%s not found); he stays without one", file.c_str(),
                    int(e.soldierId), morvSeSource(e.soldierId).c_str());
        }
        // The save's rank stands; its skills too (the record's stay as filed).
        if (rs->record) rs->record->rank = e.rank;
        rs->entry.record = rs->record.get();
        s.roster.push_back(std::move(rs));
    }
    rebuildView();
    return true;
}

bool save(int slot) {
    if (!anySlot(slot)) return false;
    CampaignState& s = campaignState();
    s.header.slot = uint8_t(slot);
    std::vector<RosterEntry> entries;
    entries.reserve(roster().size());
    for (const RosterEntry* e : roster()) entries.push_back(*e);
    std::vector<uint8_t> bytes;
    serializeCampaign(s.header, entries, bytes);
    const std::string name = slotFileName(slot);
    if (name.empty()) {
        const std::string which = slotLabel(slot);
        saveFailed(which, which, "mt.exe gives no file name for it");
    }
    const bool autosave = slot == kAutosaveSlot;
    if (name.empty() || !saveFileWrite(name, bytes)) {
        // The player was told a slot's save failed and that the slot stays
        // as it was: loading it reads the file. The autosave is read back at
        // once by the flow, which must go on with this campaign.
        if (autosave) s.unwrittenAutosave = std::move(bytes);
        return false;
    }
    if (autosave) s.unwrittenAutosave.reset();
    if (playerSlot(slot)) slotConfig().used[size_t(slot)] = 1;
    return true;
}

const SaveFailure& lastLoadFailure() { return loadFailure(); }
const std::string& lastLoadFailureLogged() { return loadFailureLogged(); }

bool loadAutosave() {
    const uint8_t own = header().slot;
    const bool ok = load(kAutosaveSlot);
    header().slot = own;
    return ok;
}

bool saveAutosave() {
    const uint8_t own = header().slot;
    const bool ok = save(kAutosaveSlot);
    header().slot = own;
    return ok;
}

bool slotUsed(int slot) { return playerSlot(slot) && slotConfig().used[size_t(slot)] != 0; }

int lastSlot() { return slotConfig().lastSlot; }

bool setLastSlot(int slot) {
    slotConfig().lastSlot = uint8_t(slot);
    return cfgSaveSCnf(slotConfig());
}

bool deleteSlot(int slot) {
    if (!anySlot(slot)) return false;
    SlotConfig& cfg = slotConfig();
    const SlotConfig before = cfg;
    if (playerSlot(slot)) cfg.used[size_t(slot)] = 0;
    if (cfg.lastSlot == slot) {
        cfg.lastSlot = kNoSlot;
        for (int i = kSaveSlots - 1; i >= 0; --i)
            if (cfg.used[size_t(i)]) {
                cfg.lastSlot = uint8_t(i);
                break;
            }
    }
    if (cfgSaveSCnf(cfg)) return true;
    // The player is told the erase failed: the slot stays used, or the next
    // "s.cnf" written would store the erase after all.
    cfg = before;
    return false;
}

std::string slotName(int slot) { return playerSlot(slot) ? slotConfig().names[size_t(slot)] : std::string(); }

void setSlotName(int slot, const std::string& name) {
    if (playerSlot(slot)) slotConfig().names[size_t(slot)] = name.substr(0, kSlotNameMax);
}

}  // namespace mt::game::campaign
