#include "campaign/roster.h"

#include <algorithm>

#include "campaign/soldier_files.h"
#include "platform/rng.h"

namespace mt::game::campaign {

namespace {

constexpr int kSkillsInRecord = 8;  // record bytes 116..123

// The leader's log record of the mission he is flying, if the log has one.
MissionLogRecord* leaderLog(const RosterEntry& entry, bool isLeader) {
    if (!isLeader || entry.missions >= CampaignHeader::kLogRecords) return nullptr;
    return &header().missionLog[entry.missions];
}

}  // namespace

const std::vector<RosterEntry*>& roster() { return campaignState().rosterView; }

RosterEntry* rosterFind(int id) {
    for (RosterEntry* e : roster())
        if (e->soldierId == uint8_t(id)) return e;
    return nullptr;
}

void rebuildView() {
    CampaignState& s = campaignState();
    s.rosterView.clear();
    for (auto& slot : s.roster) s.rosterView.push_back(&slot->entry);
}

void rosterEntryInit(RosterEntry& entry, std::unique_ptr<SeRecord>& recordOwner, int id) {
    // The original's bound let id 48, one past its soldiers, make an entry
    // with no record; no file or screen hands it one, so the game's own
    // bound holds here too.
    if (id >= kSoldierIds) return;
    entry = RosterEntry{};
    entry.soldierId = uint8_t(id);
    recordOwner = loadMorvSe(id);
    entry.record = recordOwner.get();
    if (const SeRecord* r = entry.record) {
        std::copy_n(r->status.personnel.begin(), kSkillsInRecord, entry.skills.begin());
        entry.rank = r->rank;
    }
}

bool rosterAdd(int id) {
    CampaignState& s = campaignState();
    if (s.roster.size() >= size_t(kRosterMax)) return false;
    auto slot = std::make_unique<RosterSlot>();
    rosterEntryInit(slot->entry, slot->record, id);
    s.roster.push_back(std::move(slot));
    rebuildView();
    return true;
}

int poolBase() { return header().leaderId < kPoolSize ? 0 : kPoolSize; }

void rosterFree() {
    CampaignState& s = campaignState();
    s.roster.clear();
    s.rosterView.clear();
}

void rosterNew(int pool) {
    rosterFree();
    header().slot = kNoSlot;
    if (pool < 0) return;
    const int base = pool < kPoolSize ? 0 : kPoolSize;
    for (int i = 0; i < kPoolRegulars; ++i) rosterAdd(base + i);
    for (int i = kPoolRegulars; i < kPoolSize; ++i)
        if (rosterAdd(base + i)) campaignState().roster.back()->entry.flags |= kRosterRecruit;
}

int rosterActivateRecruit() {
    const int base = poolBase();
    for (int j = 0; j < kPoolSize; ++j) {
        RosterEntry* e = rosterFind(base + j);
        if (e && (e->flags & kRosterRecruit)) {
            e->flags = 0;
            return j;
        }
    }
    return -1;
}

int rosterSkillRating(const RosterEntry& entry) {
    int sum = 0;
    for (uint8_t s : entry.skills) sum += s;
    return sum / 8;
}

int rosterCountKia() {
    return int(std::count_if(roster().begin(), roster().end(),
                             [](const RosterEntry* e) { return (e->status & kWoundDead) != 0; }));
}

void rosterClearWounded() {
    for (RosterEntry* e : roster()) e->flags &= uint8_t(~kRosterWounded);
}

void rosterClearInTeam() {
    for (RosterEntry* e : roster()) e->flags &= uint8_t(~kRosterInTeam);
}

int rosterPickDefaultMember(int role) {
    const int base = poolBase();
    const int leader = header().leaderId;
    int candidate = role == 1 ? base + 9 : role == 2 ? base + 7 : base + engine::rng().range(3);
    // Free: not in the roster, or in it with no flag (not in the team, not
    // wounded, killed or a recruit) and, for the second in command, a
    // rank above 7.
    auto free = [&](int id) {
        if (id == leader) return false;
        const RosterEntry* e = rosterFind(id);
        return !e || (e->flags == 0 && (role != 1 || e->rank > 7));
    };
    if (free(candidate)) return candidate;
    // One round of the pool; then anyone but the leader, which the next two
    // steps always find.
    for (int step = 1;; ++step) {
        candidate = base + (candidate - base + 1) % kPoolSize;
        if (step < kPoolSize ? free(candidate) : candidate != leader) return candidate;
    }
}

void rosterAddAwards(RosterEntry& entry, bool isLeader, uint16_t bits) {
    entry.awards |= bits;
    if (MissionLogRecord* log = leaderLog(entry, isLeader)) log->awards = bits;
}

void rosterSetRank(RosterEntry& entry, bool isLeader, int rank) {
    if (unsigned(rank) > unsigned(kHighestRank)) return;
    const uint8_t r = rank == 1 ? 2 : uint8_t(rank);
    if (entry.record) entry.record->rank = r;
    entry.rank = r;
    if (MissionLogRecord* log = leaderLog(entry, isLeader)) log->rank = r;
}

void rosterRecordCasualty(RosterEntry& entry, bool isLeader, uint16_t bits) {
    entry.status |= bits;
    if (bits & kWoundDead)
        entry.flags |= kRosterKilled;
    else if (bits != 0)
        entry.flags |= kRosterWounded;
    if (MissionLogRecord* log = leaderLog(entry, isLeader)) log->casualty = bits;
}

}  // namespace mt::game::campaign
