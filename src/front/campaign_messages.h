#pragma once
// The campaign screen's narration: the leader's awards and promotion of his
// last mission, the recruits called up after losses, and the lines of a
// finished campaign. Each queues lines on the front end's message queue.
namespace mt::game {
struct RosterEntry;
}

namespace mt::game::front {

// The awards and promotion of the leader's last mission; nothing without a
// leader entry or before his first mission.
void msgAwards(const RosterEntry* leader);
// One reserve recruit called up for each soldier killed in the last
// mission, each announced by name when his record loaded.
void msgRecruitsCalledUp(int killed);
void msgCampaignOver();

}  // namespace mt::game::front
