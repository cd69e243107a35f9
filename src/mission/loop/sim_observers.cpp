// The observers a headless run installs: messages, sound effects, the air
// strike's events and the wounds shots deal, each a log line.
#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern.h"
#include "mission/loop/sim_log.h"
#include "mission/world/exedata.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"

namespace mt::game::mission::simlog {

namespace {

// Turns engine events into log lines for a headless run: installObservers hands the four logging
// functions to the message, sound, air-strike and shot-hit hooks, and removeObservers clears all
// four. Shot hits on squad units also feed the shared tally and remember the shooter's team kind
// for each victim, which the change tracker reads when that unit dies.
constexpr int kNoSignalChannel = 4;

void logMessage(const Message& m) {
    // A hand signal with a nonzero duration on any channel but 4 is logged as a signal and not as
    // text.
    if (m.kind == int16_t(MsgKind::HandSignal) && m.duration != 0 && m.channel != kNoSignalChannel) {
        logf("hand signal %d by '%s'", m.signal, m.text.c_str());
        return;
    }
    if (m.text.empty() || m.text == " ") return;
    logf("message: \"%s\"", m.text.c_str());
}

void logSound(int effect, int ticks, const Vec3* at, int channel) {
    if (channel < 0) return;
    logf("sfx %d (0x%X ticks) at %s ch %d", effect, unsigned(ticks), at ? posStr(*at).c_str() : "-", channel);
}

void logPhantom(const std::string& line) { logf("phantom: %s", line.c_str()); }

void logHit(const ShotRec& shot, const Unit* victim, int wounds) {
    const Team* shooterTeam = shot.shooter ? shot.shooter->team : nullptr;
    const Team* victimTeam = victim ? victim->team : nullptr;
    // Only hits on squad units count, and only shooter team kinds 0 to 7 are tallied and
    // remembered.
    if (shooterTeam && victimTeam && victimTeam->kind == TeamType::Squad) {
        const int kind = int(shooterTeam->kind);
        if (kind >= 0 && kind <= 7) {
            ++state().tally[size_t(kWoundsBy + kind)];
            state().lastShooterType[victim] = kind;
        }
    }
    // The tally and the shooter record above are kept in every mode; only the log line needs
    // extended mode.
    if (!state().extended) return;
    logf("hit: %s %s wounds %s %s with %s, bits 0x%04X%s", label(shot.shooter).c_str(),
         shooterTeam ? teamTypeName(shooterTeam->kind) : "?", label(victim).c_str(),
         victimTeam ? teamTypeName(victimTeam->kind) : "?", weaponRow(shot.weaponType).name.c_str(),
         unsigned(wounds) & 0xFFFF, (wounds & kWoundDead) ? " KILLED" : "");
}

}  // namespace

void installObservers() {
    setMessageObserver(logMessage);
    setSfxObserver(logSound);
    setPhantomObserver(logPhantom);
    setShotHitObserver(logHit);
}

void removeObservers() {
    setMessageObserver({});
    setSfxObserver(nullptr);
    setPhantomObserver({});
    setShotHitObserver({});
}

}  // namespace mt::game::mission::simlog
