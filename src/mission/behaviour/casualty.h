#pragma once
// Casualty events and medical status: what happens to a unit that is
// killed, wounded, suppressed or bleeds to death (its fall, its cries, the
// player's messages, the music, a helper to carry him, an escaping
// prisoner, the emergency extraction), the animations of a reload and of a
// launcher shot or a placed charge, first aid, and the questions the HUD,
// the AI and the results ask of a Status.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Squad cries and sounds (effect ids).
constexpr int kSfxDeathCry = 38;
constexpr int kSfxSquadDeathCry = 52;
constexpr int kSfxWoundCry = 39;
constexpr int kSfxSquadWoundCry = 53;
constexpr int kSfxPainCry = 41;
constexpr int kSfxReload = 13;

// Music tracks of the casualty events.
constexpr int kTrackSquadDeath = 3;
constexpr int kTrackEnemyTeamDead = 4;

void evtUnitKilled(Unit* unit);
void evtUnitBledToDeath(Unit* unit);
void evtUnitWounded(Unit* unit);
void evtUnitSuppressed(Unit* unit);
// The member of `team` who carries the casualty, or null; the caller links
// the two partner pointers.
Unit* evtAssignHelper(Unit* casualty, Team* team);
void evtCheckPrisonerEscape(Unit* escort);
void evtCheckEmergencyExtraction(Team* team);
void evtStartReload(Unit* unit);
void evtCrouchToFireLauncher(Unit* unit);
void evtCrouchToPlaceCharge(Unit* unit);

// 0 nothing done, 1 treated, 2 treated and the bleeding stopped.
int medTreat(Unit* medic, Unit* patient);
int medWoundLevel(const Status* status);  // 0..2
int medStatus(const Status* status);      // 0..2
int medLegLevel(const Status* status);    // 0..2
int medArmCount(const Status* status);    // 0..2
int medHeadCount(const Status* status);   // 0..2
void medBleedTick(int elapsed);

}  // namespace mt::game::mission
