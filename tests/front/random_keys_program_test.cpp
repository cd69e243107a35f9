// The real program driven for 90 seconds by random keys and pointer motion
// from a fixed seed, ended by its screenshot: whatever screens, campaign
// steps or missions the keys reach, it must neither crash, hang, stop with
// an error nor trip a sanitizer. ZUVERIDE_RANDOM_KEYS_SEED replaces the seed
// to explore other runs by hand; a failure names the seed and the script
// that replay it (the keys run on wall-clock time, so a replay takes the
// same road only as far as the machine's speed allows).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

constexpr uint32_t kRandomKeysSeed = 20261214;
constexpr double kRandomKeysShotAfter = 90.0;
// Keys run on past the shot, so the script never runs dry before it.
constexpr double kRandomKeysScriptEnd = kRandomKeysShotAfter + 30.0;
// A run hung this long after its shot was due is killed.
constexpr int kRandomKeysKillAfter = 150;
// Less time than this left after a quit is not worth a start.
constexpr double kRandomKeysLeastRun = 10.0;

struct RandomKey {
    const char* text;
    int weight;
};

// Everything a player might press but Alt-X and Ctrl-Q, which end the game
// (so the run lasts until the shot). Enter weighs most, so that the
// screens are left forwards more often than backwards and the keys reach
// the campaign screens and missions; "y" and "n" answer the confirmations.
const RandomKey kRandomKeyPool[] = {
    {"Enter", 14},    {"Esc", 4},  {"Space", 4}, {"y", 4},     {"n", 4},       {"Tab", 2},       {"ShiftTab", 1},
    {"Up", 2},        {"Down", 2}, {"Left", 2},  {"Right", 2}, {"F1", 1},      {"F2", 1},        {"F3", 1},
    {"F4", 1},        {"F5", 1},   {"F6", 1},    {"F7", 1},    {"F8", 1},      {"F9", 1},        {"F10", 1},
    {"Backspace", 1}, {"Home", 1}, {"End", 1},   {"PgUp", 1},  {"PgDn", 1},    {"Plus", 1},      {"Minus", 1},
    {"AltD", 1},      {"AltM", 1}, {"AltS", 1},  {"CtrlH", 1}, {"WheelUp", 1}, {"WheelDown", 1}, {"MiddleClick", 1},
};
constexpr int kRandomLetterWeight = 1;  // each of a..z and 0..9
constexpr int kRandomMotionWeight = 16;
constexpr int kRandomMotionRange = 40;  // pixels either way a step

// The key script of a seed's attempt: the entries' moments from the script start,
// 0.05 to 0.35 seconds apart. The draws are plain mt19937 words reduced by
// hand, so a seed gives the same script with every standard library.
std::string randomKeyScript(uint32_t seed, uint32_t attempt = 0) {
    std::seed_seq words{seed, attempt};
    std::mt19937 gen(words);
    const auto below = [&gen](uint32_t n) { return uint32_t(gen() % n); };
    int total = kRandomMotionWeight + 36 * kRandomLetterWeight;
    for (const RandomKey& k : kRandomKeyPool) total += k.weight;

    std::string spec;
    double t = 0.5;
    while (t < kRandomKeysScriptEnd) {
        std::string key;
        int pick = int(below(uint32_t(total)));
        if (pick < kRandomMotionWeight) {
            const int dx = int(below(2 * kRandomMotionRange + 1)) - kRandomMotionRange;
            const int dy = int(below(2 * kRandomMotionRange + 1)) - kRandomMotionRange;
            key = "Move" + std::to_string(dx) + "_" + std::to_string(dy);
        } else if ((pick -= kRandomMotionWeight) < 36 * kRandomLetterWeight) {
            const int c = pick / kRandomLetterWeight;
            key = std::string(1, c < 26 ? char('a' + c) : char('0' + c - 26));
        } else {
            pick -= 36 * kRandomLetterWeight;
            for (const RandomKey& k : kRandomKeyPool) {
                if (pick < k.weight) {
                    key = k.text;
                    break;
                }
                pick -= k.weight;
            }
        }
        char at[32];
        std::snprintf(at, sizeof at, "@%.2f", t);
        if (!spec.empty()) spec += ',';
        spec += key + at;
        t += 0.05 + 0.01 * below(31);
    }
    return spec;
}

uint32_t randomKeysSeed() {
    if (const char* s = std::getenv("ZUVERIDE_RANDOM_KEYS_SEED"); s && *s)
        return uint32_t(std::strtoul(s, nullptr, 10));
    return kRandomKeysSeed;
}

// The lines of a sanitizer's report in a run's standard error.
bool hasSanitizerReport(const std::string& err) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

std::string lastLines(const std::string& text, size_t bytes = 6000) {
    return text.size() <= bytes ? text : "..." + text.substr(text.size() - bytes);
}

TEST(RandomKeysProgram, ScriptsOfASeedAreFixedAndFree) {
    const std::string a = randomKeyScript(kRandomKeysSeed);
    EXPECT_EQ(a, randomKeyScript(kRandomKeysSeed));
    EXPECT_NE(a, randomKeyScript(kRandomKeysSeed + 1));
    EXPECT_NE(a, randomKeyScript(kRandomKeysSeed, 1));
    for (const char* quit : {"AltX", "CtrlQ"}) EXPECT_EQ(a.find(quit), std::string::npos);
    for (const char* wanted : {"Enter@", "Esc@", "Space@", "Move", "F10@", "Tab@", "y@", "n@", "Up@", "7@"})
        EXPECT_NE(a.find(wanted), std::string::npos) << wanted;
}

TEST(RandomKeysProgram, NinetySecondsOfKeysEndInTheShot) {
    const uint32_t seed = randomKeysSeed();
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "Game");
    const std::string program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    // The keys may press a screen's own quit button (the briefing's, the
    // campaign screen's): the program then ends as the player asked, and is
    // started again on the same folder (with what it saved) with the next
    // script of the seed, until the ninety seconds are spent.
    double left = kRandomKeysShotAfter;
    bool shot = false;
    for (uint32_t attempt = 0; !shot && left > kRandomKeysLeastRun; ++attempt) {
        SCOPED_TRACE("key script " + std::to_string(attempt) + " of seed " + std::to_string(seed) +
                     " (replay: ZUVERIDE_RANDOM_KEYS_SEED=" + std::to_string(seed) + ")");
        char after[16];
        std::snprintf(after, sizeof after, "%.1f", left);
        const auto start = std::chrono::steady_clock::now();
        const fx::ProgramRun r =
            fx::runProgram(program,
                           {"--data", (cwd.path() / "Game").string(), "--shot", "late.bmp", "--shot-after", after, "t",
                            "--main-loop", "--keys", randomKeyScript(seed, attempt)},
                           cwd.path(), int(left) + kRandomKeysKillAfter);
        left -= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string logs = "stdout:\n" + lastLines(r.out) + "\nstderr:\n" + lastLines(r.err);
        ASSERT_EQ(r.exitCode, 0) << "signal " << r.signal << "\n" << logs;
        ASSERT_FALSE(hasSanitizerReport(r.err)) << logs;
        shot = std::filesystem::exists(cwd.path() / "late.bmp");
    }
}

}  // namespace
