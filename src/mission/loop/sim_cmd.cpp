// --sim-mission: one mission played headless with a fixed test squad, the
// point man driven by a script, and everything that happens written to a
// log (sim_log.h). A run repeats for a given mission, option set and
// generator position. The command changes no setting: the enhanced rules
// act only when the settings already select them.
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/tables.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/sim_cmd.h"
#include "mission/loop/sim_log.h"
#include "mission/loop/sim_scripts.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/se_record.h"
#include "platform/base/devtools.h"
#include "platform/base/leading_number.h"
#include "platform/base/log.h"
#include "platform/base/write_target.h"
#include "platform/rng.h"
#include "render/model.h"

namespace mt::game::mission::simlog {

namespace {

constexpr int kSquad = 4;
constexpr std::array<int, kSquad> kSe = {0, 9, 7, 1};  // the test squad's soldier ids
constexpr int kGameValue = 6;
constexpr int kDetail = 5;
constexpr int32_t kDefaultTicks = 46080;  // three game minutes
constexpr int32_t kSnapshotGap = 2048;
constexpr int8_t kSatchel = 12;
constexpr int8_t kSecondGun = 16;
constexpr int8_t kKind2Gun = 4;
constexpr int8_t kMedicalKit = 1;
constexpr int8_t kPrisonerKit = 2;

constexpr const char* kSimCommand = "--sim-mission";
constexpr const char* kSimUsage =
    "usage: --sim-mission <1..80> [--ticks N] [--seed-skip K] [--dt D] "
    "[--script idle|walk|hold|attack|demo|demo-back] [--craft b|u|a|g|G] [--summary] [--log FILE] "
    "[--demo-run N] [--quiet-snapshots]";

struct RunOptions {
    int mission = 0;  // 0..79
    int32_t ticks = kDefaultTicks;
    int seedSkip = 0;
    int32_t dt = 5;
    ScriptOptions script;
    bool summary = false;
    bool logToFile = false;
    std::string logFile;
    bool quietSnapshots = false;
    std::string missing;  // an option left without its value, or given no number: what to say of it
};

// The squad's records and roster entries, kept for the process: the roster
// lookup hands out pointers into them.
struct SimRoster {
    std::array<SeRecord, kSquad> records{};
    std::array<RosterEntry, kSquad> entries{};
};
SimRoster& simRoster() {
    static SimRoster roster;
    return roster;
}

// A script or craft word the command does not know is refused: the run
// would play another script than the one asked for.
std::optional<Script> scriptOf(const std::string& word) {
    if (word == "idle") return Script::Idle;
    if (word == "walk") return Script::Walk;
    if (word == "hold") return Script::Hold;
    if (word == "attack") return Script::Attack;
    if (word == "demo") return Script::Demo;
    if (word == "demo-back") return Script::DemoBack;
    return std::nullopt;
}

std::optional<char> craftOf(const std::string& word) {
    if (word.size() == 1 && std::strchr("buagG", word[0])) return word[0];
    return std::nullopt;
}

constexpr ValueOption kSimValueOptions[] = {
    {"--ticks", "a number of ticks", "N"},      {"--seed-skip", "a number", "K"},
    {"--dt", "a number of ticks", "D"},         {"--script", "a script name", "idle|walk|hold|attack|demo|demo-back"},
    {"--craft", "a craft letter", "b|u|a|g|G"}, {"--log", "a file name", "FILE"},
    {"--demo-run", "a distance", "N"},
};

// An option as the last word, an option given a word it cannot take (no
// number, a script or craft it does not know), and a word that is no option
// set `missing` and end the reading.
RunOptions readOptions(const std::vector<std::string>& args) {
    RunOptions o;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "--summary") {
            o.summary = true;
            continue;
        }
        if (w == "--quiet-snapshots") {
            o.quietSnapshots = true;
            continue;
        }
        const ValueOption* option = findValueOption(kSimValueOptions, w);
        if (!option) {
            o.missing = strayWord(kSimCommand, w, presetHint(kSimCommand, args, i));
            break;
        }
        const auto value = optionValue(args, i);
        if (!value) {
            o.missing = missingValue(*option);
            break;
        }
        int number = 0;
        if (w == "--ticks" || w == "--seed-skip" || w == "--dt" || w == "--demo-run") {
            const std::optional<int> n = mt::numberWord(*value);
            if (!n) {
                o.missing = notANumber(*option, *value);
                break;
            }
            number = *n;
        }
        if (w == "--ticks") {
            o.ticks = number;
        } else if (w == "--seed-skip") {
            o.seedSkip = number;
        } else if (w == "--dt") {
            o.dt = std::max(1, number);
        } else if (w == "--script") {
            const std::optional<Script> script = scriptOf(*value);
            if (!script) {
                o.missing = notAValue(*option, *value);
                break;
            }
            o.script.script = *script;
        } else if (w == "--craft") {
            const std::optional<char> craft = craftOf(*value);
            if (!craft) {
                o.missing = notAValue(*option, *value);
                break;
            }
            o.script.craft = *craft;
        } else if (w == "--log") {
            // An empty name is no file: the log went to standard output without a word.
            if (value->empty()) {
                o.missing = notAValue(*option, *value);
                break;
            }
            o.logFile = *value;
            o.logToFile = true;
        } else if (w == "--demo-run") {
            o.script.demoRun = std::max(1, number);
        }
    }
    return o;
}

// The log stands at its name from the start of a run and is written as the
// run goes; every way out closes it, so a run that stops on an error still
// leaves every line up to it. It is a trace read after the run, not a save:
// it is written in place, but where it may land is decided as for every file
// the program writes: a link another user made is not followed.
class LogFile {
   public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    // "" when open, else why not.
    std::string open(const std::string& name) {
        WriteTarget target;
        const int fd = openWriteTarget(name.c_str(), 0, target);
        const std::string why = fd >= 0 ? "" : target.words ? target.words : reason(target.err);
        closeWriteTarget(target);
        if (fd < 0) return why;
        errno = 0;
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            const int err = errno;
            ::close(fd);
            return reason(err);
        }
        state().out = file_;
        return {};
    }
    // "" when every line was written, else why not.
    std::string close() {
        if (!file_) return {};
        errno = 0;
        std::string why;
        if (std::fflush(file_) != 0 || std::ferror(file_)) why = reason(errno);
        if (std::fclose(file_) != 0 && why.empty()) why = reason(errno);
        file_ = nullptr;
        state().out = stdout;
        return why;
    }
    ~LogFile() { close(); }

   private:
    static std::string reason(int error) { return error != 0 ? std::strerror(error) : "the write failed"; }
    std::FILE* file_ = nullptr;
};

// Every way out of a run leaves no observer installed and the log on standard output.
struct RunScope {
    RunScope() = default;
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope() {
        removeObservers();
        state().out = stdout;
    }
};

struct ObjectiveKinds {
    bool demolition = false, snatch = false, kind2 = false;
};

ObjectiveKinds objectiveKinds() {
    ObjectiveKinds k;
    for (const MciObjective& o : ms()->objectives) {
        k.demolition = k.demolition || o.kind == 3;
        k.snatch = k.snatch || o.kind == 6;
        k.kind2 = k.kind2 || o.kind == 2;
    }
    return k;
}

LoadoutEntry loadoutOf(int member, const SeRecord& r, const ObjectiveKinds& k) {
    LoadoutEntry e;
    e.soldierId = int8_t(kSe[size_t(member)]);
    e.recordByte = r.tableIndex;
    for (int w = 0; w < 4; ++w) e.weapons[size_t(w)] = r.weapons[size_t(w)];
    e.items = {kMedicalKit, kMedicalKit};
    switch (member) {
        case 0:
            if (k.demolition) e.weapons[3] = kSatchel;
            if (k.snatch) e.items[0] = kPrisonerKit;
            e.items[1] = 0;
            break;
        case 1:
            e.weapons[1] = kSecondGun;
            if (k.demolition) e.weapons[2] = kSatchel;
            e.weapons[3] = kKind2Gun;
            break;
        case 2:
            if (k.kind2) e.weapons[2] = kKind2Gun;
            if (k.demolition) e.weapons[3] = kSatchel;
            e.items[0] = kPrisonerKit;
            break;
        default:
            if (k.kind2) e.weapons[2] = kKind2Gun;
            if (k.demolition) e.weapons[3] = kSatchel;
            break;
    }
    for (int w = 0; w < 4; ++w) {
        const int id = e.weapons[size_t(w)];
        e.magazines[size_t(w)] = id >= 0 ? int8_t(campaign::morvWeaponReloads(id)) : int8_t(0);
    }
    return e;
}

void buildTestSquad(MissionSetup& setup) {
    SimRoster& roster = simRoster();
    const ObjectiveKinds kinds = objectiveKinds();
    for (int i = 0; i < kSquad; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "morv%02d.se", kSe[size_t(i)] + 1);
        SeRecord& r = roster.records[size_t(i)];
        r = SeRecord{};
        // Missing only when no archive holds it; one that is there but
        // damaged is told with its archive and what is wrong.
        if (SeFault fault; !readSeFile(name, r, fault)) {
            if (fault.text.empty())
                logWarn("sim: %s missing", name);
            else
                logWarn("sim: %s", fault.account().c_str());
            r = SeRecord{};
        }
        RosterEntry& e = roster.entries[size_t(i)];
        e = RosterEntry{};
        e.soldierId = uint8_t(kSe[size_t(i)]);
        e.rank = r.rank;
        for (int s = 0; s < 8; ++s) e.skills[size_t(s)] = r.status.personnel[size_t(s)];
        e.flags = kRosterInTeam;
        e.record = &r;
        setup.loadout[size_t(i)] = loadoutOf(i, r, kinds);
    }
    setup.rosterLookup = [](int id) -> RosterEntry* {
        for (RosterEntry& e : simRoster().entries)
            if (e.soldierId == id) return &e;
        return nullptr;
    };
}

MissionSetup fixedSetup(int mission) {
    MissionSetup setup;
    setup.missionNumber = mission;
    setup.campaignNumber = mission / 20;
    setup.gameMode = kGameValue;
    setup.difficulty = kDefaultDifficulty;
    setup.detail = kDetail;
    setup.handSignals = true;
    setup.soundFlag = 1;
    return setup;
}

void frameLoop(const RunOptions& o, ScriptRun& script) {
    int32_t clock = 0;
    int32_t nextSnapshot = kSnapshotGap;
    while (clock < o.ticks) {
        MissionState& s = *ms();
        if (s.done) break;
        const Unit* p = player();
        if (p && p->body) {
            const int at[3] = {p->body->x, p->body->y, p->body->z};
            engine::sound().setListener(at);
        } else {
            engine::sound().setListener(nullptr);
        }
        engine::sound().updateSfx();
        if (clock > INT32_MAX - o.dt) break;  // the clock would pass its range
        clock += o.dt;
        simFrameClock(clock);
        simFrameAnimate();
        if (s.viewMode == kViewInsertion) {
            if (s.prologueEnd < s.clock) misInsertionClear();
        } else {
            playerViewPrologue(0);
            script.step();
        }
        simFrameUpdate();
        simMsgTick();
        trackChanges();
        if (script.phantomMode()) script.phantomStatus();
        if (!o.quietSnapshots && clock >= nextSnapshot) {
            positionSnapshot();
            nextSnapshot = nextSnapshot > INT32_MAX - kSnapshotGap ? INT32_MAX : nextSnapshot + kSnapshotGap;
        }
    }
}

// 0 after a whole run, 1 when the mission did not load or start.
int simulate(const RunOptions& o) {
    for (int k = 0; k < o.seedSkip; ++k) engine::rng().next();

    MissionSetup setup = fixedSetup(o.mission);
    loadGameData();
    resetMission();
    if (!msnLoad(o.mission)) return 1;
    // The world is built of the models: a model's file missing or damaged
    // stops the run as a mission file does, naming it.
    if (mt::render::DataFileFault fault; !mt::render::modelsLoad(&fault)) {
        logError("mission: %s", fault.account().c_str());
        return 1;
    }
    buildTestSquad(setup);
    resetRun(state().extended);
    installObservers();
    if (!simInit(setup)) return 1;

    dumpWorld();
    trackChanges();
    ScriptRun script(o.script);
    frameLoop(o, script);
    endLine();
    if (state().extended) summary();
    simShutdown();
    removeObservers();
    return 0;
}

// Refusals and failures of the command are error lines on standard error,
// apart from the run's own log.
void cannotWrite(const std::string& name, const std::string& why) {
    logError("%s", escapeForLog("cannot write " + name + ": " + why).c_str());
}

int runMission(const RunOptions& o) {
    resetRun(o.summary || (o.script.script != Script::Idle && o.script.script != Script::Walk));
    RunScope scope;
    LogFile log;
    if (o.logToFile) {
        if (const std::string why = log.open(o.logFile); !why.empty()) {
            cannotWrite(o.logFile, why);
            return 1;
        }
    }
    int code = 0;
    try {
        code = simulate(o);
    } catch (const std::exception& e) {
        // The error ends the program; its line ends the log, which the
        // file's closing on the way out keeps.
        logf("error: %s", e.what());
        throw;
    }
    if (const std::string why = log.close(); !why.empty()) {
        cannotWrite(o.logFile, why);
        return 1;
    }
    std::fflush(stdout);
    return code;
}

}  // namespace

namespace {

// The mission and the options, `missing` saying what the command cannot take.
RunOptions readWords(const std::vector<std::string>& args) {
    RunOptions o;
    if (args.empty()) {
        o.missing = kSimUsage;
        return o;
    }
    // A word that is no number ("5x") is no mission either.
    const int64_t mission = int64_t(mt::numberWord(args[0]).value_or(0)) - 1;
    if (mission < 0 || mission > 79) {
        o.missing = "mission must be 1..80";
        return o;
    }
    o = readOptions(args);
    o.mission = int(mission);
    return o;
}

}  // namespace

int simMissionCommand(const std::vector<std::string>& args) {
    const RunOptions o = readWords(args);
    if (!o.missing.empty()) return refuseWords(o.missing, kUsageExit);
    return runMission(o);
}

namespace {

const DevCommand kSimMissionCommand(
    kSimCommand,
    "<1..80> [--ticks N] [--seed-skip K] [--dt D] [--script idle|walk|hold|attack|demo|demo-back] "
    "[--craft b|u|a|g|G] [--summary]: headless mission simulation log",
    simMissionCommand, optionWords(kSimValueOptions, {"--summary", "--quiet-snapshots"}),
    [](const std::vector<std::string>& args) { return readWords(args).missing; }, kUsageExit);

}  // namespace

}  // namespace mt::game::mission::simlog
