// Noise and hearing: each team's noise of the period, weapon and explosion
// noises, their ageing, and what a team's lead soldier hears.
#include "mission/behaviour/noise.h"

#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/combat.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/sfx.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// The kind of the last noise a team's rules chose; a noise whose own rules
// chose none takes it.
int16_t g_lastNoiseType = 0;

// The ground types returned by wldGroundType that the noise rules tell apart.
constexpr int kGroundWet = 2;
constexpr int kGroundDry = 1;
constexpr int kSfxRunning = 25;
constexpr int kSfxWading = 24;
constexpr int kSfxCough = 33;
constexpr int kSfxHardCough = 34;
constexpr int kNoiseSfxTicks = 256;
// A weapon's loudness is 4 times this value; for example, a value of 20 gives 80.
constexpr int kWeaponNoiseValue = 9;  // the weapon value giving its noise
// The loudness used when there is no weapon or the fire mode is 0.
constexpr int16_t kSilencedLoudness = 6;
// The index into the difficulty array that sets how easily enemy listeners hear.
constexpr int kHearingOption = 2;  // the difficulty word
// A cough happens when a roll of range(100) comes out at most 5, and only while moving.
constexpr int kCoughChance = 5;

// Personnel bytes lowering a team's noise: careful, strong, experienced.
constexpr int kQuietA = 10;
constexpr int kQuietB = 8;
constexpr int kQuietC = 12;

// When every slot is taken, the noise is dropped without notice.
void makeNoise(int16_t kind, int16_t loudness, Team* source, const Vec3& at) {
    const int slot = noiseFindFree();
    if (slot < 0) return;
    NoiseSlot& n = ms()->noise[size_t(slot)];
    n.kind = kind;
    n.loudness = loudness;
    n.age = 0;
    n.source = source;
    n.pos = at;
    n.free = 0;
}

void playAt(int effect, const Unit& leader) {
    const Vec3 at = ai::where(leader);
    sfxPlay(effect, kNoiseSfxTicks, &at, 1, &leader);
}

int16_t craftNoise(TeamType kind) {
    switch (kind) {
        case TeamType::Boat: return kNoiseBoat;
        case TeamType::Helo: return kNoiseHelicopter;
        default: return kNoiseAircraft;
    }
}

bool carriesGear(const Team& team) {
    bool gear = false;
    ai::forEachMember(team, [&](Unit& u) {
        if (invCountItems(&u, 0) >= 1) gear = true;
    });
    return gear;
}

// The Phantom flight makes no noise while it is idle at its holding point.
bool airStrikeIdle(const Team* team) {
    const AirStrike& a = ms()->airStrike;
    return a.phase == 0 && a.team != kNoTeam && grpIndex(team) == a.team;
}

// Whether a listener of the team hears noises of the source team.
bool audible(const Team& listener, const Team& source, int16_t kind) {
    if (kind == kNoiseWeapon) return true;
    if (ai::isEnemyTeam(&listener)) return ai::isVcTarget(&source);
    return ai::isEnemyTeam(&source);
}

}  // namespace

void noiseReset() {
    for (NoiseSlot& n : ms()->noise) {
        n = NoiseSlot{};
        n.free = 1;
    }
    g_lastNoiseType = 0;
}

int noiseFindFree() {
    const auto& slots = ms()->noise;
    for (int k = 0; k < kNoiseSlots; ++k)
        if (slots[size_t(k)].free == 1) return k;
    return -1;
}

void noiseFromTeam(Team* team) {
    if (!team || !team->members[0] || airStrikeIdle(team)) return;
    Unit& leader = *team->members[0];
    if (ai::isCraftTeam(team)) {
        // A craft team always makes its craft noise, with no chance roll.
        g_lastNoiseType = craftNoise(team->kind);
        engine::rng().range(100);  // KEPT: two draws nothing reads
        engine::rng().range(100);
    } else {
        int c = 0;
        bool moving = false;
        Vec3 at = ai::where(leader);
        const int ground = wldGroundType(&at);
        const int mode = leader.mover ? leader.mover->moveMode : kMoveStop;
        // The base chance is 15 for running on dry ground, 10 for walking or backing on dry ground
        // and 5 for any movement on wet ground. With no branch taken it stays 0, and the kind is
        // left as the previous team's.
        if (ground == kGroundDry && mode == kMoveRun) {
            g_lastNoiseType = kNoiseRun;
            c = 15;
            moving = true;
            // The running sound is not played for the player's own team.
            if (!player() || team != player()->team) playAt(kSfxRunning, leader);
        } else if (ground == kGroundDry && (mode == kMoveWalk || mode == kMoveBack)) {
            g_lastNoiseType = kNoiseWalk;
            c = 10;
            moving = true;
        } else if (ground == kGroundWet && mode != kMoveStop) {
            g_lastNoiseType = kNoiseWade;
            c = 5;
            moving = true;
            playAt(kSfxWading, leader);
        }
        // The three personnel bytes each count in whole steps of 30. For example, with c = 15, A =
        // 60, B = 30 and C = 90, h = 15 − 5 × (2 − 1 + 3) = −5.
        int h = c - 5 * (ai::personnel(leader, kQuietA) / 30 - ai::personnel(leader, kQuietB) / 30 +
                         ai::personnel(leader, kQuietC) / 30);
        // An enemy team that carries items while its leader is engaged gets a chance of 99 and the
        // gear kind.
        if (ai::isEnemyTeam(team) && carriesGear(*team) && ai::hasFlag(leader.mind, Brain::kEngaged)) {
            g_lastNoiseType = kNoiseGear;
            h = 99;
        }
        // The team makes a noise this period only when the roll is at most h.
        if (engine::rng().range(100) > h) return;
        // A cough replaces the chosen kind and plays its sound.
        if (engine::rng().range(100) <= kCoughChance && moving) {
            const bool hard = engine::rng().range(100) > 75;
            g_lastNoiseType = hard ? kNoiseHardCough : kNoiseCough;
            playAt(hard ? kSfxHardCough : kSfxCough, leader);
        }
    }
    makeNoise(g_lastNoiseType, noiseLoudness(g_lastNoiseType), team, ai::where(leader));
}

// Teams are visited in slot order up to the first empty slot.
void noiseUpdate() {
    auto& teams = ms()->teams;
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) noiseFromTeam(teams[size_t(slot)]);
    for (NoiseSlot& n : ms()->noise) {
        if (n.free == 1) continue;
        // Each noise lasts two updates: it is made at age 0, turns 1 on the next update and is
        // freed on the one after.
        if (n.age == 0)
            n.age = 1;
        else
            n.free = 1;
    }
}

void noiseFromWeapon(const Unit* shooter, const WeaponNode* weapon) {
    if (!shooter) return;
    // Loudness is 4 × the weapon's noise value, or 6 for a missing weapon or fire mode 0.
    const int16_t loudness = weapon && weapon->fireMode != 0
                                 ? int16_t(4 * weaponRow(weapon->type).v[kWeaponNoiseValue])
                                 : kSilencedLoudness;
    makeNoise(kNoiseWeapon, loudness, shooter->team, ai::where(*shooter));
}

// An explosion has no source team, so noiseHear always skips it.
void noiseFromExplosion(const Vec3& at) { makeNoise(kNoiseExplosion, noiseLoudness(kNoiseExplosion), nullptr, at); }

bool noiseHear(const Unit* listener, Vec3& out) {
    if (!listener || !listener->mind || !listener->mind->team) return false;
    const Team& own = *listener->mind->team;
    const Vec3 at = ai::where(*listener);
    const int option = ms()->difficulty[kHearingOption];
    int best = 0;
    for (const NoiseSlot& n : ms()->noise) {
        // Skips free slots, the listener's own team's noises and sources that no longer have a
        // leader.
        if (n.free == 1 || !n.source || n.source == &own || !n.source->members[0]) continue;
        const Team& source = *n.source;
        if (!audible(own, source, n.kind)) continue;
        // Distance is measured to the source team's current leader, not to where the noise was
        // made.
        const Vec3 from = ai::where(*source.members[0]);
        // The margin is loudness minus distance, truncated to 16 bits; negative margins count as
        // not heard.
        const int margin = int16_t(n.loudness - geoDistance(at, from));
        int heard = margin < 0 ? 0 : margin;
        if (ai::isEnemyTeam(&own)) {
            // Enemy listeners need a margin above 90 at option 0 or above 30 at option 1, and
            // other values add no threshold. For example, loudness 150 at distance 50 gives 100,
            // which is heard at option 0.
            if (option == 0 && margin <= 90) heard = 0;
            if (option == 1 && margin <= 30) heard = 0;
        }
        // -1 can never beat best, so such sources go unheard.
        if (own.ai && own.ai->orderFlags == ai::kOrderIgnorePassive && entGroupIsPassiveNpc(&source)) heard = -1;
        // The largest margin wins. Ties keep the earlier slot, and out gets that source leader's
        // position.
        if (heard > best) {
            best = heard;
            out = from;
        }
    }
    return best > 0;
}

}  // namespace mt::game::mission
