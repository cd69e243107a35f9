// The debriefing officer's account: the mission text's lines for a won or a
// lost mission, then who of the squad was killed and who wounded; and what
// the mission's end chooses (the music piece, the speech that follows).
#include <cstdint>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/loadout.h"
#include "campaign/roster.h"
#include "campaign/ui/buttons.h"
#include "front/debrief_state.h"
#include "mission/world/records.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kDebriefSpeakerText = 16988;
constexpr uint16_t kDebriefKilledJoint = 16935;
constexpr uint16_t kDebriefKilledAfter = 16938;
constexpr uint16_t kDebriefKilledOpening = 16948;
constexpr uint16_t kDebriefWoundedJoint = 16997;
constexpr uint16_t kDebriefWoundedAfter = 17000;
constexpr uint16_t kDebriefWoundedOpening = 17021;

constexpr int kDebriefWonFirstLine = 14;  // 14..18 won, 19..23 lost
constexpr int kDebriefLostShift = 5;
constexpr int kDebriefLastAccountLine = 4;
constexpr int kDebriefSummaryLine = 5;
constexpr int kDebriefEndLine = 6;
constexpr int kDebriefLastLeaderLog = 23;  // a log record of this mission exists up to here

std::string debriefSay(uint16_t offset) { return exe().dgString(offset); }

// The soldier record's last name (bytes 12..31 up to a NUL); empty without one.
std::string debriefName(const RosterEntry& e) {
    // Without a soldier record the name is empty.
    if (!e.record) return {};
    const auto& n = e.record->lastName;
    size_t len = 0;
    while (len < n.size() && n[len] != '\0') ++len;
    return std::string(n.data(), len);
}

// Builds the killed and wounded lists from members 1 to 3 of the loadout; member 0 is skipped. A
// soldier with both flags appears in both lists.
void debriefSummary() {
    std::string killed, wounded;
    const auto& members = campaign::loadout().members;
    for (size_t m = 1; m <= 3 && m < members.size(); ++m) {
        const RosterEntry* e = campaign::rosterFind(members[m].soldierId);
        if (!e) continue;
        if (e->status & kWoundDead) {
            if (!killed.empty()) killed += debriefSay(kDebriefKilledJoint);
            killed += debriefName(*e) + debriefSay(kDebriefKilledAfter);
        }
        if (e->flags & kRosterWounded) {
            if (!wounded.empty()) wounded += debriefSay(kDebriefWoundedJoint);
            wounded += debriefName(*e) + debriefSay(kDebriefWoundedAfter);
        }
    }
    const std::string speaker = debriefSay(kDebriefSpeakerText);
    if (!killed.empty()) {
        // The killed opening comes before the killed list; the wounded opening is said only when
        // nobody was killed.
        msg::say(speaker, debriefSay(kDebriefKilledOpening));
        msg::say(speaker, killed);
    }
    if (!wounded.empty()) {
        if (killed.empty()) msg::say(speaker, debriefSay(kDebriefWoundedOpening));
        msg::say(speaker, wounded);
    }
}

}  // namespace

void debriefNextLine() {
    DebriefState& s = debriefState();
    if (s.line > kDebriefSummaryLine) {
        if (s.line == kDebriefEndLine) s.line = kDebriefEndLine + 1;
        if (msg::count() > 1) return;
        s.line = 0;
        s.page = DebriefPage::Main;
        ui().redrawFrames = 2;
        return;
    }
    const bool won = campaign::missionWon(int16_t(s.score));
    const size_t i = size_t(s.line + (won ? 0 : kDebriefLostShift) + kDebriefWonFirstLine);
    if (i < s.text.size() && s.line <= kDebriefLastAccountLine && !s.text[i].empty()) {
        msg::say(debriefSay(kDebriefSpeakerText), s.text[i]);
        ++s.line;
        return;
    }
    // The summary runs once: the line moves to 6 at once, so the next call takes the ending
    // branch.
    s.line = kDebriefSummaryLine;
    debriefSummary();
    s.line = kDebriefEndLine;
}

int debriefMusicPiece(int score) {
    const CampaignHeader& h = campaign::header();
    if (const RosterEntry* leader = campaign::rosterFind(h.leaderId)) {
        const int m = leader->missions;
        // The leader's mission count indexes the campaign's mission log; a count above 23 skips
        // the check.
        if (m <= kDebriefLastLeaderLog && (h.missionLog[size_t(m)].casualty & kWoundDead)) return 2;
    }
    return campaign::missionWon(int16_t(score)) ? 0 : 1;
}

// The order decides: the leader's death gives speech 0 before the others, then more than 10 killed
// in action gives 5, the campaign's end 4, and a first mission the campaign's index. Anything else
// gives -1, which means no speech.
int debriefSpeechKind(int musicPiece) {
    constexpr int kKiaForSpeech = 10;
    const CampaignHeader& h = campaign::header();
    if (musicPiece == 2) return 0;
    if (campaign::rosterCountKia() > kKiaForSpeech) return 5;
    if (h.mission == kCampaignOver) return 4;
    if (h.mission == 0) return h.campaign;
    return -1;
}

}  // namespace mt::game::front
