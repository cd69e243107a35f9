#include "campaign/campaign_file.h"

#include <algorithm>
#include <cstring>

#include "campaign/roster.h"
#include "campaign/tables.h"
#include "platform/base/byte_count.h"
#include "platform/files/byte_reader.h"

namespace mt::game {
namespace {

constexpr const char* kFileLabel = "campaign file";
constexpr uint8_t kNoPreferredWeapon = 255;  // the recruit's "none"

MissionLogRecord readLog(ByteReader& r) {
    MissionLogRecord log;
    log.missionNumber = r.i16();
    log.points = r.i32();
    log.awards = r.u16();
    log.casualty = r.u16();
    log.rank = r.u8();
    log.won = r.u8();
    return log;
}

RosterEntry readEntry(ByteReader& r) {
    RosterEntry e;
    e.soldierId = r.u8();
    e.missions = r.u8();
    e.wins = r.u8();
    e.rank = r.u8();
    e.awards = r.u16();
    e.extraWord = r.i16();
    e.status = r.u16();
    for (uint8_t& s : e.skills) s = r.u8();
    e.flags = r.u8();
    e.extraByte = r.u8();
    e.extraLong = r.u32();
    return e;
}

// Little-endian appends.
struct Out {
    std::vector<uint8_t>& bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
};

}  // namespace

// KEPT: records past the 40th are dropped, as in the original. (The load
// refuses such a file, and one whose bytes end inside a record:
// campaignSizeDamage.)
size_t campaignEntryCount(size_t size) {
    if (size < kCampaignHeaderSize + kCampaignEntrySize) return 0;
    return std::min((size - kCampaignHeaderSize) / kCampaignEntrySize, size_t(campaign::kRosterMax));
}

std::string campaignSizeDamage(uint64_t size) {
    if (size > kCampaignFileMaxSize)
        return "the file is longer than its " + std::to_string(campaign::kRosterMax) + " soldier records by " +
               byteCount(size - kCampaignFileMaxSize);
    if (size < kCampaignHeaderSize || (size - kCampaignHeaderSize) % kCampaignEntrySize == 0) return {};
    return "the file is cut inside a soldier record (" + byteCount(size) + ")";
}

bool parseCampaign(const uint8_t* bytes, size_t size, CampaignHeader& header, std::vector<RosterEntry>& entries) {
    if (!bytes || size < kCampaignHeaderSize) return false;
    const size_t n = campaignEntryCount(size);
    ByteReader r(bytes, kCampaignHeaderSize + n * kCampaignEntrySize, kFileLabel);
    CampaignHeader h;
    h.slot = r.u8();
    h.campaign = r.u8();
    h.mission = r.u8();
    h.lastWon = r.u8();
    h.leaderId = r.i16();
    h.score = r.i32();
    h.bestScore = r.i32();
    std::memcpy(h.name.data(), r.bytes(h.name.size()).data(), h.name.size());
    for (MissionLogRecord& log : h.missionLog) log = readLog(r);
    for (uint8_t& w : h.preferredWeapons) w = r.u8();
    std::vector<RosterEntry> list;
    list.reserve(n);
    for (size_t i = 0; i < n; ++i) list.push_back(readEntry(r));
    header = h;
    entries = std::move(list);
    return true;
}

void serializeCampaign(const CampaignHeader& h, const std::vector<RosterEntry>& entries, std::vector<uint8_t>& out) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kCampaignHeaderSize + entries.size() * kCampaignEntrySize);
    Out o{bytes};
    o.u8(h.slot);
    o.u8(h.campaign);
    o.u8(h.mission);
    o.u8(h.lastWon);
    o.u16(uint16_t(h.leaderId));
    o.u32(uint32_t(h.score));
    o.u32(uint32_t(h.bestScore));
    for (char c : h.name) o.u8(uint8_t(c));
    for (const MissionLogRecord& log : h.missionLog) {
        o.u16(uint16_t(log.missionNumber));
        o.u32(uint32_t(log.points));
        o.u16(log.awards);
        o.u16(log.casualty);
        o.u8(log.rank);
        o.u8(log.won);
    }
    for (uint8_t w : h.preferredWeapons) o.u8(w);
    for (const RosterEntry& e : entries) {
        o.u8(e.soldierId);
        o.u8(e.missions);
        o.u8(e.wins);
        o.u8(e.rank);
        o.u16(e.awards);
        o.u16(uint16_t(e.extraWord));
        o.u16(e.status);
        for (uint8_t s : e.skills) o.u8(s);
        o.u8(e.flags);
        o.u8(e.extraByte);
        o.u32(e.extraLong);
    }
    out = std::move(bytes);
}

namespace {

std::string valuesUpTo(int last) { return "0.." + std::to_string(last); }

// The header's numbers: the campaign and mission choose the mission files
// and the flow record; the leader is looked up in the roster; a preferred
// weapon indexes the weapon table; a log record's rank the rank names.
std::string headerDamage(const CampaignHeader& h) {
    if (h.campaign >= campaign::kCampaigns)
        return "campaign " + std::to_string(h.campaign) + " is not " + valuesUpTo(campaign::kCampaigns - 1);
    if (h.mission >= campaign::kMissionsPerCampaign && h.mission != kCampaignOver)
        return "mission " + std::to_string(h.mission) + " is not " + valuesUpTo(campaign::kMissionsPerCampaign - 1) +
               " or " + std::to_string(kCampaignOver);
    // The roster is searched by the low byte alone: leader 259 would be
    // soldier 3.
    if (h.leaderId < 0 || h.leaderId >= campaign::kSoldierIds)
        return "leader " + std::to_string(h.leaderId) + " is not " + valuesUpTo(campaign::kSoldierIds - 1);
    for (size_t k = 0; k < h.preferredWeapons.size(); ++k) {
        const uint8_t w = h.preferredWeapons[k];
        if (w >= campaign::kWeapons && w != kNoPreferredWeapon)
            return std::string(k == 0 ? "first" : "second") + " preferred weapon " + std::to_string(w) + " is not " +
                   valuesUpTo(campaign::kWeapons - 1) + " or " + std::to_string(kNoPreferredWeapon);
    }
    for (size_t r = 0; r < h.missionLog.size(); ++r)
        if (h.missionLog[r].rank > campaign::kHighestRank)
            return "rank " + std::to_string(h.missionLog[r].rank) + " of mission log record " + std::to_string(r + 1) +
                   " is not " + valuesUpTo(campaign::kHighestRank);
    return {};
}

// A soldier id chooses the soldier's file and is how the roster is
// searched: a second record of one soldier would never be found, and the
// first would take its missions. A rank indexes the rank names, and one past
// them could never change.
std::string rosterDamage(const std::vector<RosterEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const RosterEntry& e = entries[i];
        const std::string id = std::to_string(e.soldierId);
        if (e.soldierId >= campaign::kSoldierIds)
            return "soldier " + id + " (record " + std::to_string(i + 1) + ") is not " +
                   valuesUpTo(campaign::kSoldierIds - 1);
        for (size_t j = 0; j < i; ++j)
            if (entries[j].soldierId == e.soldierId)
                return "soldier " + id + " has two records (" + std::to_string(j + 1) + " and " +
                       std::to_string(i + 1) + ")";
        if (e.rank > campaign::kHighestRank)
            return "rank " + std::to_string(e.rank) + " of soldier " + id + " is not " +
                   valuesUpTo(campaign::kHighestRank);
    }
    return {};
}

}  // namespace

std::string campaignDamage(const CampaignHeader& h, const std::vector<RosterEntry>& entries) {
    if (std::string damage = headerDamage(h); !damage.empty()) return damage;
    // Every campaign the game begins has its soldiers, its leader among them,
    // and no road of the game's takes one out of the roster.
    if (entries.empty()) return "it holds no soldiers";
    if (std::string damage = rosterDamage(entries); !damage.empty()) return damage;
    if (std::none_of(entries.begin(), entries.end(), [&](const RosterEntry& e) { return e.soldierId == h.leaderId; }))
        return "leader " + std::to_string(h.leaderId) + " is not among its soldiers";
    return {};
}

std::string campaignName(const CampaignHeader& header) {
    const auto& f = header.name;
    return std::string(f.data(), size_t(std::find(f.begin(), f.end(), '\0') - f.begin()));
}

}  // namespace mt::game
