// The recruit and campaign screens run by a private copy of the real
// program on the synthetic Game folder: the campaign the recruit screen
// stores, and the campaign screen's save, load and erase, read back from the
// files they write and from screenshots by palette index.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/loadout.h"
#include "campaign/tables.h"
#include "fixtures/bmp_reader.h"
#include "fixtures/campaign_screen_files.h"
#include "fixtures/other_user.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/screen_files.h"
#include "fixtures/soldier_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "platform/gfx/font.h"
#include "synthetic_next_weapon.h"

namespace {

namespace fs = std::filesystem;
namespace g = mt::game;

// The pointer starts on button 18 ("n"), 4 pixels above its bottom edge:
// these moves put it inside slot 2's save and load buttons.
constexpr const char* kToSlot2Save = "Move-100_-100@campaign+0.4,Move-43_-55@campaign+0.5";
constexpr const char* kToSlot2Load = "Move-100_-100@campaign+0.4,Move-43_-34@campaign+0.5";

class CampaignScreensProgram : public testing::Test {
   protected:
    void SetUp() override { program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string(); }

    fx::ProgramRun run(std::vector<std::string> args) {
        game.writeTo(cwd.path() / "Game");
        args.insert(args.begin(), {"--data", (cwd.path() / "Game").string()});
        args.insert(args.end(), {"--save-dir", saves().string()});
        return fx::runProgram(program, args, cwd.path(), 180);
    }
    std::optional<fx::IndexedBmp> shotAt(double seconds, std::vector<std::string> command) {
        fs::remove(cwd.path() / "shot.bmp");
        command.insert(command.begin(), {"--shot", "shot.bmp", "--shot-after", std::to_string(seconds)});
        const fx::ProgramRun r = run(command);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return fx::readIndexedBmp(cwd.path() / "shot.bmp");
    }
    fs::path saves() const { return cwd.path() / "saves"; }

    static bool parse(const fs::path& file, g::CampaignHeader& h, std::vector<g::RosterEntry>& entries) {
        if (!fs::is_regular_file(file)) return false;
        const std::vector<uint8_t> bytes = fx::readAll(file);
        return g::parseCampaign(bytes.data(), bytes.size(), h, entries);
    }

    fx::TempDir cwd;
    fx::SyntheticGame game;
    std::string program;
};

TEST_F(CampaignScreensProgram, RecruitStoresTheNamedCampaignInTheAutosave) {
    const int leader = fx::candidateSoldier(5);  // 1967's second candidate
    const fx::ProgramRun r = run({"--screen", "recruit", "--keys",
                                  "1@recruit+0.4,n@recruit+0.8,w@recruit+1.2,s@recruit+1.6,N@prompt+0,"
                                  "a@prompt+0,m@prompt+0,e@prompt+0,Enter@prompt+0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[info] screen recruit returned 2\n"), std::string::npos) << r.out;
    g::CampaignHeader h;
    std::vector<g::RosterEntry> entries;
    ASSERT_TRUE(parse(saves() / "c8.cmp", h, entries));
    EXPECT_EQ(h.campaign, 1);
    EXPECT_EQ(h.leaderId, leader);
    EXPECT_EQ(g::campaignName(h), "Name");
    EXPECT_EQ(int8_t(h.preferredWeapons[0]), syntheticNextWeapon(game, int8_t(fx::seRecord(leader).weapons[0]), 1));
    ASSERT_EQ(entries.size(), 24u);
    EXPECT_EQ(entries.front().soldierId, 24);
}

TEST_F(CampaignScreensProgram, RecruitShowsTheYearOnItsButton) {
    auto shot = shotAt(4.0, {"--screen", "recruit", "--keys", "1@recruit+0.4,n@recruit+0.8,w@recruit+1.2"});
    ASSERT_TRUE(shot);
    // The label, black on the button's face, spans exactly "1967" centred.
    mt::Font propbold;
    ASSERT_TRUE(propbold.parse(fx::screenFontFile(1), "propbold.fnt"));
    const int w = propbold.textWidth("1967");
    const fx::ButtonRecord b = fx::recruitButtons()[2];
    const int left = b.x + std::max(0, (b.w - w) >> 1) + 2;
    int lo = 320, hi = -1;
    for (int y = b.y + 2; y < b.y + b.h - 2; ++y)
        for (int x = b.x + 2; x < b.x + b.w - 2; ++x)
            if (shot->at(x, y) == 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    EXPECT_EQ(lo, left);
    EXPECT_EQ(hi, left + w - 1);
}

TEST_F(CampaignScreensProgram, SavingIntoAFreeSlotShowsItAndNamesItLast) {
    // No slot used yet, in a list read whole (without one, slot 0 would
    // count as used by its file).
    fx::SlotConfigFixture none = fx::SyntheticGame::slotConfig();
    none.used = {};
    none.lastSlot = g::kNoSlot;
    game.files()["s.cnf"] = fx::slotConfigFile(none);
    // Keys in the prompt each once it takes them: an Enter read in the pass
    // that redraws a typed character is taken as text.
    const std::string keys =
        std::string(kToSlot2Save) +
        ",Enter@campaign+0.8,N@prompt+0,e@prompt+0,w@prompt+0,Enter@prompt+0,Move100_100@campaign+3.0";
    // The shot counts from the program's start, the keys from the screen's:
    // room for a slow start on a busy machine.
    auto shot = shotAt(9.0, {"--screen", "campaign", "--slot", "0", "--keys", keys});
    ASSERT_TRUE(shot);
    // The pointer moved off it: the used slot's "bos" frame (0, 2) at (95,
    // 8); the title tab's lines cross its rows 2..4.
    const uint8_t bos = fx::campaignSetColour(0, 0, 2);
    EXPECT_EQ(shot->count(95, 13, 95 + fx::kSlotSpriteW, 8 + fx::kSlotSpriteH, bos),
              fx::kSlotSpriteW * (fx::kSlotSpriteH - 5));
    EXPECT_EQ(shot->count(25, 13, 25 + fx::kSlotSpriteW, 8 + fx::kSlotSpriteH, fx::campaignSetColour(0, 0, 0)), 0);

    g::ConfigFile cnf;
    const auto cnfBytes = fx::readAll(saves() / "s.cnf");
    ASSERT_TRUE(g::parseConfig(cnfBytes.data(), cnfBytes.size(), cnf));
    EXPECT_EQ(cnf.lastSlot, 2);
    EXPECT_EQ(cnf.used[2], 1);
    EXPECT_EQ(std::string(cnf.names[2].data()), "New");
    // Slot 0's campaign, but for the slot byte and the in-team flags its
    // file carried with no team standing, which the screen does not keep.
    std::vector<uint8_t> expected = game.files().at("c0.cmp");
    expected[0] = 2;
    for (size_t flags = 332 + 18; flags < expected.size(); flags += 24) expected[flags] &= uint8_t(~g::kRosterInTeam);
    EXPECT_EQ(fx::readAll(saves() / "c2.cmp"), expected);
}

TEST_F(CampaignScreensProgram, LoadingAConfirmedSlotGoesOnWithIt) {
    // Slot 2 used and named in "s.cnf", with its file.
    game.files()["s.cnf"] = fx::slotConfigFile(fx::slotConfigFixture());
    game.files()["c2.cmp"] = fx::campaignFile(fx::campaignFixture(2, 10, 24));
    const std::string keys = std::string(kToSlot2Load) + ",Enter@campaign+0.8,y@prompt+0,n@campaign+2.0";
    const fx::ProgramRun r = run({"--screen", "campaign", "--slot", "0", "--keys", keys});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[info] screen campaign returned 2\n"), std::string::npos) << r.out;
    // Leaving stored the loaded campaign in the autosave.
    g::CampaignHeader h;
    std::vector<g::RosterEntry> entries;
    ASSERT_TRUE(parse(saves() / "c8.cmp", h, entries));
    EXPECT_EQ(h.slot, 8);
    EXPECT_EQ(h.leaderId, 27);
    EXPECT_EQ(entries.size(), 10u);
}

// The README's pointer recipe, from the top-left corner: Move35_16 onto
// slot 0's save button, Move35_0 on to each next slot's, Move0_18 down onto
// the load button below it. (Move0_22, say, lands on no button.)
TEST_F(CampaignScreensProgram, TheReadmesPointerRecipeReachesTheSaveAndLoadButtons) {
    const std::string corner =
        "Move-60_-60@campaign+1,Move-60_-60,Move-60_-60,Move-60_-60,Move-60_-60,Move-60_-60,Move35_16";
    // Slots 0 and 2 used and named, slot 2 with its file.
    game.files()["s.cnf"] = fx::slotConfigFile(fx::slotConfigFixture());
    game.files()["c2.cmp"] = fx::campaignFile(fx::campaignFixture(2, 10, 24));
    // The README's line: slot 7 saved as Y.
    fx::ProgramRun r = run({"--screen", "campaign", "--keys",
                            corner + ",Move35_0,Move35_0,Move35_0,Move35_0,Move35_0,Move35_0,Move35_0,Enter," +
                                "Y@prompt+0,Enter@prompt+0,n@campaign+9"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    g::ConfigFile cnf;
    const auto cnfBytes = fx::readAll(saves() / "s.cnf");
    ASSERT_TRUE(g::parseConfig(cnfBytes.data(), cnfBytes.size(), cnf));
    EXPECT_EQ(cnf.lastSlot, 7);
    EXPECT_EQ(std::string(cnf.names[7].data()), "Y");
    EXPECT_TRUE(fs::is_regular_file(saves() / "c7.cmp"));

    // Slot 2's load button: asked, yes; leaving stores slot 2's campaign in the autosave.
    fs::remove_all(saves());
    r = run({"--screen", "campaign", "--slot", "0", "--keys",
             corner + ",Move35_0,Move35_0,Move0_18,Enter,y@prompt+0,n@campaign+6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    g::CampaignHeader h;
    std::vector<g::RosterEntry> entries;
    ASSERT_TRUE(parse(saves() / "c8.cmp", h, entries));
    EXPECT_EQ(h.leaderId, 27);
    EXPECT_EQ(entries.size(), 10u);
}

TEST_F(CampaignScreensProgram, AltEFreesTheFocusedSlot) {
    game.files()["s.cnf"] = fx::slotConfigFile(fx::slotConfigFixture());  // slots 0 and 2 used, 2 the last
    const std::string keys = std::string(kToSlot2Save) + ",AltE@campaign+0.8,n@campaign+1.2";
    const fx::ProgramRun r = run({"--screen", "campaign", "--slot", "0", "--keys", keys});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    g::ConfigFile cnf;
    const auto cnfBytes = fx::readAll(saves() / "s.cnf");
    ASSERT_TRUE(g::parseConfig(cnfBytes.data(), cnfBytes.size(), cnf));
    EXPECT_EQ(cnf.used[2], 0);
    EXPECT_EQ(cnf.used[0], 1);
    EXPECT_EQ(cnf.lastSlot, 0);
    EXPECT_TRUE(fs::is_regular_file(cwd.path() / "Game" / "c0.cmp"));
}

// The slot list in the save folder cut short (its first 100 bytes still
// hold slot 0), or left unreadable by a run with sudo, or the Game folder's
// list left so when the save folder has none: the player opens the campaign
// screen and saves into slot 1. Told once in the log and on the screen,
// naming the list's folder; the cut list keeps slot 0 and is written back
// whole with slot 1; the unreadable one is never replaced, slot 1's file is
// written all the same and the list's refusal told. The Game folder's list
// is never written: the save folder's is, slot 0 used by its file. (A list
// passed over without a word would be written by the save from the
// defaults, slot 0 lost; the Game folder's unreadable list must not refuse
// the save folder's at every save.)
TEST_F(CampaignScreensProgram, ASlotListCutOrUnreadableLosesNoSlot) {
    const std::vector<uint8_t> list = game.files().at("s.cnf");
    // The notice closed; slot 1's save button pressed, "New" typed, Enter.
    const std::string save =
        "Enter@prompt+0,Move-100_-100@campaign+0.6,Move-78_-55@campaign+0.7,Enter@campaign+1.0,"
        "N@prompt+0,e@prompt+0,w@prompt+0,Enter@prompt+0,";
    enum class Spoilt { Cut, Locked, GameFolderLocked };
    struct Case {
        const char* name;
        Spoilt spoilt;
        std::string keys;
        std::vector<std::string> logged;  // each once; S the save folder, G the Game folder
        std::array<uint8_t, 8> used;      // in the list written
        const char* slot0;                // slot 0's name there
    };
    const std::string slot0(reinterpret_cast<const char*>(&list[12]));
    const Case cases[] = {
        {"cut",
         Spoilt::Cut,
         save + "n@campaign+3.6",
         {"[error] s.cnf in the save folder is damaged: the file is too short (100 bytes); the slots it lists whole "
          "are kept, each slot with a campaign file counts as used, and the next save writes it whole\n"},
         {1, 1, 0, 0, 0, 0, 0, 0},
         slot0.c_str()},
        {"locked",
         Spoilt::Locked,
         save + "Enter@prompt+0,n@campaign+4.4",
         {"[error] could not read s.cnf in the save folder: the file cannot be read (S/s.cnf: Permission denied); "
          "the slots it lists are not known this run, each slot with a campaign file counts as used, and no save "
          "writes over it\n",
          "[error] could not save s.cnf in the save folder: the file could not be read\n"},
         {},
         ""},
        {"the Game folder's locked",
         Spoilt::GameFolderLocked,
         save + "n@campaign+3.6,Enter@campaign+4.4,n@campaign+5.0",
         {"[error] could not read s.cnf in the Game folder: the file cannot be read (G/s.cnf: Permission denied); "
          "the slots it lists are not known this run, each slot with a campaign file counts as used, and the next "
          "save writes s.cnf in the save folder\n"},
         {1, 1, 0, 0, 0, 0, 0, 0},
         ""},
    };
    const fs::path data = cwd.path() / "Game";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(data);
        game.writeTo(data);
        fs::remove_all(saves());
        fx::writeFile(saves() / "c0.cmp", game.files().at("c0.cmp"));
        if (k.spoilt == Spoilt::Locked) fx::writeFile(saves() / "s.cnf", list);
        if (k.spoilt == Spoilt::Cut)
            fx::writeFile(saves() / "s.cnf", std::vector<uint8_t>(list.begin(), list.begin() + 100));
        fx::giveToPlayer(cwd.path(), false);
        fx::giveToPlayer(saves());
        if (k.spoilt == Spoilt::Locked) fx::makeUnreadable(saves() / "s.cnf");
        if (k.spoilt == Spoilt::GameFolderLocked) fx::makeUnreadable(data / "s.cnf");
        const fx::ProgramRun r = fx::runProgramAsPlayer(program,
                                                        {"--data", data.string(), "--screen", "campaign", "--slot", "0",
                                                         "--save-dir", saves().string(), "--keys", k.keys},
                                                        cwd.path(), {}, 180);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("[info] screen campaign returned 2\n"), std::string::npos) << r.out;
        for (std::string line : k.logged) {
            if (const size_t at = line.find("(S/"); at != std::string::npos) line.replace(at + 1, 1, saves().string());
            if (const size_t at = line.find("(G/"); at != std::string::npos) line.replace(at + 1, 1, data.string());
            const size_t at = r.err.find(line);
            EXPECT_NE(at, std::string::npos) << line << r.err;
            EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << r.err;
        }
        EXPECT_TRUE(fs::is_regular_file(saves() / "c1.cmp"));
        EXPECT_EQ(fx::readAll(data / "s.cnf"), list);
        const std::vector<uint8_t> now = fx::readAll(saves() / "s.cnf");
        if (k.spoilt == Spoilt::Locked) {
            EXPECT_EQ(now, list);
            continue;
        }
        g::ConfigFile cnf;
        ASSERT_TRUE(g::parseConfig(now.data(), now.size(), cnf)) << now.size();
        EXPECT_EQ(cnf.lastSlot, 1);
        EXPECT_EQ(cnf.used, k.used);
        EXPECT_EQ(std::string(cnf.names[0].data()), k.slot0);
        EXPECT_EQ(std::string(cnf.names[1].data()), "New");
    }
}

// The slot list of a save folder holding slots 0 and 2 (another campaign)
// and the autosave, which names 0 and 2 with 2 the last, cannot be read
// whole: cut short before slot 2's used flag, unreadable (a run with sudo
// left it), a folder, a pipe or a link whose target is gone in its place,
// or missing. Slot 2's file stands: the player saves into slot 2 and is
// asked first (the answer no, twice, writes nothing), then loads slot 2 as
// a used slot and leaves with it, into the autosave. The slot list shows
// slot 2 taken. (Shown as free, slot 2 would be saved over without a
// question, and its load button would do nothing.)
TEST_F(CampaignScreensProgram, ASlotListNotReadWholeLeavesASlotWithAFileTaken) {
    const std::vector<uint8_t> list = fx::slotConfigFile(fx::slotConfigFixture());
    const std::vector<uint8_t> c2 = fx::campaignFile(fx::campaignFixture(2, 10, 24));
    // Slot 2's save button pressed: asked, no; "e", "w" nothing; Enter
    // presses it again: asked, no; then slot 2's load button: asked, yes;
    // n leaves. (Without a question: "new" typed, Enter saves.) An answer
    // waits for its question: due while the pressed button counts down, the
    // screen would take it.
    const std::string keys =
        "Move-100_-100@campaign+0.6,Move-43_-55@campaign+0.7,Enter@campaign+1.0,n@prompt+0,e@campaign+2.0,"
        "w@campaign+2.4,Enter@campaign+2.8,n@prompt+0,Move0_21@campaign+3.8,Enter@campaign+4.2,y@prompt+0,"
        "n@campaign+5.4,Enter@campaign+6.0,n@campaign+6.6";
    const auto cut = [&](size_t n) {
        return [&list, n](const fs::path& p) {
            fx::writeFile(p, std::vector<uint8_t>(list.begin(), list.begin() + ptrdiff_t(n)));
        };
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool locked;
        bool told;  // a notice to close first
    };
    const Case cases[] = {
        {"cut to 3 bytes", cut(3), false, true},
        {"cut before slot 2's used flag", cut(6), false, true},
        {"unreadable", [&](const fs::path& p) { fx::writeFile(p, list); }, true, true},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "keep"); }, false, true},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, true},
        {"a link whose target is gone",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "elsewhere" / "s.cnf", p); }, false, true},
        {"missing", [](const fs::path&) {}, false, false},
    };
    const fs::path data = cwd.path() / "Game";
    game.files().erase("s.cnf");  // nor in the Game folder
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(data);
        game.writeTo(data);
        fs::remove_all(saves());
        fx::writeFile(saves() / "c0.cmp", game.files().at("c0.cmp"));
        fx::writeFile(saves() / "c2.cmp", c2);
        fx::writeFile(saves() / "c8.cmp", game.files().at("c8.cmp"));
        k.make(saves() / "s.cnf");
        const auto entry = fs::symlink_status(saves() / "s.cnf").type();
        fx::giveToPlayer(cwd.path(), false);
        fx::giveToPlayer(saves());
        if (k.locked) fx::makeUnreadable(saves() / "s.cnf");
        const fx::ProgramRun r =
            fx::runProgramAsPlayer(program,
                                   {"--data", data.string(), "--screen", "campaign", "--slot", "0", "--save-dir",
                                    saves().string(), "--keys", (k.told ? "Enter@prompt+0," : "") + keys},
                                   cwd.path(), {}, 180);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("[info] screen campaign returned 2\n"), std::string::npos) << r.out;
        EXPECT_EQ(fx::readAll(saves() / "c2.cmp"), c2);
        EXPECT_EQ(fx::readAll(saves() / "c0.cmp"), game.files().at("c0.cmp"));
        // Slot 2's campaign, loaded, left in the autosave.
        g::CampaignHeader h;
        std::vector<g::RosterEntry> entries;
        ASSERT_TRUE(parse(saves() / "c8.cmp", h, entries));
        EXPECT_EQ(h.slot, 8);
        EXPECT_EQ(h.leaderId, 27);
        EXPECT_EQ(entries.size(), 10u);
        // Neither a load nor leaving writes the list.
        EXPECT_EQ(fs::symlink_status(saves() / "s.cnf").type(), entry);
    }
    // Shown: slots 0 and 2 taken, 1 free (the "bos" frames (0, slot) at 25
    // + 35 x slot, 8; the title tab's lines cross rows 2..4).
    fs::remove_all(saves());
    fx::writeFile(saves() / "c0.cmp", game.files().at("c0.cmp"));
    fx::writeFile(saves() / "c2.cmp", c2);
    cut(3)(saves() / "s.cnf");
    fx::giveToPlayer(saves());  // the player's, as the folder they are in
    // Root's again, as the Game folder in it: a run with sudo reads no save
    // of root's folder in the player's.
    ASSERT_EQ(chown(cwd.str().c_str(), 0, 0), 0);
    auto shot =
        shotAt(8.0, {"--screen", "campaign", "--slot", "0", "--keys", "Enter@prompt+0,Move100_100@campaign+0.6"});
    ASSERT_TRUE(shot);
    for (int slot : {0, 1, 2}) {
        const int x = 25 + 35 * slot;
        EXPECT_EQ(shot->count(x, 13, x + fx::kSlotSpriteW, 8 + fx::kSlotSpriteH, fx::campaignSetColour(0, 0, slot)),
                  slot == 1 ? 0 : fx::kSlotSpriteW * (fx::kSlotSpriteH - 5))
            << slot;
    }
}

// A save folder, named by --save-dir or by ZUVERIDE_SAVE_DIR, holding the
// player's campaigns in slots 2 and 3 and no s.cnf of its own; the Game
// folder's s.cnf is whole and lists slot 0 alone, and its own c5.cmp stands
// beside it. A save into slot 2 asks first: the answer no, twice, writes
// nothing. A later run answers yes: the save folder's first s.cnf then
// lists slots 0, 2 and 3 used and 5 free, as the Game folder's list has it.
// (Otherwise the save would replace c2.cmp without a question, and the list
// it wrote would leave slot 3 free for good.)
TEST_F(CampaignScreensProgram, TheGameFoldersSlotListLeavesTheSaveFoldersSlotsTaken) {
    const std::vector<uint8_t> c2 = fx::campaignFile(fx::campaignFixture(2, 10, 24));
    const std::vector<uint8_t> c3 = fx::campaignFile(fx::campaignFixture(3, 4, 20));
    const std::vector<uint8_t> c5 = fx::campaignFile(fx::campaignFixture(5, 3, 22));
    // Slot 2's save button pressed and asked twice, no each time ("e" and
    // "w" do nothing); n leaves. (Without a question: "new" typed, Enter
    // saves.)
    const std::string toSlot2 = "Move-100_-100@campaign+0.6,Move-43_-55@campaign+0.7,Enter@campaign+1.0,";
    const std::string no =
        toSlot2 + "n@prompt+0,e@campaign+2.0,w@campaign+2.4,Enter@campaign+2.8,n@prompt+0,n@campaign+4.0";
    // Asked, yes; "new" typed, Enter saves; n leaves.
    const std::string yes = toSlot2 + "y@prompt+0,n@prompt+0,e@prompt+0,w@prompt+0,Enter@prompt+0,n@campaign+3.8";
    struct Case {
        const char* name;
        bool byOption;  // else by the environment
    };
    const fs::path data = cwd.path() / "Game";
    game.files()["c5.cmp"] = c5;
    for (const Case& k : {Case{"--save-dir", true}, Case{"ZUVERIDE_SAVE_DIR", false}}) {
        SCOPED_TRACE(k.name);
        fs::remove_all(data);
        game.writeTo(data);
        fs::remove_all(saves());
        fx::writeFile(saves() / "c2.cmp", c2);
        fx::writeFile(saves() / "c3.cmp", c3);
        const auto runWith = [&](const std::string& keys) {
            std::vector<std::string> args = {"--data", data.string(), "--screen", "campaign", "--slot", "0", "--keys",
                                             keys};
            if (k.byOption) args.insert(args.end(), {"--save-dir", saves().string()});
            const std::string env = k.byOption ? "ZUVERIDE_SAVE_DIR" : "ZUVERIDE_SAVE_DIR=" + saves().string();
            return fx::runProgram(program, args, cwd.path(), {env}, 180);
        };
        fx::ProgramRun r = runWith(no);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("[info] screen campaign returned 2\n"), std::string::npos) << r.out;
        EXPECT_EQ(fx::readAll(saves() / "c2.cmp"), c2);
        EXPECT_FALSE(fs::exists(saves() / "s.cnf"));

        r = runWith(yes);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("[info] screen campaign returned 2\n"), std::string::npos) << r.out;
        // Slot 0's campaign, saved as slot 2.
        g::CampaignHeader h;
        std::vector<g::RosterEntry> entries;
        ASSERT_TRUE(parse(saves() / "c2.cmp", h, entries));
        EXPECT_EQ(h.slot, 2);
        EXPECT_NE(fx::readAll(saves() / "c2.cmp"), c2);
        EXPECT_EQ(fx::readAll(saves() / "c3.cmp"), c3);
        const std::vector<uint8_t> now = fx::readAll(saves() / "s.cnf");
        g::ConfigFile cnf;
        ASSERT_TRUE(g::parseConfig(now.data(), now.size(), cnf)) << now.size();
        EXPECT_EQ(cnf.lastSlot, 2);
        EXPECT_EQ(cnf.used, (std::array<uint8_t, 8>{1, 0, 1, 1, 0, 0, 0, 0}));
        EXPECT_EQ(std::string(cnf.names[2].data()), "new");
        EXPECT_EQ(std::string(cnf.names[3].data()), "");
        EXPECT_EQ(fx::readAll(data / "s.cnf"), game.files().at("s.cnf"));
        EXPECT_EQ(fx::readAll(data / "c5.cmp"), c5);
    }
}

}  // namespace
