// The squad order keys: hand signals to the squad, or on the map radio
// orders to a selected split-off team; split and merge; the dive, the fire
// mode, time compression and auto-targeting.
#include "audio/sound.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/services.h"
#include "mission/behaviour/teams.h"
#include "mission/world/entity.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"

namespace mt::game::mission {

namespace {

// Turns one key press into a squad order. playerOrderKey handles the global keys first: Alt+T
// toggles time compression, Alt+U auto-targeting, q dives, r cycles the fire mode and j merges. It
// routes the rest by the selection and the view. The main squad team, or any view but the map,
// gets hand signals through handSignalOrder; a selected squad-kind team on the map gets radio
// orders through radioOrder; any other selected team only takes the four fire-order keys directly.
// The table below serves both paths for d, f, i, t, v and w, while the other keys are switch cases
// that change the teams' order, formation and fireOrder words in the mission state.
constexpr int kDiveCooldown = 1024;
constexpr int kChaseView = 2;
constexpr int kCompressionTrack = 5;
// evtFindNearestSearchable results of 300 or more count as nothing to search.
constexpr int kNoSearchable = 300;
constexpr int kSearching = 4;  // a team's state word while it searches

// One order of the table: what the squad gets by hand signal (formation or
// fire order and the signal), what a selected split-off team gets by radio.
struct SquadOrder {
    char key;
    int formation;   // -1 unchanged
    int fireOrder;   // by hand signal; -1 unchanged
    int signal;
    int radioFireOrder;
    uint16_t radioText;
};
// Searched linearly by key; a match applies its columns and returns, so table keys never reach the
// switch that follows. Example: 'i' sets formation 1 and signal 9 by hand, or fire order 6 by
// radio.
constexpr SquadOrder kFireAndFormationOrders[] = {
    {'d', 2, -1, 11, 5, 1193}, {'f', -1, 0, 14, 0, 1089}, {'i', 1, -1, 9, 6, 1180},
    {'t', -1, 1, 15, 1, 1103}, {'v', 3, -1, 10, 4, 1209}, {'w', -1, 2, 13, 2, 1113},
};

// The keys a non-squad team accepts on the map; 'c' is not in the table and stands for fire order
// 3.
bool isFireOrderKey(int key) { return key == 'f' || key == 't' || key == 'w' || key == 'c'; }

// A selectedTeam of -1 or at or past kTeamSlots yields null instead of indexing outside the array.
Team* teamAt(int slot) { return slot >= 0 && slot < kTeamSlots ? ms()->teams[size_t(slot)] : nullptr; }

void say(uint16_t text, int ticks = 512) { msgShowDs(text, ticks); }
bool radio(uint16_t text, int team) { return radioCall(dsText(text), team); }

// Announces the end of a search, by radio to the given team or on screen for 256 ticks, then
// reports it; callers reset the team's order word afterwards.
void stopSearch(uint16_t text, bool byRadio, int team) {
    if (byRadio)
        radio(text, team);
    else
        say(text, 256);
    evtSearchEndReport();
}

// A squad team's leader moves (or stops) on a radio order.
void leaderMoves(Team& team, int mode) {
    if (Unit* l = team.members[0]) evtSetMoveMode(l, mode);
}

// Orders team 0 by the player's hand signal and does nothing without a squad or a player. Table
// keys set the formation, signal, then set the fire order; -1 columns are left alone.
void handSignalOrder(int key) {
    MissionState& s = *ms();
    Team* squad = s.teams[0];
    Unit* p = player();
    if (!squad || !p) return;
    for (const SquadOrder& o : kFireAndFormationOrders) {
        if (o.key != key) continue;
        if (o.formation >= 0) squad->formation = int16_t(o.formation);
        msgHandSignal(p, o.signal);
        if (o.fireOrder >= 0) squad->fireOrder = int16_t(o.fireOrder);
        return;
    }
    switch (key) {
        case 'c':
            // The signal is shown only when fire order 3 is already set, otherwise a message;
            // either way the order becomes 3.
            if (squad->fireOrder == 3)
                msgHandSignal(p, 12);
            else
                say(1121, 256);
            squad->fireOrder = 3;
            break;
        case 'h':
            // A running search is ended before the order is cleared, speed step 0 is set and
            // signal 0 is given.
            if (squad->order == kSearching) stopSearch(792, false, 0);
            squad->order = 0;
            evtPlayerSpeedStep(0);
            msgHandSignal(p, 0);
            break;
        case 'l':
            squad->formation = 0;
            msgHandSignal(p, 8);
            break;
        case 's':
            msgHandSignal(p, 6);
            // Searching needs at least two living members and something searchable in reach; when
            // nothing is near, the second member, if there is one, gives signal 7.
            if (grpCountAlive(squad) <= 1) {
                say(853);
            } else if (evtFindNearestSearchable(p, false) >= kNoSearchable) {
                say(885);
                if (p->team && p->team->members[1]) msgHandSignal(p->team->members[1], 7);
            } else if (!evtSearchBegin(squad)) {
                say(904);
            }
            break;
        default: break;
    }
}

// The radio counterpart for a selected split-off squad team; every message goes to its slot. The
// movement keys set order 2 with walking (l) or 1 with running (p), while h clears the order and
// stops the leader, each ending a running search first.
void radioOrder(int key, int slot, Team& team) {
    Unit* leader = team.members[0];
    for (const SquadOrder& o : kFireAndFormationOrders) {
        if (o.key != key) continue;
        if (key == 'v') {
            team.fireOrder = int16_t(o.radioFireOrder);
            radio(o.radioText, slot);
        } else {
            radio(o.radioText, slot);
            team.fireOrder = int16_t(o.radioFireOrder);
        }
        return;
    }
    switch (key) {
        case 'c':
            radio(1133, slot);
            team.fireOrder = 3;
            break;
        case 'h':
            if (team.order == kSearching) stopSearch(820, true, slot);
            team.order = 0;
            leaderMoves(team, kMoveStop);
            radio(848, slot);
            break;
        case 'l':
            if (team.order == kSearching) stopSearch(1144, true, slot);
            team.order = 2;
            leaderMoves(team, kMoveWalk);
            radio(1172, slot);
            break;
        case 'p':
            if (team.order == kSearching) stopSearch(998, true, slot);
            team.order = 1;
            leaderMoves(team, kMoveRun);
            radio(1026, slot);
            break;
        case 's':
            // No living-member count is checked here; a missing leader counts as nothing to
            // search.
            if (!leader || evtFindNearestSearchable(leader, false) >= kNoSearchable) {
                say(932);
                if (leader) msgHandSignal(leader, 7);
            } else if (evtSearchBegin(&team)) {
                radio(979, slot);
            } else {
                say(951);
            }
            break;
        default: break;
    }
}

// entGroupSplit splits a team off team 0; an index outside 1 to kTeamSlots-1, or an empty slot, is
// taken as no split. The new team starts with formation 0, fire order 2 and no order, and its
// leader is stopped if alive.
void split() {
    MissionState& s = *ms();
    const int index = entGroupSplit(0);
    if (index < 1 || index >= kTeamSlots || !s.teams[size_t(index)]) return;
    Team& team = *s.teams[size_t(index)];
    team.formation = 0;
    team.fireOrder = 2;
    team.order = 0;
    if (Unit* l = team.members[0]; l && combat::alive(*l)) evtSetMoveMode(l, kMoveStop);
    say(986);
    // On the map the new team becomes the selection, taken as the last of teamCount.
    if (s.viewMode == kMapView) s.selectedTeam = s.teamCount - 1;
    evtSplitTeamsUpdate();
}

// Merges the last team back into team 0. The main squad selection merges with an on-screen
// message, as does any non-squad team under modern gameplay once a split exists. A selected squad
// team ends its search and confirms by radio. Other selections merge nothing, and the selection
// returns to 0 in every case.
void merge() {
    MissionState& s = *ms();
    const int selected = s.selectedTeam;
    Team* team = teamAt(selected);
    const int last = s.teamCount - 1;
    bool merged = false;
    if (selected == s.mainSquadTeam ||
        (modernGameplayOn() && s.splitCount >= 1 && team && team->kind != TeamType::Squad)) {
        merged = entGroupMerge(0, last) != -1;
        if (merged) say(1043);
    } else if (team && team->kind == TeamType::Squad) {
        if (team->order == kSearching) {
            say(1056);
            evtSearchEndReport();
        }
        merged = entGroupMerge(0, last) != -1;
        if (merged) radio(1084, selected);
    }
    // After a merge from a view mode above 16 the chase view returns and the weapon, grenade and
    // tool lines show for kLineTicks.
    if (merged && s.viewMode > 16) {
        simSetViewMode(kChaseView);
        s.hud.weaponLineUntil = s.hud.grenadeLineUntil = s.hud.toolLineUntil = s.clock + combat::kLineTicks;
    }
    s.selectedTeam = 0;
}

}  // namespace

// Only Alt+T, Alt+U and q return 1; every other path returns 0, even when it acted on the key.
int playerOrderKey(int key) {
    MissionState& s = *ms();
    if (key == kKeyAltT) {
        // Switching off stops the sound and shows a message; switching on silences effects and
        // sound and starts track kCompressionTrack before tcOn.
        if (s.timeCompression) {
            tcOff();
            engine::sound().stop();
            say(1220, 256);
        } else {
            sfxStopAll();
            engine::sound().stop();
            engine::sound().play(kCompressionTrack);
            tcOn();
        }
        return 1;
    }
    if (key == kKeyAltU) {
        s.autoTargeting = s.autoTargeting ? 0 : 1;
        say(s.autoTargeting ? 761 : 776, 256);
        return 1;
    }
    if (key == 'q') {
        // A dive goes out only once the clock passes diveCooldown, which then blocks the next for
        // 1024 ticks; a q during the wait is still consumed.
        if (s.clock > s.diveCooldown) {
            evtTeamDiveQuickly(s.teams[0]);
            s.diveCooldown = s.clock + kDiveCooldown;
        }
        return 1;
    }
    if (key == 'r') {
        Unit* p = player();
        // Needs a current weapon and is skipped in view modes 7 and 12; the weapon line shows for
        // 256 ticks.
        if (s.viewMode != 7 && s.viewMode != 12 && p && p->loadout && p->loadout->current) {
            p->loadout->current->fireMode = wpnNextRof(p->loadout->current);
            s.hud.weaponLineUntil = s.clock + 256;
        }
        return 0;
    }
    if (key == 'j') {
        merge();
        return 0;
    }
    const bool mainSelected = s.selectedTeam == s.mainSquadTeam;
    Team* selected = teamAt(s.selectedTeam);
    const bool squadSelected = selected && selected->kind == TeamType::Squad;
    // 'p' splits when the main squad is selected or, off the map, when no squad team is selected;
    // with a squad team selected it is the radio run order. On the map with a non-squad team
    // selected it does nothing.
    if (key == 'p') {
        if (mainSelected || (!squadSelected && s.viewMode != kMapView))
            split();
        else if (squadSelected)
            radioOrder(key, s.selectedTeam, *selected);
        return 0;
    }
    // Example: on the map with a squad-kind team in slot 2 selected, 'w' goes to radioOrder; with
    // a non-squad team selected 'w' sets its fireOrder to 2, and 'h' does nothing.
    if (mainSelected || s.viewMode != kMapView) {
        handSignalOrder(key);
    } else if (squadSelected) {
        radioOrder(key, s.selectedTeam, *selected);
    } else if (selected && isFireOrderKey(key)) {
        selected->fireOrder = int16_t(key == 'f' ? 0 : key == 't' ? 1 : key == 'w' ? 2 : 3);
    }
    return 0;
}

}  // namespace mt::game::mission
