// The keys of every mission view and the field views' keys, pointer motion
// and wheel zoom.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/dialogs.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/teams.h"
#include "mission/loop/clock.h"
#include "mission/loop/input.h"
#include "mission/loop/view.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "render/veg.h"

namespace mt::game::mission::loop {

namespace {

// The extended keys carry their code in the high byte with a zero low byte, while plain keys such
// as Enter, Esc and Space are small values. cmdOrderKeys relies on F3 to F8 having consecutive
// high bytes.
constexpr int kInpAltD = 0x2000;
constexpr int kInpAltM = 0x3200;
constexpr int kInpAltS = 0x1F00;
constexpr int kInpF1 = 0x3B00;
constexpr int kInpF2 = 0x3C00;
constexpr int kInpF3 = 0x3D00;
constexpr int kInpF8 = 0x4200;
constexpr int kInpF9 = 0x4300;
constexpr int kInpF10 = 0x4400;
constexpr int kInpRecentre = 0xF100;
constexpr int kInpAltI = 0x1700;
constexpr int kInpAltP = 0x1900;
constexpr int kInpAltT = 0x1400;
constexpr int kInpAltX = 0x2D00;
constexpr int kInpAltN = 0x3100;
constexpr int kInpHome = 0x4700;
constexpr int kInpLeft = 0x4B00;
constexpr int kInpUp = 0x4800;
constexpr int kInpPgUp = 0x4900;
constexpr int kInpRight = 0x4D00;
constexpr int kInpPad5 = 0x4C00;
constexpr int kInpEnd = 0x4F00;
constexpr int kInpDown = 0x5000;
constexpr int kInpPgDn = 0x5100;
constexpr int kInpCtrlLeft = 0x7300;
constexpr int kInpCtrlRight = 0x7400;
constexpr int kInpCtrlPgDn = 0x7600;
constexpr int kInpCtrlPgUp = 0x8400;
constexpr int kInpEnter = 13;
constexpr int kInpEsc = 27;
constexpr int kInpSpace = 32;

// Message-text indices for msgShowDs and dsText. Toggle notices stay up for kInpToggleTicks and
// HUD lines for kInpDisplayTicks, both counted on the mission clock.
constexpr uint16_t kInpMusicOffText = 741;
constexpr uint16_t kInpMusicOnText = 751;
constexpr uint16_t kInpSfxOnText = 724;
constexpr uint16_t kInpSfxOffText = 706;
constexpr uint16_t kInpPauseText = 1241;
constexpr int kInpToggleTicks = 128;
constexpr int kInpDisplayTicks = 512;

// teamCamDistance is kept within 96..900 and one zoom step moves it by 6, so crossing the whole
// range takes (900 - 96) / 6 = 134 steps.
constexpr int kInpMinDistance = 96;
constexpr int kInpMaxDistance = 900;
constexpr int kInpDistanceStep = 6;
constexpr int kInpOrbitStep = 80;
constexpr int kInpSpeedStep = 3072;
// Values compared against ms()->viewMode: 0 first person, 1 map, 2 chase, 7 insertion, 14 enemy
// view. Views above 2 are the orbiting cameras.
constexpr int kInpFirstPerson = 0, kInpMap = 1, kInpChase = 2, kInpInsertion = 7, kInpEnemyView = 14;

// The double modulo also wraps negative values: -1 gives 5 and 7 gives 1.
int inpDetailWrap(int d) { return ((d % 6) + 6) % 6; }

// One zoom step; the clamp also pulls a distance from outside the range in.
void inpZoom(int direction) {
    LoopState& l = ls();
    // Direction -1 zooms in and +1 zooms out. For example, 100 zoomed in gives 94, which is
    // clamped to 96.
    l.teamCamDistance = std::clamp(l.teamCamDistance + direction * kInpDistanceStep, kInpMinDistance, kInpMaxDistance);
}

// A positive turn comes from leftward keys and pointer motion. The wrapped angle is narrowed to
// int16_t.
void inpOrbit(int turn) { ls().orbitHeading = int16_t(angleWrap(ls().orbitHeading + turn)); }

// Only slots up to 24 are looked up. A null result makes callers skip loading and storing the
// team's camera values.
Team* inpFollowedTeam() {
    const int t = ls().followedTeam;
    return t <= 24 ? viewTeamAt(t) : nullptr;
}

// A unit without a mover counts as posture 0.
int inpPosture(const Unit* p) { return p->mover ? p->mover->posture : 0; }

// Posture numbers run 0..2. Negative dy raises the number only from 0 or 1, and positive dy lowers
// it only from 1 or 2. For example, posture 1 with dy = -3 becomes 2.
void inpPostureStep(const Unit* p, int dy) {
    const int q = inpPosture(p);
    if (dy < 0 && q <= 1)
        playerSetPosture(q + 1, true);
    else if (dy > 0 && q >= 1)
        playerSetPosture(q - 1, true);
}

// Pointer motion upward (dy < 0) raises the aim one step and downward motion lowers it. Only the
// direction of dy matters, not its size.
void inpAimVertical(int dy, bool nearLimit) { playerAdjustGrenadeAim(0, dy < 0 ? 1 : -1, nearLimit); }

// With difficulty[7] at zero the clock is saved here and restored only once the map is left, in
// uiResumeAfterOverlay. Effects are stopped before the map view is entered.
void inpMapEntry() {
    if (ms()->difficulty[7] == 0) clkSave();
    sfxStopAll();
    viewEnterMap();
}

// The pointer motion of the field views; false when the frame's key is not handled.
bool inpFieldMotion(Unit* p, int key, int dx, int dy) {
    const int v = ms()->viewMode;
    const bool aiming = ms()->grenadeAim != 0;
    const bool space = key == kInpSpace;
    // Chase view behaves as an orbiting view only while Space is held.
    const bool orbitView = v > 2 || (v == 2 && space);
    if (dx != 0) {
        if (orbitView) {
            // Moving left orbits by +80, the same way the Left key does in the high views.
            inpOrbit(dx < 0 ? kInpOrbitStep : -kInpOrbitStep);
            // In the higher views, vertical motion combined with horizontal motion also zooms.
            // Chase-with-Space orbits only.
            if (dy != 0 && v != 2) inpZoom(dy < 0 ? -1 : 1);
            return false;
        }
        if (v == 0) {
            // In first person, horizontal motion steers the grenade aim while aiming and otherwise
            // turns the unit against the pointer.
            if (aiming)
                playerAdjustGrenadeAim(dx < 0 ? -1 : 1, 0, true);
            else
                unitTurn(p, -dx);
            if (dy != 0) {
                // Space with vertical motion changes posture instead of aiming, and the key is not
                // dispatched.
                if (space) {
                    inpPostureStep(p, dy);
                    return false;
                }
                if (aiming) inpAimVertical(dy, true);
            }
            return true;
        }
        // The remaining low views turn the unit and still let the key through.
        unitTurn(p, -dx);
        return true;
    }
    // Vertical motion alone zooms in the orbiting views. In first person it changes posture (Space
    // held) or aims (grenade aim on).
    if (dy != 0) {
        if (orbitView) {
            inpZoom(dy < 0 ? -1 : 1);
            return false;
        }
        if (v == 0 && space) {
            inpPostureStep(p, dy);
            return false;
        }
        if (v == 0 && aiming) inpAimVertical(dy, true);
    }
    return true;
}

// Turn (low views) or aim; `aimX`, `aimY` the aim step, `turn` the degrees.
void inpTurnOrAim(Unit* p, int aimX, int aimY, int turn) {
    if (ms()->grenadeAim)
        playerAdjustGrenadeAim(aimX, aimY, false);
    else
        unitTurn(p, turn);
}

void inpFieldKey(Unit* p, int key) {
    MissionState& m = *ms();
    const int v = m.viewMode;
    const bool low = v <= 2;
    const bool dead = isDead(*p);
    const int q = inpPosture(p);
    const bool aiming = m.grenadeAim != 0;
    switch (key) {
        // Key 9 re-acquires a target, passing whether one is already held (kind other than -1).
        case 9: tgtAcquire(p, m.target, m.target.kind != -1); break;
        case kInpEnter: playerFire(); break;
        // Space opens the map only from first person. In chase view it serves as the orbit and
        // posture modifier read by inpFieldMotion.
        case kInpSpace:
            if (v == 0 && !m.actionsLocked) inpMapEntry();
            break;
        case 'm':
            if (!m.actionsLocked) inpMapEntry();
            break;
        // '+' lowers the posture number and '-' raises it up to 2. For example, posture 2 with '+'
        // becomes 1. Neither works on a dead unit.
        case '+':
        case '=':
            if (q > 0 && !dead) playerSetPosture(q - 1, false);
            break;
        case '-':
            if (q <= 1 && !dead) playerSetPosture(q + 1, false);
            break;
        case '1':
        case '2':
        case '3':
            // '1' gives posture 2, '2' gives 1 and '3' gives 0.
            if (!dead) playerSetPosture('3' - key, false);
            break;
        case '[':
            itemUseTool(p);
            // Keeps the tool line on the HUD for 512 ticks after the change.
            m.hud.toolLineUntil = m.clock + kInpDisplayTicks;
            break;
        case ']':
            itemCycleTool(p);
            m.hud.toolLineUntil = m.clock + kInpDisplayTicks;
            break;
        case 'g': playerThrowGrenade(); break;
        case 'n':
            wpnSelectNextWeapon(p);
            // After a weapon change the target is acquired afresh, without the keep flag.
            tgtAcquire(p, m.target, false);
            m.hud.weaponLineUntil = m.clock + kInpDisplayTicks;
            break;
        case 'x':
            // The hand signal is given only when a hut ahead was actually opened.
            if (wldOpenHutAhead(p)) msgHandSignal(p, 3);
            break;
        case kInpAltN:
            wpnSelectNextGrenade(p);
            tgtAcquire(p, m.target, false);
            m.hud.grenadeLineUntil = m.clock + kInpDisplayTicks;
            break;
        // In the low views, Home speeds up and turns (or aims) left, and PgUp does the same to the
        // right. In the higher views both keys orbit.
        case kInpHome:
            if (low) {
                evtPlayerSpeedStep(kInpSpeedStep);
                inpTurnOrAim(p, -1, 0, 3);
            } else {
                inpOrbit(kInpOrbitStep);
            }
            break;
        case kInpLeft:
            if (low)
                inpTurnOrAim(p, -1, 0, 3);
            else
                inpOrbit(kInpOrbitStep);
            break;
        // Up and Down zoom in the higher views. In the low views they aim while a grenade is aimed
        // and otherwise step the speed.
        case kInpUp:
            if (!low)
                inpZoom(-1);
            else if (aiming)
                playerAdjustGrenadeAim(0, 1, false);
            else
                evtPlayerSpeedStep(kInpSpeedStep);
            break;
        case kInpPgUp:
            if (low) {
                evtPlayerSpeedStep(kInpSpeedStep);
                inpTurnOrAim(p, 1, 0, -3);
            } else {
                inpOrbit(-kInpOrbitStep);
            }
            break;
        case kInpRight:
            if (low)
                inpTurnOrAim(p, 1, 0, -3);
            else
                inpOrbit(-kInpOrbitStep);
            break;
        // Pad 5 sets a speed step of 0, in the low views only.
        case kInpPad5:
            if (low) evtPlayerSpeedStep(0);
            break;
        // End turns and slows down in the low views and does nothing in the higher ones.
        case kInpEnd:
            if (low) {
                unitTurn(p, 3);
                evtPlayerSpeedStep(-kInpSpeedStep);
            }
            break;
        case kInpDown:
            if (!low)
                inpZoom(1);
            else if (aiming)
                playerAdjustGrenadeAim(0, -1, false);
            else
                evtPlayerSpeedStep(-kInpSpeedStep);
            break;
        // PgDn always turns in the low views, even while aiming, and then either aims down or
        // slows down.
        case kInpPgDn:
            if (!low) {
                inpZoom(1);
            } else {
                unitTurn(p, -3);
                if (aiming)
                    playerAdjustGrenadeAim(0, -1, false);
                else
                    evtPlayerSpeedStep(-kInpSpeedStep);
            }
            break;
        // Ctrl-Left and Ctrl-Right turn 15 degrees only in views 0 and 1. Chase view orbits here,
        // unlike with the plain arrow keys.
        case kInpCtrlLeft:
            if (v <= 1)
                unitTurn(p, 15);
            else
                inpOrbit(kInpOrbitStep);
            break;
        case kInpCtrlRight:
            if (v <= 1)
                unitTurn(p, -15);
            else
                inpOrbit(-kInpOrbitStep);
            break;
        // Ctrl-PgDn and Ctrl-PgUp zoom in every view above the map, including chase.
        case kInpCtrlPgDn:
            if (v > 1) inpZoom(1);
            break;
        case kInpCtrlPgUp:
            if (v > 1) inpZoom(-1);
            break;
        default: break;
    }
}

// Shows the given message for 128 ticks.
void inpShowToggle(uint16_t text) { msgShowDs(text, kInpToggleTicks); }

}  // namespace

// Returns true when the key was one of the three toggles, and cmdOrderKeys then stops.
bool inputToggleKeys(int key) {
    MissionState& m = *ms();
    engine::Sound& snd = engine::sound();
    switch (key) {
        case kInpAltD: {
            // The detail level is shown for 256 ticks.
            g().detailShownUntil = m.clock + 256;
            // A stored level outside 0..5 (an edited settings file) wraps
            // into the range instead of reaching the renderer.
            const int d = inpDetailWrap(inpDetailWrap(m.detail) + 1);
            g().detail = d;
            m.detail = d;
            // Dropping to level 0 resets vegetation. Reaching level 5 forgets the cover position
            // and forces a vegetation update.
            if (d == 0) viewVegReset();
            if (d == 5) {
                render::vegForgetCoverPosition();
                viewVegUpdate(true);
            }
            return true;
        }
        case kInpAltM:
            // The notice is shown before the music stops when turning off, and after enabling when
            // turning on. Turning on restarts track 0.
            if (snd.musicEnabled) {
                inpShowToggle(kInpMusicOffText);
                snd.stop();
                snd.musicEnabled = false;
            } else {
                snd.musicEnabled = true;
                inpShowToggle(kInpMusicOnText);
                snd.play(0);
            }
            return true;
        case kInpAltS:
            // sfxOn is flipped between 0 and 1, and the engine's effects flag mirrors it.
            g().sfxOn = g().sfxOn ? 0 : 1;
            snd.effectsEnabled = g().sfxOn != 0;
            if (g().sfxOn) {
                inpShowToggle(kInpSfxOnText);
            } else {
                // Turning effects off also stops any effect still playing and resets the channels.
                sfxStopAll();
                snd.resetChannels();
                inpShowToggle(kInpSfxOffText);
            }
            return true;
        default: return false;
    }
}

void uiResumeAfterOverlay() {
    // The cursor is reset after every view key, even one that left the view unchanged.
    cursorReset();
    // The clock saved on entering a frozen map comes back only once the map
    // is left: the original restored it at any view key, so a refused team
    // camera or a plain F10 inside the map let the time spent there run on.
    if (ms()->difficulty[7] == 0 && ms()->viewMode != kInpMap) {
        clkRestore();
        // The input repeat timers restart together with the restored clock.
        engine::input().resetRepeatTimers();
    }
}

bool cmdOrderKeys(int key) {
    // Key 0 means no key this frame.
    if (key == 0) return false;
    if (inputToggleKeys(key)) return true;
    MissionState& m = *ms();
    LoopState& l = ls();
    const bool locked = m.actionsLocked != 0;
    if (key >= kInpF3 && key <= kInpF8) {
        // F3..F8 select team cameras 0..5 from the high-byte difference, so F5 gives 0x3F - 0x3D =
        // 2. Unlike F1, F2, F9 and F10, these are not blocked by actionsLocked.
        viewSetTeamCamera((key >> 8) - (kInpF3 >> 8));
        uiResumeAfterOverlay();
        return true;
    }
    switch (key) {
        case kInpF1:
            if (!locked) {
                viewSetFirstPerson();
                uiResumeAfterOverlay();
            }
            // A locked key still counts as consumed.
            return true;
        case kInpF2:
            if (!locked) {
                viewSetChase();
                uiResumeAfterOverlay();
            }
            return true;
        case kInpF9:
            if (!locked) {
                viewSetTargetCamera();
                uiResumeAfterOverlay();
            }
            return true;
        case kInpF10:
            if (!locked) {
                // F10 works only in game modes 3 and 6. Pressing it again while already in the
                // enemy view moves to the next enemy.
                if (m.gameMode == 3 || m.gameMode == 6) {
                    if (m.viewMode == kInpEnemyView) viewNextEnemy();
                    viewSetMode(kInpEnemyView);
                }
                uiResumeAfterOverlay();
            }
            return true;
        case kInpRecentre: viewRecentreCamera(); return true;
        case kInpEnter:
            // Enter returns false even after clearing an insertion, so it still reaches later
            // handlers such as playerFire.
            if (m.viewMode == kInpInsertion) misInsertionClear();
            return false;
        case kInpEsc:
            if (m.viewMode == kInpInsertion) {
                misInsertionClear();
                return true;
            }
            // Esc freezes the clock and suspends the palette fade around the end-mission question,
            // then undoes both in reverse order.
            sfxStopAll();
            clkSave();
            engine::paletteFade().suspend();
            if (m.viewMode != kInpMap) cursorReset();
            // On a yes answer the teams rejoin before the mission is marked done.
            if (uiConfirmEndMission()) {
                entTeamRejoin();
                ms()->done = 1;
            }
            engine::paletteFade().resume();
            clkRestore();
            // A fullRepaint of 2 repaints both pages over the dialog.
            l.fullRepaint = 2;
            return true;
        case kInpAltI: l.teamNamesOn = !l.teamNamesOn; return true;
        case kInpAltP: {
            clkSave();
            std::string answer;
            // The pause prompt's answer is discarded. skipPresent then keeps this frame from being
            // presented.
            uiDialogPrompt(dsText(kInpPauseText), answer, 76, 92, 0, false, false);
            clkRestore();
            l.skipPresent = true;
            l.fullRepaint = 2;
            return true;
        }
        case kInpAltX:
            // The original let the clock run behind this question, so the
            // time it stood open, answered no, ran into the mission; it
            // stands still here as behind Esc's.
            clkSave();
            if (m.viewMode != kInpMap) cursorReset();
            // quit is overwritten on every answer, so a no clears any earlier request.
            ms()->quit = uiConfirmExitDos() ? 1 : 0;
            clkRestore();
            l.fullRepaint = 2;
            return true;
        case kInpAltT:
            // Nothing runs under the frozen map, so there is nothing to
            // compress: the original let compression race the clock there,
            // with compressed frames unpaced, and leaving the map wound the
            // clock back while compression went on in the field.
            if (m.viewMode == kInpMap && m.difficulty[7] == 0 && m.timeCompression == 0) return true;
            return playerOrderKey(key) != 0;
        // Every other key goes to playerOrderKey, and its nonzero result means consumed.
        default: return playerOrderKey(key) != 0;
    }
}

void fieldViewKeys(int key, int dx, int dy) {
    Unit* p = viewPointMan();
    // Without a point man, neither motion nor keys are handled.
    if (!p) return;
    playerViewPrologue(dx);
    LoopState& l = ls();
    // The followed team's own distance and heading are loaded before handling and written back
    // afterwards, so each team keeps its own zoom and orbit.
    if (Team* t = inpFollowedTeam()) {
        l.teamCamDistance = t->cameraDistance;
        l.orbitHeading = t->cameraHeading;
    }
    if (inpFieldMotion(p, key, dx, dy)) inpFieldKey(p, key);
    if (Team* t = inpFollowedTeam()) {
        // The clamp to 96..900 keeps the distance within int16_t.
        t->cameraDistance = int16_t(l.teamCamDistance);
        t->cameraHeading = l.orbitHeading;
    }
}

void fieldViewWheelZoom(int wheel) {
    const int v = ms()->viewMode;
    // The wheel is ignored in first person, the map, insertion and view 12.
    if (v == kInpFirstPerson || v == kInpMap || v == kInpInsertion || v == 12) return;
    LoopState& l = ls();
    Team* t = inpFollowedTeam();
    if (t) l.teamCamDistance = t->cameraDistance;
    // The original stepped 4|w| times by 6; the wheel count is outside
    // input, so the same clamp is taken at once (no loop, no |INT_MIN|).
    if (wheel != 0) {
        // Each wheel count is four zoom steps. For example, wheel = 2 gives 8 steps and 48 units
        // of travel, so a distance of 200 becomes 152. A positive wheel zooms in.
        const int64_t steps = 4 * std::llabs(int64_t(wheel));
        // The 1 << 20 cap is far larger than the 804-unit range, so it never changes the clamped
        // result.
        const int64_t travel = std::min<int64_t>(steps * kInpDistanceStep, 1 << 20);
        const int64_t d = wheel > 0 ? int64_t(l.teamCamDistance) - travel : int64_t(l.teamCamDistance) + travel;
        l.teamCamDistance = int32_t(std::clamp<int64_t>(d, kInpMinDistance, kInpMaxDistance));
    }
    if (t) t->cameraDistance = int16_t(l.teamCamDistance);
}

}  // namespace mt::game::mission::loop
