// The seed corpora of the save-file fuzz entry points, written by the
// fixture writers. Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed
// files must match.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/save_files.h"
#include "fixtures/seed_corpus.h"

namespace {

std::filesystem::path corpus(const char* name) {
    return std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / name;
}

void expectCurrent(const char* name, const fx::Seeds& seeds) {
    const auto stale = fx::syncSeedCorpus(corpus(name), seeds);
    EXPECT_TRUE(stale.empty()) << name << "/" << stale.front() << " and others differ: rerun with ZV_WRITE_CORPUS=1";
}

TEST(SaveFileSeeds, CorporaMatchTheFixtures) {
    auto campaign = [](int entries, size_t trailing) {
        fx::CampaignFixture c = fx::campaignFixture(uint8_t(entries % 9), entries, 24 - entries / 2);
        c.trailing.assign(trailing, 0xEE);
        return fx::campaignFile(c);
    };
    fx::CampaignFixture fullName = fx::campaignFixture(8, 2);
    fullName.name = std::string(28, 'N');
    auto cut = campaign(1, 0);
    cut.resize(331);
    expectCurrent("campaign_file", {{"empty_roster", campaign(0, 0)},
                                    {"one_soldier", campaign(1, 0)},
                                    {"seventeen", campaign(17, 0)},
                                    {"full_roster", campaign(40, 0)},
                                    {"full_roster_and_more", campaign(41, 0)},
                                    {"part_of_a_record", campaign(2, 10)},
                                    {"name_without_nul", fx::campaignFile(fullName)},
                                    {"one_byte_short", cut}});

    fx::SlotConfigFixture longNames = fx::slotConfigFixture();
    for (std::string& n : longNames.names) n = std::string(26, 'Z');
    auto shortCnf = fx::slotConfigFile(fx::slotConfigFixture());
    shortCnf.pop_back();
    auto longCnf = fx::slotConfigFile(fx::slotConfigFixture());
    longCnf.resize(300, 0x77);
    expectCurrent("slot_config", {{"two_slots", fx::slotConfigFile(fx::slotConfigFixture())},
                                  {"names_without_nul", fx::slotConfigFile(longNames)},
                                  {"one_byte_short", shortCnf},
                                  {"longer", longCnf}});

    auto longDfr = fx::difficultyFile({1, 2, 3, 4, 5, 6, 7, 8});
    longDfr.push_back(9);
    expectCurrent("difficulty", {{"defaults", fx::difficultyFile({1, 2, 2, 2, 1, 1, 1, 1})},
                                 {"extremes", fx::difficultyFile({-32768, 32767, 0, -1, 255, 256, 1, 2})},
                                 {"longer", longDfr},
                                 {"one_byte_short", std::vector<uint8_t>(15, 1)}});
}

}  // namespace
