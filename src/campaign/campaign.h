#pragma once
// The campaign between missions: the header (slot, campaign, mission,
// leader, score, name, the leader's mission log), the roster of soldiers,
// the coming mission's loadout and front-end mission data, and the last
// mission's statistics and result. One process-wide state, created
// zero-filled on first use.
//
// This is the header the mission world's campaign link, the mission loop and
// the front end include; it declares the records and the operations they
// call and pulls in nothing beyond the mission records.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "campaign/config.h"
#include "mission/world/records.h"

namespace mt::game {

// One mission of the leader's log.
struct MissionLogRecord {
    int16_t missionNumber = 0;  // campaign x 20 + mission
    int32_t points = 0;
    uint16_t awards = 0;    // the award bit given last during the mission
    uint16_t casualty = 0;  // the leader's wound bits of the mission
    uint8_t rank = 0;       // the rank reached during the mission
    uint8_t won = 0;
    bool operator==(const MissionLogRecord&) const = default;
};

struct CampaignHeader {
    static constexpr int kLogRecords = 24;

    uint8_t slot = 0;      // save slot 0..7, 8 the autosave and practice slot, kNoSlot none
    uint8_t campaign = 0;  // 0..3
    uint8_t mission = 0;   // 0..19; kCampaignOver once the campaign has ended
    uint8_t lastWon = 0;
    int16_t leaderId = 0;  // the leader's soldier id
    int32_t score = 0;     // the points of every mission recorded for the leader
    int32_t bestScore = 0;
    std::array<char, 28> name{};                             // NUL-terminated
    std::array<MissionLogRecord, kLogRecords> missionLog{};  // by the leader's mission count
    std::array<uint8_t, 2> preferredWeapons{};               // the leader's first two weapon slots
    bool operator==(const CampaignHeader&) const = default;
};

constexpr uint8_t kCampaignOver = 255;

// RosterEntry::flags.
constexpr uint8_t kRosterInTeam = 0x01;   // in the coming mission's team
constexpr uint8_t kRosterWounded = 0x02;  // wounded in the last mission
constexpr uint8_t kRosterRecruit = 0x04;  // a reserve recruit not yet called up
constexpr uint8_t kRosterKilled = 0x08;

// A campaign soldier. The first 20 bytes keep the order and widths of the
// save file's roster record; the mission reads skills and mission count.
struct RosterEntry {
    uint8_t soldierId = 0;  // 0..47: selects the soldier file
    uint8_t missions = 0;   // missions flown; the leader's next log record
    uint8_t wins = 0;
    uint8_t rank = 0;  // 0 or 2..11
    uint16_t awards = 0;
    int16_t extraWord = 0;  // kept as read
    uint16_t status = 0;    // wound bits over the campaign; kWoundDead killed
    std::array<uint8_t, 8> skills{};
    uint8_t flags = 0;  // kRoster...
    uint8_t extraByte = 0;
    SeRecord* record = nullptr;  // owned by the roster slot; null when the file is missing
    uint32_t extraLong = 0;
    bool operator==(const RosterEntry&) const = default;
};
static_assert(offsetof(RosterEntry, awards) == 4 && offsetof(RosterEntry, status) == 8 &&
              offsetof(RosterEntry, skills) == 10 && offsetof(RosterEntry, flags) == 18);

}  // namespace mt::game

namespace mt::game::campaign {

constexpr int kRosterMax = 40;
constexpr int kNpcRecords = 31;

// A roster entry with the soldier record it owns. Slots are allocated one by
// one, so an entry keeps its address while the roster grows.
struct RosterSlot {
    RosterEntry entry;
    std::unique_ptr<SeRecord> record;
};

// The squad loadout of the coming mission: four members of 12 bytes (the
// mission copies these 48 bytes) and the end byte.
struct CampaignLoadout {
    SquadLoadout members{};  // the leader first; soldier id 255 empty
    uint8_t end = 0;         // 255 once a team is built
    bool operator==(const CampaignLoadout&) const = default;
};

// The front end's copy of the mission's ".mci" file.
struct MissionInfo {
    int16_t startHour = 0;
    int16_t startMinute = 0;
    int16_t area = 0;
    int16_t insertionKind = 0;   // 8: by helicopter
    int16_t extractionKind = 0;  // 8: by helicopter
    Vec3 insertionPoint;
    Vec3 extractionPoint;
    std::array<uint8_t, 40> block1{};
    std::array<uint8_t, 40> block2{};
    int16_t fireSupportKind = 0;
    int16_t breakContactKind = 0;
    std::array<MciObjective, 3> objectives{};
    int16_t teamCount = 0;  // the mission-file teams the mission spawns
    bool operator==(const MissionInfo&) const = default;
};

// The last mission's statistics: five counters copied from the mission,
// then the points and the number of scored members.
struct MissionStats {
    uint16_t roundsFired = 0;
    uint16_t hits = 0;
    uint16_t shotsAtTargets = 0;
    uint16_t woundingHits = 0;
    uint16_t extraCounter = 0;
    int16_t points = 0;
    uint16_t memberCount = 0;
    bool operator==(const MissionStats&) const = default;
};

constexpr int16_t kNoExtraction = 4;

struct MissionResult {
    uint8_t objective1Done = 0;  // missionWon tests this byte
    uint8_t objective2Done = 0;
    uint8_t objective3Done = 0;
    uint16_t roundsFired = 0;  // the scorer's copies
    uint16_t hits = 0;
    // Filled by the mission.
    int16_t enemyKilled = 0;
    int16_t squadKilled = 0;
    int16_t squadWounded = 0;
    int16_t missionMinutes = 0;
    int16_t extractionKind = kNoExtraction;
    int16_t searchScore = 0;  // the search report: 2 for each enemy searched
    int16_t searchCount = 0;  // 1 for each
    int16_t prisoners = 0;
    bool operator==(const MissionResult&) const = default;
};

// One squad member as the mission ends, the leader first.
struct ScoreMember {
    RosterEntry* entry = nullptr;  // null for a member without one
    bool killed = false;
    bool wounded = false;
};

// The squad's outcome, gathered by the mission when it ends.
struct ScoreInput {
    std::vector<ScoreMember> members;
    int32_t noCraftLost = 0;  // 1 when no craft was lost
    int32_t vcKilled = 0;
    int32_t nvaKilled = 0;
    int32_t civiliansKilled = 0;
    std::array<uint8_t, 3> objectiveDone{};   // 1 when achieved
    std::array<int32_t, 3> targetTeamDead{};  // dead members of each objective's target team
    int32_t missionMinutes = 0;
    int32_t structuresDestroyed = 0;
    int32_t enemiesCaptured = 0;
    int32_t allExtracted = 0;  // non-zero when the whole squad is aboard the extraction craft
};

struct CampaignState {
    CampaignHeader header;
    std::vector<std::unique_ptr<RosterSlot>> roster;  // at most kRosterMax
    std::vector<RosterEntry*> rosterView;             // the entries in roster order
    CampaignLoadout squadLoadout;
    MissionInfo missionInfo;
    std::vector<MtmTeam> missionTeams;
    std::array<std::unique_ptr<SeRecord>, kNpcRecords> npcRecords;  // loaded characters
    MissionStats missionStats;
    MissionResult missionResult;
    // Soldiers the last mission lost whose places no reserve recruit has
    // taken yet: set when a mission publishes its results, answered once by
    // the campaign screen, nothing owed when a campaign begins.
    int16_t recruitsDue = 0;
    uint8_t fromMission = 0;  // the campaign screen is entered after a mission
    // The autosave's image when its last write in this run failed: the flow
    // reads the autosave back at once and must go on with the campaign being
    // played, never the older file still on disk. (A player's slot keeps no
    // such image: after a failed save it is the file on disk.)
    std::optional<std::vector<uint8_t>> unwrittenAutosave;
    // Soldier ids a loaded save named whose soldier file is not there, each
    // logged once a run (the autosave is read again at every step).
    std::bitset<256> soldierFileMissingTold;
    // Soldier ids whose file is there but damaged, with what is wrong with
    // it, as its last read found it ("MORV04.SE in LIB01.LIB is damaged:
    // unknown method 9"): told before a mission whose squad holds him.
    std::map<uint8_t, std::string> damagedSoldierFiles;
};

// Each creates the state on first use.
CampaignState& campaignState();
CampaignHeader& header();
uint8_t& fromMission();
MissionStats& stats();
MissionResult& result();
int16_t& recruitsDue();
CampaignLoadout& loadout();
MissionInfo& mci();
std::vector<MtmTeam>& mtm();

// True when the last mission's first objective is done and it scored.
bool missionWon(int16_t points);

// Scores the finished mission: points into stats(), objectives into
// result(), promotions, awards and training into the roster and the
// leader's log.
void awardEvaluateMission(const ScoreInput& input);
// Zeroes the five statistics counters and the points (mission start).
void scoreResetStats();

// The first entry whose soldier id is the low byte of `id`, or null.
RosterEntry* rosterFind(int id);
// Clears the wounded flag of every entry.
void rosterClearWounded();
// Wound bits into the entry's status and flags; for the leader also into
// the log record of the mission he is flying.
void rosterRecordCasualty(RosterEntry& entry, bool isLeader, uint16_t bits);

}  // namespace mt::game::campaign
