// "s.cnf" and "mt1.dfr" read from a save folder and the Game folder behind
// it, as the game reads them at start, on arbitrary bytes:
//   byte 0  bit 0: a save folder is set (else saves go to the Game folder)
//          bits 1-2: where s.cnf stands (1 the save folder, 2 the Game
//          folder, 3 both); bits 3-4: where mt1.dfr stands, alike
//          bit 5: the save folder's names are upper case ("S.CNF", "C3.CMP")
//   byte 1  the slots whose campaign file stands in the save folder (bit i: slot i)
//   byte 2  the slots whose campaign file stands in the Game folder
//   byte 3  the bytes of s.cnf (up to 255; the input's end cuts it); the
//           rest is mt1.dfr.
// What a list read whole from the folder saves go to says decides; any
// other read leaves each slot with a campaign file the read can reach (the
// save folder's alone behind the Game folder's whole list) used, with the
// flags the file holds whole. Saved and read again, the list is whole and
// keeps every flag, the difficulty every value; the Game folder's copies
// stay as they were whenever a save folder is set.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/save_dir.h"
#include "fixtures/exe_builder.h"
#include "fixtures/save_files.h"
#include "fixtures/temp_dir.h"
#include "platform/files/gamefs.h"

namespace {

namespace fs = std::filesystem;
namespace g = mt::game;

void check(bool ok) {
    if (!ok) std::abort();
}

// Where a small file stands: bit 0 the save folder, bit 1 the Game folder.
constexpr unsigned kInSaves = 1, kInGame = 2;

struct Folders {
    fx::TempDir root;
    fs::path game = root.path() / "Game";
    fs::path saves = root.path() / "saves";
};

Folders& folders() {
    static Folders f = [] {
        fx::ExeBuilder exe;
        fx::putSlotFileName(exe);
        mt::exe().setImage(exe.image());
        return Folders{};
    }();
    return f;
}

void emptyFolder(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
}

std::string named(const std::string& name, bool upper) {
    std::string s = name;
    if (upper)
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void place(const Folders& f, const std::string& name, unsigned where, bool upper, const std::vector<uint8_t>& bytes) {
    if (where & kInSaves) fx::writeFile(f.saves / named(name, upper), bytes);
    if (where & kInGame) fx::writeFile(f.game / name, bytes);
}

// The file a read of `name` takes: the save folder's, else the Game folder's.
unsigned readFrom(unsigned where, bool withSaves) {
    if (withSaves && (where & kInSaves)) return kInSaves;
    return (where & kInGame) ? kInGame : 0;
}

std::vector<uint8_t> fileBytes(const std::string& name) {
    std::vector<uint8_t> out;
    g::SaveReadFault why;
    check(g::saveFileRead(name, out, why));
    return out;
}

void checkSlotList(const std::vector<uint8_t>& list, unsigned where, bool withSaves, uint8_t inSaves,
                   uint8_t inGame) {
    g::SlotConfig& cfg = g::slotConfig();
    cfg = {};
    const bool whole = g::cfgLoadSCnf(cfg);
    const unsigned from = readFrom(where, withSaves);
    std::vector<uint8_t> held = list;
    held.resize(g::ConfigFile::kSize, 0);
    const uint8_t last = held[3];
    const bool lastIsSlot = last <= g::kAutosaveSlot || last == g::kNoSlot;
    check(whole == (from != 0 && list.size() == g::ConfigFile::kSize && lastIsSlot));
    // The slots whose file a read reaches, and those it reaches in the save folder.
    const uint8_t reached = withSaves ? uint8_t(inSaves | inGame) : inGame;
    const uint8_t savesOwn = withSaves ? inSaves : 0;
    const bool decides = whole && (withSaves ? from == kInSaves : true);
    for (int i = 0; i < g::kSaveSlots; ++i) {
        const uint8_t flag = from ? held[4 + size_t(i)] : 0;
        const bool file = (reached >> i) & 1;
        bool used = flag != 0;
        if (!whole) used = used || file;
        else if (!decides) used = used || ((savesOwn >> i) & 1);
        check((cfg.used[size_t(i)] != 0) == used);
        if (flag) check(cfg.used[size_t(i)] == flag);
    }
    check(cfg.read.fault.empty() == (whole || from == 0));
    check(cfg.read.damaged == !cfg.read.fault.empty());
    check(!cfg.read.unreadable);
    check(cfg.lastSlot == (from && list.size() > 3 && lastIsSlot ? last : g::kNoSlot));
    if (from) {
        for (int i = 0; i < g::kSaveSlots; ++i) {
            const char* field = reinterpret_cast<const char*>(&held[12 + 26 * size_t(i)]);
            check(cfg.names[size_t(i)] == std::string(field, strnlen(field, 26)));
        }
    }

    // Saved, the list stands whole where saves go and keeps every flag.
    const g::SlotConfig before = cfg;
    const std::vector<uint8_t> gameList =
        (where & kInGame) ? fx::readAll(folders().game / "s.cnf") : std::vector<uint8_t>{};
    check(g::cfgSaveSCnf(cfg));
    const std::vector<uint8_t> written = fileBytes("s.cnf");
    check(written.size() == g::ConfigFile::kSize);
    if (withSaves && (where & kInGame)) check(fx::readAll(folders().game / "s.cnf") == gameList);
    cfg = {};
    check(g::cfgLoadSCnf(cfg));
    check(cfg.used == before.used && cfg.lastSlot == before.lastSlot);
    for (int i = 0; i < g::kSaveSlots; ++i)
        check(cfg.names[size_t(i)] == before.names[size_t(i)].substr(0, g::kSlotNameMax));
    // Whole, the list as written decides: nothing is added to it.
    std::vector<uint8_t> again;
    g::serializeConfig(g::configImage(cfg), again);
    check(again == written);
}

void checkDifficulty(const std::vector<uint8_t>& file, unsigned where, bool withSaves) {
    g::difficulty() = {};
    const bool whole = g::cfgLoadDifficulty();
    const unsigned from = readFrom(where, withSaves);
    check(whole == (from != 0 && file.size() == g::kDifficultyFileSize));
    g::DifficultyOptions want;
    if (from)
        for (size_t i = 0; i < want.values.size() && 2 * i + 1 < file.size(); ++i)
            want.values[i] = int16_t(file[2 * i] | file[2 * i + 1] << 8);
    check(g::difficulty() == want);
    const g::SmallFileRead& read = g::difficultyRead();
    check(read.fault.empty() == (whole || from == 0));
    check(read.damaged == !read.fault.empty() && !read.unreadable);

    const std::vector<uint8_t> gameFile =
        (where & kInGame) ? fx::readAll(folders().game / "mt1.dfr") : std::vector<uint8_t>{};
    check(g::cfgSaveDifficulty());
    std::vector<uint8_t> bytes;
    g::serializeDifficulty(want, bytes);
    check(fileBytes("mt1.dfr") == bytes);
    if (withSaves && (where & kInGame)) check(fx::readAll(folders().game / "mt1.dfr") == gameFile);
    g::difficulty() = {};
    check(g::cfgLoadDifficulty() && g::difficulty() == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const Folders& f = folders();
    const uint8_t how = data[0];
    const bool withSaves = how & 1;
    const unsigned listAt = (how >> 1) & 3, difficultyAt = (how >> 3) & 3;
    const bool upper = (how >> 5) & 1;
    const uint8_t inSaves = data[1], inGame = data[2];
    const size_t listSize = std::min<size_t>(data[3], size - 4);
    const std::vector<uint8_t> list(data + 4, data + 4 + listSize);
    const std::vector<uint8_t> difficulty(data + 4 + listSize, data + size);

    emptyFolder(f.game);
    emptyFolder(f.saves);
    mt::gameFS().setRoot(f.game.string());
    g::setSaveDir(withSaves ? f.saves.string() : "");
    place(f, "s.cnf", listAt, upper, list);
    place(f, "mt1.dfr", difficultyAt, upper, difficulty);
    for (int i = 0; i < g::kSaveSlots; ++i)
        place(f, fx::slotFile(i), ((inSaves >> i) & 1 ? kInSaves : 0) | ((inGame >> i) & 1 ? kInGame : 0), upper,
              {1});

    checkSlotList(list, listAt, withSaves, inSaves, inGame);
    checkDifficulty(difficulty, difficultyAt, withSaves);
    return 0;
}
