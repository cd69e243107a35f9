// Campaign slots through real files: the count rule, byte-for-byte round
// trips, the autosave pair and the slot bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "campaign/campaign_file.h"
#include "campaign/config_files.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "fixtures/save_files.h"
#include "fixtures/soldier_files.h"
#include "save_rig.h"

namespace campaigntest {
namespace {

namespace fs = std::filesystem;

using SaveSlots = SaveTest;

// A campaign state to tell apart from anything a file holds.
void markState() {
    c::rosterNew(0);
    c::header().score = 4242;
    c::header().slot = 6;
}

// Random bytes mostly hold what the game does not have where it takes an
// index: file i names campaign i mod 4 and mission 7i mod 20, or the
// campaign's end every third file; its soldiers are 0.. in some order, their
// ranks and the log's 0..11, its leader the last soldier, and its preferred
// weapons in the table. Every other byte stays random.
void playable(std::vector<uint8_t>& file, size_t i) {
    file[1] = uint8_t(i % 4);
    file[2] = i % 3 == 2 ? mt::game::kCampaignOver : uint8_t(7 * i % 20);
    if (file.size() < 332) return;
    for (size_t r = 0; r < 24; ++r) file[42 + 12 * r + 10] %= 12;
    file[330] %= 34;
    file[331] = i % 2 ? 255 : file[331] % 34;
    const size_t n = std::min<size_t>((file.size() - 332) / 24, 40);
    for (size_t e = 0; e < n; ++e) {
        file[332 + 24 * e] = uint8_t((e * 7 + i) % 48);
        file[332 + 24 * e + 3] %= 12;
    }
    if (n > 0) {
        file[4] = file[332 + 24 * (n - 1)];
        file[5] = 0;
    }
}

TEST_F(SaveSlots, CountRuleOfTheFileSize) {
    struct Case {
        size_t size;
        bool loads;
        size_t entries;
    };
    // A size between whole records is a file cut inside one, and one past
    // the 40th record holds what no roster can: refused, as is the header
    // without soldiers. (The original dropped the 41st record and on.)
    const Case cases[] = {{331, false, 0},  {332, false, 0},  {340, false, 0},
                          {355, false, 0},  {356, true, 1},   {1292, true, 40},
                          {1315, false, 0}, {1316, false, 0}, {332 + 24 * 40 + 10, false, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.size);
        markState();
        std::vector<uint8_t> file = randomBytes(k.size);
        file[0] = 0;
        playable(file, i);
        fx::writeFile(game() / "c0.cmp", file);
        ASSERT_EQ(c::load(0), k.loads);
        if (!k.loads) {
            EXPECT_EQ(c::header().score, 4242);
            EXPECT_EQ(c::header().slot, 6);
            EXPECT_EQ(c::roster().size(), 24u);
            continue;
        }
        EXPECT_EQ(c::header().slot, 0);
        ASSERT_EQ(c::roster().size(), k.entries);
        ASSERT_TRUE(c::save(0));
        const size_t written = 332 + 24 * k.entries;
        file.resize(written);
        EXPECT_EQ(fx::readAll(game() / "c0.cmp"), file);
    }
}

// Random files of 1, 17 and 40 entries come back byte for byte, in the
// Game folder and in a save directory, in a player's slot and in the
// autosave (loaded and saved by the autosave pair).
TEST_F(SaveSlots, FilesComeBackByteForByte) {
    std::vector<std::string> inGame;
    for (bool inSaveDir : {false, true}) {
        const fs::path dir = inSaveDir ? saves() : game();
        if (inSaveDir) {
            inGame = fileNames(game());
            useSaveDir();
        }
        for (size_t n : {1, 17, 40}) {
            SCOPED_TRACE(testing::Message() << (inSaveDir ? "save dir" : "Game folder") << ", " << n << " entries");
            const int slot = int(n % 8);
            const std::string name = fx::slotFile(slot);
            std::vector<uint8_t> file = randomBytes(332 + 24 * n);
            file[0] = uint8_t(slot);
            playable(file, n);
            fx::writeFile(dir / name, file);
            ASSERT_TRUE(c::load(slot));
            ASSERT_TRUE(c::save(slot));
            EXPECT_EQ(fx::readAll(dir / name), file);

            std::vector<uint8_t> autosave = randomBytes(332 + 24 * n);
            autosave[0] = 8;
            playable(autosave, n + 1);
            fx::writeFile(dir / "c8.cmp", autosave);
            c::header().slot = 3;
            ASSERT_TRUE(c::loadAutosave());
            EXPECT_EQ(c::header().slot, 3);
            ASSERT_TRUE(c::saveAutosave());
            EXPECT_EQ(c::header().slot, 3);
            EXPECT_EQ(fx::readAll(dir / "c8.cmp"), autosave);
        }
        if (inSaveDir) {
            EXPECT_EQ(fileNames(game()), inGame);
        }
    }
}

// The soldier files of `ids` left out of the archive.
void withoutSoldierFiles(std::initializer_list<int> ids) {
    fx::KrlibWriter lib = soldierArchive();
    for (int id : ids) lib.remove(fx::soldierFileName(id));
    useArchive(lib);
}

TEST_F(SaveSlots, LoadingFillsTheStateAndTheSoldierRecords) {
    fx::CampaignFixture f = fx::campaignFixture(6, 18, 0);  // saved as slot 6, stands as c2.cmp
    f.entries[1].soldierId = 20;                            // no soldier file for it
    withoutSoldierFiles({20});
    f.entries[4].rank = 11;
    fx::writeFile(game() / "c2.cmp", fx::campaignFile(f));
    markState();
    ASSERT_TRUE(c::load(2));
    EXPECT_EQ(c::header().slot, 2);
    EXPECT_EQ(c::header().score, f.score);
    EXPECT_EQ(c::header().leaderId, 3);
    ASSERT_EQ(c::roster().size(), 18u);
    EXPECT_EQ(c::roster()[1]->soldierId, 20);
    EXPECT_EQ(c::roster()[1]->record, nullptr);
    const mt::game::RosterEntry& e = *c::roster()[4];
    ASSERT_NE(e.record, nullptr);
    EXPECT_EQ(e.record->rank, 11);  // the save's rank, not the soldier file's
    EXPECT_EQ(e.skills, f.entries[4].skills);
    EXPECT_EQ(c::rosterFind(3), c::roster()[3]);
}

// A damaged save is told, one line each, and the campaign stays as it was,
// never loaded in part: a file cut inside a soldier record (which would drop
// the soldiers after the cut, the leader among them), a link whose target
// is gone (which the Game folder's older copy must not stand in for). A
// soldier whose soldier file is not there still loads, with a warning
// naming him and the file, once a run.
TEST_F(SaveSlots, DamagedSavesAreToldAndTheCampaignStays) {
    const fx::CampaignFixture c0 = fx::campaignFixture(0, 18);  // leader 3
    const std::vector<uint8_t> whole = fx::campaignFile(c0);
    const auto cutTo = [&](size_t n) {
        return [&whole, n](const fs::path& dir) {
            fx::writeFile(dir / "c0.cmp", std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(n)));
        };
    };
    const auto grown = [&](size_t n) {
        return [&whole, n](const fs::path& dir) {
            std::vector<uint8_t> file = whole;
            file.resize(whole.size() + n, 0x5A);
            fx::writeFile(dir / "c0.cmp", file);
        };
    };
    // 40 whole records and `more` after them.
    const auto forty = [](int more) {
        return [more](const fs::path& dir) {
            fx::writeFile(dir / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 40 + more)));
        };
    };
    const auto link = [](const char* name) {
        return [name](const fs::path& dir) { fs::create_symlink(dir / "old" / "c0.cmp", dir / name); };
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& saves)> make;
        std::string reason;  // "" loads
        std::string log;     // the path of the save folder as S
    };
    const Case cases[] = {
        {"cut inside the first record", cutTo(340), "the file is cut inside a soldier record (340 bytes)",
         "[error] could not load c0.cmp: the file is cut inside a soldier record (340 bytes)\n"},
        {"cut inside the last record", cutTo(whole.size() - 1), "the file is cut inside a soldier record (763 bytes)",
         "[error] could not load c0.cmp: the file is cut inside a soldier record (763 bytes)\n"},
        // Bytes past the 40 records a roster holds are no soldiers to drop in
        // silence: the load is refused and says by how much the file is longer.
        {"10 MB appended", grown(10 << 20), "the file is longer than its 40 soldier records by 10485232 bytes",
         "[error] could not load c0.cmp: the file is longer than its 40 soldier records by 10485232 bytes\n"},
        {"a 41st record", forty(1), "the file is longer than its 40 soldier records by 24 bytes",
         "[error] could not load c0.cmp: the file is longer than its 40 soldier records by 24 bytes\n"},
        {"a link whose target is gone", link("c0.cmp"), "the file is a link whose target is gone",
         "[error] could not load c0.cmp: the file is a link whose target is gone (S/c0.cmp)\n"},
        {"the same in another case", link("C0.CMP"), "the file is a link whose target is gone",
         "[error] could not load c0.cmp: the file is a link whose target is gone (S/C0.CMP)\n"},
    };
    fx::writeFile(game() / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 5)));  // the older copy
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        fs::create_directories(saves());
        useSaveDir();
        k.make(saves());
        markState();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::load(0));
        std::string log = k.log;
        if (const size_t at = log.find("(S"); at != std::string::npos) log.replace(at + 1, 1, saves().string());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), log);
        EXPECT_EQ(c::lastLoadFailure().file, "c0.cmp");
        EXPECT_EQ(c::lastLoadFailure().reason, k.reason);
        EXPECT_EQ(c::header().score, 4242);
        EXPECT_EQ(c::header().slot, 6);
        EXPECT_EQ(c::roster().size(), 24u);
    }

    fs::remove_all(saves());
    fs::create_directories(saves());
    fx::CampaignFixture missing = c0;
    missing.entries[1].soldierId = 20;  // no soldier file for either
    missing.entries[2].soldierId = 21;
    withoutSoldierFiles({20, 21});
    fx::writeFile(saves() / "c0.cmp", fx::campaignFile(missing));
    for (int pass = 0; pass < 2; ++pass) {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(c::load(0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  pass == 1 ? ""
                            : "[warn] c0.cmp: soldier 20 has no soldier file (" + fx::soldierFileName(20) +
                                  " not found); he stays without one\n[warn] c0.cmp: soldier 21 has no soldier file (" +
                                  fx::soldierFileName(21) + " not found); he stays without one\n");
        ASSERT_EQ(c::roster().size(), 18u);
        EXPECT_EQ(c::roster()[1]->record, nullptr);
        EXPECT_NE(c::roster()[3]->record, nullptr);
    }
}

// The game has campaigns 0..3 of missions 0..19, and mission 255 once a
// campaign is over: a file naming any other is damaged. Its load fails with
// the file's name and what is wrong and leaves the state as it was (the
// autosave's keeps the header's slot); the edges of the range load and come
// back byte for byte.
TEST_F(SaveSlots, ACampaignOrMissionTheGameDoesNotHaveIsDamage) {
    struct Case {
        int slot;
        uint8_t campaign, mission;
        const char* error;  // nullptr: it loads
    };
    const Case cases[] = {
        {0, 0xFF, 7, "could not load c0.cmp: the file is damaged (campaign 255 is not 0..3)"},
        {1, 4, 0, "could not load c1.cmp: the file is damaged (campaign 4 is not 0..3)"},
        {2, 1, 0xFE, "could not load c2.cmp: the file is damaged (mission 254 is not 0..19 or 255)"},
        {8, 2, 20, "could not load c8.cmp: the file is damaged (mission 20 is not 0..19 or 255)"},
        {3, 3, 19, nullptr},
        {4, 0, 255, nullptr},
        {5, 3, 255, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slot);
        fx::CampaignFixture f = fx::campaignFixture(uint8_t(k.slot), 5);
        f.campaign = k.campaign;
        f.mission = k.mission;
        const std::vector<uint8_t> file = fx::campaignFile(f);
        const fs::path path = game() / fx::slotFile(k.slot);
        fx::writeFile(path, file);
        markState();
        testing::internal::CaptureStderr();
        const bool loaded = k.slot == 8 ? c::loadAutosave() : c::load(k.slot);
        const std::string err = testing::internal::GetCapturedStderr();
        if (k.error) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(err, "[error] " + std::string(k.error) + "\n");
            EXPECT_EQ(c::header().score, 4242);
            EXPECT_EQ(c::header().slot, 6);
            EXPECT_EQ(c::roster().size(), 24u);
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(err, "");
        EXPECT_EQ(c::header().campaign, k.campaign);
        EXPECT_EQ(c::header().mission, k.mission);
        ASSERT_TRUE(c::save(k.slot));
        EXPECT_EQ(fx::readAll(path), file);
    }
}

// Every field the game takes as an index or a count holds what the game has,
// or the file is damaged, refused as a campaign it does not have is, the
// field and its value in the log: a leader no soldier of the game or not
// among the file's (every mission would go unrecorded, and the default team
// come from the other pool), no soldiers at all, a preferred weapon past
// the table (the marching order would stop the game), a soldier id past the
// game's or given twice (the first would take the second's missions), and a
// rank past the rank names (another table's text, never promoted). The
// state and the file stay as they were; the edges of each range load and
// come back byte for byte.
TEST_F(SaveSlots, AFieldTheGameDoesNotHaveIsDamage) {
    using Edit = std::function<void(fx::CampaignFixture&)>;
    struct Case {
        const char* name;
        Edit edit;
        const char* damage;  // nullptr: it loads
    };
    const Case cases[] = {
        {"leader 99", [](fx::CampaignFixture& f) { f.leaderId = 99; }, "leader 99 is not 0..47"},
        {"leader -1", [](fx::CampaignFixture& f) { f.leaderId = -1; }, "leader -1 is not 0..47"},
        // The roster is searched by the low byte: soldier 3.
        {"leader 259", [](fx::CampaignFixture& f) { f.leaderId = 259; }, "leader 259 is not 0..47"},
        {"a leader not among the soldiers", [](fx::CampaignFixture& f) { f.leaderId = 20; },
         "leader 20 is not among its soldiers"},
        {"no soldiers", [](fx::CampaignFixture& f) { f.entries.clear(); }, "it holds no soldiers"},
        {"first preferred weapon 200", [](fx::CampaignFixture& f) { f.preferredWeapons[0] = 200; },
         "first preferred weapon 200 is not 0..33 or 255"},
        {"second preferred weapon 34", [](fx::CampaignFixture& f) { f.preferredWeapons[1] = 34; },
         "second preferred weapon 34 is not 0..33 or 255"},
        {"soldier 48", [](fx::CampaignFixture& f) { f.entries[4].soldierId = 48; },
         "soldier 48 (record 5) is not 0..47"},
        {"a soldier twice", [](fx::CampaignFixture& f) { f.entries[9].soldierId = 2; },
         "soldier 2 has two records (3 and 10)"},
        {"a soldier's rank 12", [](fx::CampaignFixture& f) { f.entries[4].rank = 12; },
         "rank 12 of soldier 4 is not 0..11"},
        {"a log record's rank 200", [](fx::CampaignFixture& f) { f.log[23].rank = 200; },
         "rank 200 of mission log record 24 is not 0..11"},
        {"the edges",
         [](fx::CampaignFixture& f) {
             f.entries[17].soldierId = 47;
             f.leaderId = 47;
             f.preferredWeapons = {33, 255};
             f.entries[4].rank = 11;
             f.entries[5].rank = 0;
             f.log[0].rank = 11;
             f.log[1].rank = 0;
         },
         nullptr},
        {"one soldier, the leader",
         [](fx::CampaignFixture& f) {
             f.entries.resize(1);
             f.leaderId = 0;
             f.preferredWeapons = {0, 0};
         },
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::CampaignFixture f = fx::campaignFixture(2, 18);
        k.edit(f);
        const std::vector<uint8_t> file = fx::campaignFile(f);
        fx::writeFile(game() / "c2.cmp", file);
        markState();
        testing::internal::CaptureStderr();
        const bool loaded = c::load(2);
        const std::string err = testing::internal::GetCapturedStderr();
        if (k.damage) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(err, "[error] could not load c2.cmp: the file is damaged (" + std::string(k.damage) + ")\n");
            EXPECT_EQ(c::lastLoadFailure().reason, "the file is damaged");
            EXPECT_EQ(c::header().score, 4242);
            EXPECT_EQ(c::header().slot, 6);
            EXPECT_EQ(c::roster().size(), 24u);
            EXPECT_EQ(fx::readAll(game() / "c2.cmp"), file);
            continue;
        }
        ASSERT_TRUE(loaded) << err;
        EXPECT_EQ(err, "");
        ASSERT_TRUE(c::save(2));
        EXPECT_EQ(fx::readAll(game() / "c2.cmp"), file);
    }
}

TEST_F(SaveSlots, SlotNumbersOutsideTheRange) {
    c::rosterNew(0);
    for (int slot : {-1, 9, 255}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(c::load(slot));
        EXPECT_FALSE(c::save(slot));
        EXPECT_FALSE(c::deleteSlot(slot));
        EXPECT_FALSE(c::slotUsed(slot));
        EXPECT_EQ(c::slotName(slot), "");
        EXPECT_EQ(c::slotFileName(slot), "");
    }
    EXPECT_EQ(fileNames(game()), std::vector<std::string>{});
    EXPECT_EQ(c::slotFileName(0), "c0.cmp");
    EXPECT_EQ(c::slotFileName(8), "c8.cmp");
}

TEST_F(SaveSlots, SavingMarksTheSlotUsedAndLeavesTheConfigurationFileToItsCaller) {
    c::rosterNew(0);
    ASSERT_TRUE(c::save(4));
    EXPECT_TRUE(c::slotUsed(4));
    EXPECT_EQ(c::header().slot, 4);
    EXPECT_FALSE(fs::exists(game() / "s.cnf"));
    ASSERT_TRUE(c::save(8));
    EXPECT_EQ(mt::game::slotConfig().used, (std::array<uint8_t, 8>{0, 0, 0, 0, 1, 0, 0, 0}));

    ASSERT_TRUE(c::setLastSlot(4));
    EXPECT_EQ(c::lastSlot(), 4);
    const auto cnf = fx::readAll(game() / "s.cnf");
    ASSERT_EQ(cnf.size(), 232u);
    EXPECT_EQ(cnf[3], 4);
    EXPECT_EQ(cnf[4 + 4], 1);
}

TEST_F(SaveSlots, DeletingTheLastSlotFallsBackToTheHighestUsed) {
    fx::writeFile(game() / "c2.cmp", fx::campaignFile(fx::campaignFixture(2, 1)));
    auto& cfg = mt::game::slotConfig();
    cfg.used = {1, 0, 1, 0, 0, 1, 0, 0};
    cfg.lastSlot = 2;
    ASSERT_TRUE(c::deleteSlot(2));
    EXPECT_EQ(c::lastSlot(), 5);
    EXPECT_FALSE(c::slotUsed(2));
    EXPECT_TRUE(fs::exists(game() / "c2.cmp"));
    EXPECT_EQ(fx::readAll(game() / "s.cnf")[3], 5);

    ASSERT_TRUE(c::deleteSlot(0));  // not the last slot: it stays
    EXPECT_EQ(c::lastSlot(), 5);
    ASSERT_TRUE(c::deleteSlot(5));
    EXPECT_EQ(c::lastSlot(), 255);
    EXPECT_EQ(fx::readAll(game() / "s.cnf")[3], 255);
}

TEST_F(SaveSlots, SlotNamesKeepTwentyFiveCharacters) {
    c::setSlotName(1, std::string(40, 'n'));
    EXPECT_EQ(c::slotName(1), std::string(25, 'n'));
    c::setSlotName(8, "autosave");
    EXPECT_EQ(c::slotName(8), "");
    EXPECT_FALSE(fs::exists(game() / "s.cnf"));
}

// The file name comes from mt.exe: a template that is not a bare name, or
// too short to tell the slots apart, makes every load and save fail; the
// campaign a failed autosave held is still there to load in this run, while
// a player's slot has nothing to load.
TEST_F(SaveSlots, SlotFileNameTemplatesThatCannotBeUsed) {
    fx::writeFile(saves() / "x", std::vector<uint8_t>{1});
    for (const char* text : {"../x", "..\\x", "c", ""}) {
        SCOPED_TRACE(text);
        ExeParts parts;
        parts.slotFileName = text;
        install(buildExe(parts));
        c::campaignState() = c::CampaignState{};
        EXPECT_FALSE(c::load(0));
        c::rosterNew(0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::save(0));
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::save(8));
        testing::internal::GetCapturedStderr();
        c::rosterFree();
        EXPECT_FALSE(c::load(0));
        EXPECT_TRUE(c::roster().empty());
        EXPECT_TRUE(c::load(8));
        EXPECT_EQ(c::roster().size(), 24u);
        const std::string want = std::string(text).size() >= 2
                                     ? ".0" + std::string(1, text[2]) + "x: not a plain file name"
                                     : "slot 0: mt.exe gives no file name for it";
        EXPECT_EQ(err, "[error] could not save " + want + "\n");
        EXPECT_FALSE(c::slotUsed(0));
    }
    EXPECT_EQ(fileNames(game()), std::vector<std::string>{});
    EXPECT_EQ(fileNames(saves()), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace campaigntest
