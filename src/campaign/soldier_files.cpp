#include "campaign/soldier_files.h"

#include <string>

#include "campaign/campaign.h"
#include "campaign/roster.h"
#include "mission/world/se_record.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::game::campaign {

namespace {

constexpr uint16_t kSoldierNameWord = 7460;    // the campaign soldiers' stem
constexpr uint16_t kCharacterNameWord = 7462;  // characters 0..20
constexpr uint16_t kVcLeaderNameWord = 7464;   // character 21
constexpr uint16_t kFriendlyNameWord = 7466;   // characters 22..30
constexpr uint16_t kSoldierExt = 15594;
constexpr uint16_t kCharacterExt = 15598;

std::string twoDigits(int v) { return {char('0' + v / 10 % 10), char('0' + v % 10)}; }

// The first `n` characters of the text a data-segment word points to; a
// shorter text gives what it has.
std::string stem(uint16_t word, size_t n) { return exe().dgString(exe().dgWord(word)).substr(0, n); }

bool loadSoldierRecord(const std::string& name, SeRecord& record, SeFault& fault, bool& missing) {
    missing = false;
    if (readSeFile(name, record, fault)) return true;
    missing = fault.text.empty();
    // A missing file is the quiet "no record" of the roster. A short one is
    // told, or the soldier would lose his skills and rank without a word;
    // an entry the archive could not read, or one a cut left short, the
    // archive has told already.
    if (!fault.text.empty() && !fault.archiveTold) logWarn("soldier file %s", fault.text.c_str());
    return false;
}

}  // namespace

std::unique_ptr<SeRecord> loadSe(const std::string& name) {
    auto record = std::make_unique<SeRecord>();
    SeFault fault;
    bool missing = false;
    if (!loadSoldierRecord(name, *record, fault, missing)) record.reset();
    return record;
}

std::string morvSeStem(int id) {
    std::string name = exe().dgString(exe().dgWord(kSoldierNameWord));
    if (name.size() < 6) name.resize(6, '0');
    // The digits come from the id's low byte, as a roster entry stores it:
    // a negative leader id from a save file never yields a '-'.
    const std::string digits = twoDigits((uint8_t(id) + 1) % 100);
    name[4] = digits[0];
    name[5] = digits[1];
    return name;
}

std::unique_ptr<SeRecord> loadMorvSe(int id, bool& missing) {
    auto record = std::make_unique<SeRecord>();
    SeFault fault;
    auto& damaged = campaignState().damagedSoldierFiles;
    if (loadSoldierRecord(morvSeStem(id) + exe().dgString(kSoldierExt), *record, fault, missing)) {
        damaged.erase(uint8_t(id));
        return record;
    }
    if (missing)
        damaged.erase(uint8_t(id));
    else
        damaged[uint8_t(id)] = fault.account();
    return nullptr;
}

std::unique_ptr<SeRecord> loadMorvSe(int id) {
    bool missing = false;
    return loadMorvSe(id, missing);
}

std::string soldierFileDamage(int id) {
    const auto& damaged = campaignState().damagedSoldierFiles;
    const auto at = damaged.find(uint8_t(id));
    return at == damaged.end() ? std::string() : at->second;
}

std::vector<std::string> poolFileDamage(int leaderId) {
    std::vector<std::string> accounts;
    const int base = leaderId < kPoolSize ? 0 : kPoolSize;
    for (int id = base; id < base + kPoolSize; ++id) {
        bool missing = false;
        if (!loadMorvSe(id, missing) && !missing) accounts.push_back(soldierFileDamage(id));
    }
    return accounts;
}

std::string soldierFileNotice(const std::vector<std::string>& accounts) {
    if (accounts.empty()) return {};
    if (accounts.size() == 1) return accounts.front();
    return accounts.front() + " (and " + std::to_string(accounts.size() - 1) + " more)";
}

std::string morvSeSource(int id) {
    const std::string name = morvSeStem(id) + exe().dgString(kSoldierExt);
    for (const KRLib& lib : resources().libs())
        if (lib.find(name) >= 0) return name + " in " + lib.name();
    return name;
}

SeRecord* npcSe(int n) {
    if (n < 0 || n >= kNpcRecords) return nullptr;
    auto& slot = campaignState().npcRecords[size_t(n)];
    if (slot) return slot.get();
    std::string name;
    if (n <= 20)
        name = stem(kCharacterNameWord, 2) + twoDigits(n + 1);
    else if (n == 21)
        name = stem(kVcLeaderNameWord, 3) + "01";
    else
        name = stem(kFriendlyNameWord, 4) + twoDigits(n - 21);
    slot = loadSe(name + exe().dgString(kCharacterExt));
    return slot.get();
}

void npcSeCacheFree() {
    for (auto& r : campaignState().npcRecords) r.reset();
}

}  // namespace mt::game::campaign
