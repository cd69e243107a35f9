// Minds, their command rings and the built-in scripts; the AI's mission
// start.
#include <initializer_list>

#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/noise.h"
#include "mission/behaviour/services.h"

namespace mt::game::mission {

namespace {

// aiInit fills every medic slot with this value to mark it free.
constexpr int kMedicSlotEmpty = -1;
constexpr int16_t kScriptPause = 256;  // ticks between two steps of a built-in script

// One step as written in a sequence: how long the mind waits, in ticks, before the step's command
// is pushed.
struct ScriptStepDef {
    int16_t delay;
    Command cmd;
};

// Steps are linked in list order through a pointer to the last next field, so the head needs no
// special case; an empty list gives null.
ScriptStep* buildScript(std::initializer_list<ScriptStepDef> steps) {
    ScriptStep* head = nullptr;
    ScriptStep** tail = &head;
    for (const ScriptStepDef& def : steps) {
        ScriptStep* step = poolAlloc(ms()->scriptStepPool);
        step->cmd = def.cmd;
        step->delay = def.delay;
        *tail = step;
        tail = &step->next;
    }
    return head;
}

// Each head is indexed by its script number; aiMemberStartScript reads only these three. The flee
// script's last delay is negative, so, like any delay at or below the pass's dt, its Move is
// pushed on the very next pass.
void aiBuildScriptSequences() {
    auto& heads = ms()->scriptHeads;
    heads[kScriptFlee] = buildScript({{kScriptPause, {0, CommandKind::Posture, 0}},
                                      {kScriptPause, {0, CommandKind::Heading, 180}},
                                      {-kScriptPause, {2, CommandKind::Move, 0}}});
    heads[kScriptCrouch] = buildScript({{kScriptPause, {0, CommandKind::Move, 0}},
                                        {kScriptPause, {1, CommandKind::Posture, 0}}});
    heads[kScriptProne] = buildScript({{kScriptPause, {0, CommandKind::Move, 0}},
                                       {kScriptPause, {2, CommandKind::Posture, 0}}});
}

void aiResetShotSlots() {
    for (ShotRec& shot : ms()->shots) shot.free = 1;
}

}  // namespace

void aiInit() {
    ms()->medics.fill(kMedicSlotEmpty);
    aiBuildScriptSequences();
    aiResetShotSlots();
    noiseReset();
}

void aiShutdown() {}

void aiMindReset(Brain* mind) {
    if (!mind) return;
    for (Command& c : mind->ring) {
        c.arg = 0;
        c.kind = CommandKind::None;
    }
    mind->ringWrite = 0;
    mind->pending = 0;
    mind->captive = 0;
    mind->scriptTimer = 0;
    mind->script = nullptr;
    mind->suppressTimer = 0;
    for (Contact& c : mind->contacts) c.inUse = 0;
    mind->team = nullptr;
    mind->flags = 0;
}

// The write index wraps modulo kRing, so the sixth push of a five-slot ring overwrites the oldest.
// Setting pending is what makes aiMemberCurrentCommand return the command.
void aiMindPushCommand(Brain* mind, const Command& command) {
    if (!mind) return;
    mind->ring[mind->ringWrite % Brain::kRing] = command;
    mind->ringWrite = uint8_t((mind->ringWrite + 1) % Brain::kRing);
    mind->pending = 1;
}

void aiGroupBroadcastCommand(Team* team, const Command& command) {
    if (!team) return;
    ai::forEachMind(*team, [&](Unit&, Brain& b) {
        if (!(b.flags & Brain::kScript)) aiMindPushCommand(&b, command);
    });
}

// Adding kRing before subtracting one keeps the index non-negative: with ringWrite 0 and kRing 5
// it reads slot 4, the one written last.
Command aiMemberCurrentCommand(const Unit* unit) {
    if (!unit || !unit->mind || !unit->mind->pending) return {};
    const Brain& b = *unit->mind;
    return b.ring[(b.ringWrite + Brain::kRing - 1) % Brain::kRing];
}

// Unlike the current command, this ignores pending, so a command already consumed is still
// reported.
Command aiMemberLastCommand(const Unit* unit) {
    if (!unit || !unit->mind || (unit->mind->flags & Brain::kSuppressed)) return {};
    const Brain& b = *unit->mind;
    return b.ring[(b.ringWrite + Brain::kRing - 1) % Brain::kRing];
}

void aiGroupCommandsConsumed(Team* team) {
    if (!team) return;
    ai::forEachMember(*team, [](Unit& u) {
        if (u.mind) u.mind->pending = 0;
    });
}

void aiGroupClearPending(Team* team) {
    if (!team) return;
    ai::forEachMember(*team, [](Unit& u) {
        if (u.mind && !(u.mind->flags & Brain::kScript)) u.mind->pending = 0;
    });
}

// Setting kScript makes broadcasts and aiGroupClearPending skip this mind until the script ends.
void aiMemberStartScript(Unit* unit, int script) {
    if (!unit || !unit->mind || script < kScriptFlee || script > kScriptProne) return;
    Brain& b = *unit->mind;
    ScriptStep* first = ms()->scriptHeads[size_t(script)];
    b.flags |= Brain::kScript;
    b.script = first;
    b.scriptTimer = first ? first->delay : 0;
}

// Only the first member running a script is handled each pass. While its timer runs, the other
// members' pending commands are dropped. When the timer runs out, the step's command is pushed and
// the next delay loaded. The pass after the last step clears kScript.
bool aiGroupRunScripts(Team* team, int dt) {
    if (!team) return false;
    for (Unit* u : team->members) {
        if (!u) break;
        if (!u->mind || !(u->mind->flags & Brain::kScript)) continue;
        Brain& b = *u->mind;
        if (b.scriptTimer > dt) {
            b.scriptTimer = int16_t(b.scriptTimer - dt);
            aiGroupClearPending(team);
            return true;
        }
        b.scriptTimer = 0;
        if (!b.script) {
            b.flags &= uint8_t(~Brain::kScript);
        } else {
            aiMindPushCommand(&b, b.script->cmd);
            b.script = b.script->next;
            b.scriptTimer = b.script ? b.script->delay : 0;
        }
        return true;  // one member's script a pass
    }
    return false;
}

// Only kActive is cleared; the ring, contacts and any script stay as they were.
void aiMemberDeactivate(Unit* unit) {
    if (!unit || !unit->mind || unit == player()) return;
    unit->mind->flags &= uint8_t(~Brain::kActive);
}

}  // namespace mt::game::mission
