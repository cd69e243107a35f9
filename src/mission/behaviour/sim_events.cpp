// The music mood, the enemy-sighted alert and the objective test.
#include "audio/sound.h"
#include "mission/behaviour/sim.h"
#include "mission/world/entity.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/gfx/palette_fade.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kEnemySightedText = 625;
constexpr uint16_t kRadioBackText = 640;
constexpr int32_t kAlertTicks = 5120;
constexpr int32_t kHandSignalGap = 10240;  // a quieter spell before the point man signals again
constexpr int kEnemySightedSignal = 2;

// Tracks of the mission music: the moods 0..2, the death themes, the time
// compression and closing themes above.
constexpr int kDeathThemeA = 3;
constexpr int kDeathThemeB = 4;
constexpr int kLastMoodTrack = 5;

}  // namespace

int musGetMood() {
    const MissionState& s = *ms();
    if (s.clock < s.combatUntil) return 2;
    if (s.clock < s.alertUntil) return 1;
    return 0;
}

void musUpdateMood() {
    if (engine::paletteFade().level != 0) return;  // a fade or tint is showing
    engine::Sound& snd = engine::sound();
    const int track = snd.sequence;
    if (track > kLastMoodTrack) return;
    const int mood = musGetMood();
    if (track == kDeathThemeA || track == kDeathThemeB) {
        if (!snd.done()) return;  // a death theme plays to its end
    } else if (track == mood) {
        return;
    }
    snd.stop();
    snd.play(mood);
}

void misCheckAlerts() {
    MissionState& s = *ms();
    if (s.clock >= s.alertUntil && entTeamEnemySighted()) {
        if (s.clock >= s.combatUntil) {
            msgShowDs(kEnemySightedText, 256);
            if (int64_t(s.clock) - s.alertUntil >= kHandSignalGap)
                if (Unit* p = player()) msgHandSignal(p, kEnemySightedSignal);
        }
        s.alertUntil = s.clock + kAlertTicks;
    }
    if (s.radioOut && s.radioBackTime < s.clock) {
        msgShowDs(kRadioBackText, 512);
        s.radioOut = 0;
    }
}

bool objectiveComplete(int i) {
    if (i < 0 || i > 2) return false;
    const MissionState& s = *ms();
    const MciObjective& o = s.objectives[size_t(i)];
    switch (o.kind) {
        case 1:
        case 3:
        case 4:
        case 7: {  // a structure
            const auto& objects = worldObjects();
            if (o.targetStructure < 0 || size_t(o.targetStructure) >= objects.size()) return false;
            const WorldObject* w = objects[size_t(o.targetStructure)];
            return w && (w->flags & 0x0001);
        }
        case 2:
        case 5:
        case 6: {  // a team
            const int slot = o.targetTeam + s.firstMtmTeam;
            if (slot < 0 || slot >= kTeamSlots) return false;
            const Team* t = s.teams[size_t(slot)];
            const Unit* leader = t ? t->members[0] : nullptr;
            return leader && leader->mover && (leader->mover->moreFlags & kMoreObjectiveDone);
        }
        default:
            return false;
    }
}

}  // namespace mt::game::mission
