// The seed corpora of the save-file fuzz entry points, written by the
// fixture writers. Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed
// files must match.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/save_files.h"
#include "fixtures/seed_corpus.h"

namespace {

// Joins the source tree's fuzz/corpus folder with the entry point's name, so each entry point's
// seeds sit in a folder of their own.
std::filesystem::path corpus(const char* name) {
    return std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / name;
}

void expectCurrent(const char* name, const fx::Seeds& seeds) {
    // syncSeedCorpus hands back the names of the seeds that differ, and an empty list passes.
    const auto stale = fx::syncSeedCorpus(corpus(name), seeds);
    // The streamed message is built only when the expectation fails, so front() is read only when
    // stale holds at least one name.
    EXPECT_TRUE(stale.empty()) << name << "/" << stale.front() << " and others differ: rerun with ZV_WRITE_CORPUS=1";
}

TEST(SaveFileSeeds, CorporaMatchTheFixtures) {
    auto campaign = [](int entries, size_t trailing) {
        // Slot, count and third argument follow from the count: campaign(17, 0) gives slot 8 and
        // 24 - 8 = 16, and campaign(41, 0) gives slot 5 and 24 - 20 = 4.
        fx::CampaignFixture c = fx::campaignFixture(uint8_t(entries % 9), entries, 24 - entries / 2);
        // Trailing bytes of 0xEE go after the records; the 10 of part_of_a_record fall short of a
        // whole 24-byte record.
        c.trailing.assign(trailing, 0xEE);
        return fx::campaignFile(c);
    };
    fx::CampaignFixture fullName = fx::campaignFixture(8, 2);
    // Twenty-eight characters fill the name field, which leaves no room for a terminating NUL.
    fullName.name = std::string(28, 'N');
    auto cut = campaign(1, 0);
    // The header alone is 332 bytes, so 331 bytes is one byte short of even an empty roster.
    cut.resize(331);
    // Seventeen soldiers, 16..32, with one field changed: each a value the
    // game does not have (refused) or the last or first one it has (taken).
    auto seventeenWith = [](auto change) {
        // Every seed below starts from this same file as slot 1, so each file differs from the
        // others only in the field that its lambda changes.
        fx::CampaignFixture c = fx::campaignFixture(1, 17, 16);
        change(c);
        return fx::campaignFile(c);
    };
    fx::Seeds campaignSeeds = {
        {"empty_roster", campaign(0, 0)},
        {"one_soldier", campaign(1, 0)},
        {"seventeen", campaign(17, 0)},
        {"full_roster", campaign(40, 0)},
        {"full_roster_and_more", campaign(41, 0)},
        {"part_of_a_record", campaign(2, 10)},
        {"name_without_nul", fx::campaignFile(fullName)},
        {"one_byte_short", cut},
        {"soldier_rank_past_11", seventeenWith([](fx::CampaignFixture& c) { c.entries[2].rank = 200; })},
        {"log_rank_past_11", seventeenWith([](fx::CampaignFixture& c) { c.log[23].rank = 12; })},
        {"soldier_id_past_47", seventeenWith([](fx::CampaignFixture& c) { c.entries[16].soldierId = 48; })},
        {"soldier_twice", seventeenWith([](fx::CampaignFixture& c) { c.entries[9].soldierId = 17; })},
        {"leader_not_a_soldier", seventeenWith([](fx::CampaignFixture& c) { c.leaderId = 40; })},
        // Its low byte, 16, is a soldier of the file.
        {"leader_past_47", seventeenWith([](fx::CampaignFixture& c) { c.leaderId = 256 + 16; })},
        {"leader_negative", seventeenWith([](fx::CampaignFixture& c) { c.leaderId = -1; })},
        {"weapon_past_33", seventeenWith([](fx::CampaignFixture& c) { c.preferredWeapons[1] = 34; })},
        {"campaign_past_3", seventeenWith([](fx::CampaignFixture& c) { c.campaign = 4; })},
        {"mission_past_19", seventeenWith([](fx::CampaignFixture& c) { c.mission = 20; })},
        {"last_values", seventeenWith([](fx::CampaignFixture& c) {
             c.campaign = 3;
             c.mission = 255;  // the campaign is over
             c.entries[16].soldierId = 47;
             c.leaderId = 47;
             c.entries[16].rank = 11;
             c.entries[5].rank = 1;
             c.log[0].rank = 11;
             c.preferredWeapons = {33, 255};
         })},
        {"first_values", seventeenWith([](fx::CampaignFixture& c) {
             c.campaign = 0;
             c.mission = 0;
             c.entries[0].soldierId = 0;
             c.leaderId = 0;
             c.entries[0].rank = 0;
             c.log[0].rank = 0;
             c.preferredWeapons = {0, 0};
         })},
    };
    // Every seed in campaignSeeds is compared against the committed campaign_file folder by one
    // call.
    expectCurrent("campaign_file", campaignSeeds);

    fx::SlotConfigFixture longNames = fx::slotConfigFixture();
    // Twenty-six characters per name leave every name without its NUL.
    for (std::string& n : longNames.names) n = std::string(26, 'Z');
    auto shortCnf = fx::slotConfigFile(fx::slotConfigFixture());
    // Dropping the last byte of a valid two-slot file makes it one byte short.
    shortCnf.pop_back();
    auto longCnf = fx::slotConfigFile(fx::slotConfigFixture());
    // Padding with 0x77 up to 300 bytes gives a file that is longer than the writer's output.
    longCnf.resize(300, 0x77);
    expectCurrent("slot_config", {{"two_slots", fx::slotConfigFile(fx::slotConfigFixture())},
                                  {"names_without_nul", fx::slotConfigFile(longNames)},
                                  {"one_byte_short", shortCnf},
                                  {"longer", longCnf}});

    auto longDfr = fx::difficultyFile({1, 2, 3, 4, 5, 6, 7, 8});
    // One byte past the eight values makes the file longer than the writer makes it.
    longDfr.push_back(9);
    // The same eight values are set for the game's defaults and for the extremes seed, and a
    // fifteen-byte run of ones stands for a file one byte short.
    expectCurrent("difficulty", {{"defaults", fx::difficultyFile({1, 2, 2, 2, 1, 1, 1, 1})},
                                 {"extremes", fx::difficultyFile({-32768, 32767, 0, -1, 255, 256, 1, 2})},
                                 {"longer", longDfr},
                                 {"one_byte_short", std::vector<uint8_t>(15, 1)}});
}

}  // namespace
