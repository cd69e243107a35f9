// Soldier records a mission reads itself: the characters of its teams
// (VC and NVA soldiers, the civilian, the friendly soldiers), cached in the
// mission state, and the roster lookup through which the squad's come.
#include <string>

#include "mission/world/entity.h"
#include "mission/world/se_record.h"
#include "mission/world/state.h"
#include "platform/base/log.h"

namespace mt::game::mission {

namespace {

constexpr int kLastVcRecord = 20;

std::function<RosterEntry*(int)>& rosterLookup() {
    static std::function<RosterEntry*(int)> lookup;
    return lookup;
}

// Characters 0..20 are "vc01".."vc21", 21 "civ01", 22..30 "frnd01".."frnd09".
// `index` is a cache slot, 0..30.
std::string characterFile(int index) {
    const auto twoDigits = [](int v) { return std::string{char('0' + v / 10 % 10), char('0' + v % 10)}; };
    if (index <= kLastVcRecord) return "vc" + twoDigits(index + 1) + ".se";
    if (index == kCivilianRecord) return "civ01.se";
    return "frnd" + twoDigits(index - kCivilianRecord) + ".se";
}

}  // namespace

bool loadSeFile(const std::string& name, SeRecord& record) {
    SeFault fault;
    return readSeFile(name, record, fault);
}

SeRecord* npcSeLoad(int index) {
    // Any index outside the cache is character 0, its cached record included.
    const int slot = index >= 0 && index < kSeCacheSlots ? index : 0;
    MissionState* s = ms();
    if (SeRecord* cached = s->seCache[size_t(slot)]) return cached;
    const std::string name = characterFile(slot);
    SeRecord* record = poolAlloc(s->sePool);
    SeFault fault;
    if (!readSeFile(name, *record, fault)) {
        // A damaged file is not a missing one: the player would look for it in vain.
        if (fault.text.empty())
            logWarn("mission: %s not found", name.c_str());
        else
            logWarn("mission: %s", fault.text.c_str());
        return nullptr;
    }
    s->seCache[size_t(slot)] = record;
    return record;
}

void npcSeCacheClear() { ms()->seCache.fill(nullptr); }

void setRosterLookup(std::function<RosterEntry*(int)> lookup) { rosterLookup() = std::move(lookup); }

RosterEntry* rosterFind(int index) {
    const auto& lookup = rosterLookup();
    return lookup ? lookup(index) : nullptr;
}

}  // namespace mt::game::mission
