// The recruit screen: the candidate, year, weapon and name the keys choose,
// and the new roster stored in the autosave slot whichever way the screen
// is left.
#include <gtest/gtest.h>

#include <string>

#include "audio/pcm_sound.h"
#include "campaign/loadout.h"
#include "campaign_screens_rig.h"
#include "fixtures/run_program.h"
#include "fixtures/voice_clips.h"
#include "front/screens.h"

namespace campaignscreentest {
namespace {

using RecruitScreen = CampaignScreensTest;

int recordWeapon(int id) { return int8_t(fx::seRecord(id).weapons[0]); }
int nextWeapon(int id, int campaign) { return c::loadoutNextWeapon(id, campaign, true, c::kSlotMain); }
int firstWeapon() { return int8_t(c::header().preferredWeapons[0]); }

std::string headerName() { return std::string(g::campaignName(c::header())); }

// What the screen left: the roster around the leader, stored in slot 8 and
// read back from it.
void expectRosterStored(const fs::path& autosave, int leader) {
    const int pool = leader < 24 ? 0 : 24;
    ASSERT_EQ(c::roster().size(), 24u);
    EXPECT_EQ(c::roster().front()->soldierId, pool);
    EXPECT_EQ(c::roster().back()->flags, g::kRosterRecruit);
    g::CampaignHeader h;
    std::vector<g::RosterEntry> entries;
    ASSERT_TRUE(fs::is_regular_file(autosave));
    const std::vector<uint8_t> bytes = fx::readAll(autosave);
    ASSERT_TRUE(g::parseCampaign(bytes.data(), bytes.size(), h, entries));
    EXPECT_EQ(h, c::header());
    EXPECT_EQ(h.leaderId, leader);
    ASSERT_EQ(entries.size(), 24u);
}

TEST_F(RecruitScreen, KeysChooseYearCandidateWeaponAndName) {
    struct Case {
        const char* keys;
        int answer;
        int campaign;
        int leader;
        int weapon;
        const char* name;
    };
    const Case cases[] = {
        // "n" on the fourth candidate and "p" on the first change nothing.
        {"n,n,n,n,s,Enter", 2, 0, fx::candidateSoldier(3), recordWeapon(fx::candidateSoldier(3)), ""},
        {"p,s,Enter", 2, 0, fx::candidateSoldier(0), recordWeapon(fx::candidateSoldier(0)), ""},
        // Four years on: the first year again, its first candidate.
        {"n,1,1,1,1,s,Enter", 2, 0, fx::candidateSoldier(0), recordWeapon(fx::candidateSoldier(0)), ""},
        {"1,n,w,s,A,b,Enter", 2, 1, fx::candidateSoldier(5), nextWeapon(recordWeapon(fx::candidateSoldier(5)), 1),
         "Ab"},
        // Esc in the name prompt stays on the screen.
        {"n,s,Esc,n,s,x,y,z,Enter", 2, 0, fx::candidateSoldier(2), recordWeapon(fx::candidateSoldier(2)), "xyz"},
        // Esc and Alt-X store the candidate shown all the same.
        {"n,Esc", 1, 0, fx::candidateSoldier(1), recordWeapon(fx::candidateSoldier(1)), ""},
        {"1,AltX", 0, 1, fx::candidateSoldier(4), recordWeapon(fx::candidateSoldier(4)), ""},
        // 1969's first candidate has no soldier file: the weapon of the one before stays.
        {"1,1,1,s,Enter", 2, 3, 30, recordWeapon(fx::candidateSoldier(8)), ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        c::header() = {};
        c::header().name = {'o', 'l', 'd'};
        f::recruitSlot() = 0;
        emptySaves();
        EXPECT_EQ(run(f::recruitScreen, k.keys), k.answer);
        EXPECT_EQ(c::header().campaign, k.campaign);
        EXPECT_EQ(c::header().leaderId, k.leader);
        EXPECT_EQ(firstWeapon(), k.weapon);
        EXPECT_EQ(headerName(), k.name);
        expectRosterStored(saves() / "c8.cmp", k.leader);
        if (k.campaign != 0) {
            EXPECT_EQ(g::g().missionIndex, uint32_t(20 * k.campaign));
        }
    }
}

TEST_F(RecruitScreen, TheCandidateNumberStartsFromTheKeptChoice) {
    f::recruitSlot() = 6;  // choice 2 of another year
    EXPECT_EQ(run(f::recruitScreen, "s,Enter"), 2);
    EXPECT_EQ(c::header().leaderId, fx::candidateSoldier(2));
    EXPECT_EQ(f::recruitSlot(), 2u);
}

TEST_F(RecruitScreen, StepsBackFromTheLowestWeaponToNoneAndOnlyForward) {
    // "e" steps back only from a weapon above 0; below the lowest there is none.
    const int lowest = nextWeapon(-1, 0);
    const int second = nextWeapon(lowest, 0);
    const int belowSecond = c::loadoutNextWeapon(second, 0, false, c::kSlotMain);
    ASSERT_GT(second, 0);
    struct Case {
        int recordWeapon;
        const char* keys;
        int weapon;
    };
    const Case cases[] = {
        {0, "e,s,Enter", 0},
        {-1, "e,s,Enter", -1},
        {-1, "e,w,s,Enter", lowest},
        {second, "e,s,Enter", belowSecond},
        {second, "e,e,e,s,Enter", belowSecond > 0 ? -1 : belowSecond},
        {second, "e,e,e,w,s,Enter", belowSecond > 0 ? lowest : nextWeapon(belowSecond, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        installSoldiers([&](int id, fx::SeFixture& s) {
            if (id == fx::candidateSoldier(0)) s.weapons[0] = uint8_t(k.recordWeapon);
        });
        c::header() = {};
        f::recruitSlot() = 0;
        EXPECT_EQ(run(f::recruitScreen, k.keys), 2);
        EXPECT_EQ(firstWeapon(), k.weapon);
    }
}

TEST_F(RecruitScreen, YearAndPanelButtonsShowTheirLabels) {
    const auto buttons = fx::recruitButtons();
    const std::string bioLabel = fx::campaignScreenText(16463);
    const std::string ratingLabel = fx::campaignScreenText(16456);
    struct Case {
        const char* keys;  // the label is measured once "s" opens the name prompt
        size_t sAt;
        const char* year;
        std::string panelLabel;
    };
    const Case cases[] = {
        {"s,Esc,Esc", 0, "1966", ratingLabel},
        {"r,s,Esc,Esc", 1, "1966", bioLabel},
        {"r,b,s,Esc,Esc", 2, "1966", ratingLabel},
        {"w,1,s,Esc,Esc", 2, "1967", ratingLabel},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        c::header() = {};
        int year = -1, panel = -1;
        run(f::recruitScreen, k.keys, [&](size_t taken) {
            if (taken != k.sAt + 1 || year >= 0) return;
            year = labelRun(buttons[2], k.year);
            panel = labelRun(buttons[4], k.panelLabel);
        });
        EXPECT_EQ(year, fx::blockTextWidth(1, k.year));
        EXPECT_EQ(panel, fx::blockTextWidth(1, k.panelLabel));
    }
}

// The roster goes through slot 8: a write that fails must not let the older
// file there come back as the new campaign.
TEST_F(RecruitScreen, AFailedAutosaveStillGivesTheNewRoster) {
    fx::writeFile(game() / "c8.cmp", fx::campaignFile(fx::campaignFixture(8, 5, 30)));
    fs::remove_all(saves());
    fx::writeFile(saves(), std::vector<uint8_t>{1});  // the save directory is a file
    g::setSaveDir((saves() / "inner").string());
    c::header() = {};
    f::recruitSlot() = 0;
    NoticeWatch watch;
    watch.texts = {"Could not save c8.cmp: the save folder is missing"};
    testing::internal::CaptureStderr();
    // The last Enter closes the notice of the failed save.
    EXPECT_EQ(run(f::recruitScreen, "n,s,N,e,w,Enter,Enter", [&](size_t) { watch.look(); }), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[error] could not save ", 0), 0u) << err;
    EXPECT_EQ(watch.seen(), watch.texts);
    EXPECT_EQ(c::header().leaderId, fx::candidateSoldier(1));
    EXPECT_EQ(headerName(), "New");
    ASSERT_EQ(c::roster().size(), 24u);
    EXPECT_EQ(c::roster().front()->soldierId, 0);
}

// A soldier file giving a rank past the rank names forms a campaign no load
// takes: told, and the screen answers back (to the menu) with no campaign,
// so that the flow does not play the empty roster a failed read-back
// leaves. The autosave it would have replaced keeps its bytes.
TEST_F(RecruitScreen, ANewCampaignThatNoLoadWouldTakeIsNeverWritten) {
    installSoldiers([](int id, fx::SeFixture& s) {
        if (id == 5) s.rank = 12;
    });
    c::header() = {};
    f::recruitSlot() = 0;
    emptySaves();
    const std::vector<uint8_t> autosave = fx::campaignFile(fx::campaignFixture(8, 18));
    fx::writeFile(saves() / "c8.cmp", autosave);
    NoticeWatch watch;
    watch.texts = {"The new campaign is damaged: rank 12 of soldier 5 is not 0..11"};
    testing::internal::CaptureStderr();
    // The last Enter closes the notice.
    EXPECT_EQ(run(f::recruitScreen, "p,s,Enter,Enter", [&](size_t) { watch.look(); }), 1);
    EXPECT_EQ(fx::withoutMissingSoldierLines(testing::internal::GetCapturedStderr()),
              "[error] recruit: no new campaign is written: it would be damaged (rank 12 of soldier 5 is not "
              "0..11)\n");
    EXPECT_EQ(watch.seen(), watch.texts);
    EXPECT_TRUE(c::roster().empty());
    EXPECT_EQ(fx::readAll(saves() / "c8.cmp"), autosave);
}

// A new campaign takes its leader's pool of 24 soldiers. With one of their
// files damaged it does not start: "s" tells the first file, counting the
// rest, and stays; no road off the screen writes the campaign. Another
// year's pool, whole, starts.
TEST_F(RecruitScreen, ADamagedSoldierFileOfThePoolKeepsTheNewCampaignFromStarting) {
    installArchive([](fx::KrlibWriter& lib) {
        fx::addCampaignScreenFiles(lib);
        for (int id = 0; id < 48; ++id) {
            const auto& missing = fx::kSoldiersWithoutFile;
            if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
            const std::vector<uint8_t> bytes = fx::seFile(fx::seRecord(id));
            if (id == 0 || id == 7 || id == 19)
                lib.addStored(fx::soldierFileName(id), 9, bytes);
            else
                lib.add(fx::soldierFileName(id), bytes);
        }
    });
    const std::string notice = "MORV01.SE in FRONT.LIB is damaged: unknown method 9 (and 2 more)";
    const struct {
        const char* keys;
        int answer;
        bool told;
        bool written;
    } cases[] = {
        // The Enter closes the notice; the screen goes on until Esc.
        {"s,x,Enter,Esc", 1, true, false},
        {"n,s,x,Enter,AltX", 0, true, false},
        {"Esc", 1, false, false},
        {"1,s,N,Enter", 2, false, true},  // 1967's candidates are of the other pool
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.keys);
        c::header() = {};
        f::recruitSlot() = 0;
        emptySaves();
        NoticeWatch watch;
        watch.texts = {notice};
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(f::recruitScreen, k.keys, [&](size_t) { watch.look(); }), k.answer);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.seen(), k.told ? std::vector<std::string>{notice} : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(saves() / "c8.cmp"), k.written);
        if (k.written) {
            expectRosterStored(saves() / "c8.cmp", fx::candidateSoldier(4));
            continue;
        }
        EXPECT_TRUE(c::roster().empty());
        for (const char* file : {"MORV01.SE", "MORV08.SE", "MORV20.SE"}) {
            const bool refused = err.find(std::string("[error] recruit: ") + file +
                                          " in FRONT.LIB is damaged: unknown method 9; no new campaign starts until "
                                          "it is mended\n") != std::string::npos;
            EXPECT_EQ(refused, k.told) << err;
            EXPECT_NE(err.find(std::string("[warn] recruit: no new campaign is written: ") + file +
                               " in FRONT.LIB is damaged: unknown method 9\n"),
                      std::string::npos)
                << err;
        }
    }
}

}  // namespace
}  // namespace campaignscreentest

namespace campaignscreentest {
namespace {

// Each year has its clips: "1" stops the year's clip and loads the next.
TEST_F(RecruitScreen, TheYearChangesItsVoiceClip) {
    installArchive([](fx::KrlibWriter& lib) {
        fx::addCampaignScreenFiles(lib);
        fx::addVoiceClip(lib, 0, 'a', 0x40, 300);
        fx::addVoiceClip(lib, 1, 'a', 0x50, 600);
    });
    size_t firstYear = 0, secondYear = 0;
    EXPECT_EQ(run(f::recruitScreen, "x,1,x,Esc",
                  [&](size_t taken) {
                      const auto& a = f::voice::state().a;
                      if (taken == 1 && !firstYear && a) firstYear = a->samples.size();
                      if (taken == 3 && !secondYear && a) secondYear = a->samples.size();
                  }),
              1);
    EXPECT_GT(firstYear, 0u);
    EXPECT_GT(secondYear, firstYear);
    EXPECT_FALSE(f::voice::state().a);  // freed when the screen ends
}

}  // namespace
}  // namespace campaignscreentest
