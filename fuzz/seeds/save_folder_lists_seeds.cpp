// Seeds of fuzz_save_folder_lists: the Game folder's whole slot list with
// the player's campaigns in the save folder, the save folder's own list,
// both folders' under upper-case names, no save folder, lists and
// difficulty files cut short, empty, too long or naming no slot, and ones
// that cannot be read (a folder, a link whose target is gone) in either folder.
#include <gtest/gtest.h>

#include "fixtures/save_files.h"
#include "seeds/seed_dirs.h"

namespace {

// Where a file stands, as the entry point reads byte 0.
enum Where : uint8_t { kNowhere = 0, kSaves = 1, kGame = 2, kBoth = 3 };
// What stands in place of the files the read takes, as bits 6 and 7 of byte 0 say.
enum Unreadable : uint8_t { kReadable = 0, kFolder = 0x40, kDeadLink = 0xC0 };

std::vector<uint8_t> saveFolderInput(bool withSaves, Where list, Where difficulty, bool upper, uint8_t inSaves,
                                     uint8_t inGame, const std::vector<uint8_t>& listBytes,
                                     const std::vector<uint8_t>& difficultyBytes, Unreadable unreadable = kReadable) {
    std::vector<uint8_t> in = {
        uint8_t((withSaves ? 1 : 0) | list << 1 | difficulty << 3 | (upper ? 32 : 0) | unreadable), inSaves, inGame,
        uint8_t(listBytes.size())};
    in.insert(in.end(), listBytes.begin(), listBytes.end());
    in.insert(in.end(), difficultyBytes.begin(), difficultyBytes.end());
    return in;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

fx::Seeds saveFolderSeeds() {
    // Slot 0 alone used, as a Game folder's list may stand.
    fx::SlotConfigFixture gameList = fx::slotConfigFixture();
    gameList.lastSlot = 0;
    gameList.used = {1, 0, 0, 0, 0, 0, 0, 0};
    gameList.names[2].clear();
    const std::vector<uint8_t> game = fx::slotConfigFile(gameList);
    const std::vector<uint8_t> own = fx::slotConfigFile(fx::slotConfigFixture());
    std::vector<uint8_t> longLast = own;
    longLast[3] = 0x77;
    longLast.resize(240, 0xEE);
    const std::vector<uint8_t> dfr = fx::difficultyFile({3, 1, 4, 1, 5, 9, 2, 6});
    return {
        {"game_list_player_slots", saveFolderInput(true, kGame, kGame, false, 0x0C, 0x21, game, dfr)},
        {"own_list", saveFolderInput(true, kSaves, kSaves, false, 0x0C, 0x21, own, dfr)},
        {"both_upper_case", saveFolderInput(true, kBoth, kBoth, true, 0x0C, 0x05, own, dfr)},
        {"no_save_folder", saveFolderInput(false, kGame, kGame, false, 0x02, 0x0C, game, dfr)},
        {"cut_short", saveFolderInput(true, kSaves, kGame, false, 0x0C, 0x01, cut(own, 6), cut(dfr, 10))},
        {"empty", saveFolderInput(true, kGame, kSaves, false, 0x0C, 0x01, {}, {})},
        {"longer_naming_no_slot", saveFolderInput(true, kSaves, kGame, false, 0x0C, 0x01, longLast, dfr)},
        {"nowhere", saveFolderInput(true, kNowhere, kNowhere, false, 0x0C, 0x30, {}, {})},
        {"folders_in_save_folder", saveFolderInput(true, kSaves, kSaves, false, 0x0C, 0x21, own, dfr, kFolder)},
        {"dead_links_in_save_folder_upper_case",
         saveFolderInput(true, kBoth, kBoth, true, 0x0C, 0x05, own, dfr, kDeadLink)},
        {"game_folder_dead_links", saveFolderInput(true, kGame, kGame, false, 0x0C, 0x21, game, dfr, kDeadLink)},
        {"game_folder_folders_no_save_folder",
         saveFolderInput(false, kGame, kGame, false, 0x02, 0x0C, game, dfr, kFolder)},
    };
}

TEST(SaveFolderListSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("save_folder_lists", saveFolderSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
