// "s.cnf" and "mt1.dfr" read from a save folder and the Game folder behind
// it, as the game reads them at start, on arbitrary bytes:
//   byte 0  bit 0: a save folder is set (else saves go to the Game folder)
//          bits 1-2: where s.cnf stands (1 the save folder, 2 the Game
//          folder, 3 both); bits 3-4: where mt1.dfr stands, alike
//          bit 5: the save folder's names are upper case ("S.CNF", "C3.CMP")
//          bit 6: the s.cnf and the mt1.dfr a read takes cannot be read:
//          a folder stands under the name, or with bit 7 a link whose
//          target is gone
//   byte 1  the slots whose campaign file stands in the save folder (bit i: slot i)
//   byte 2  the slots whose campaign file stands in the Game folder
//   byte 3  the bytes of s.cnf (up to 255; the input's end cuts it); the
//           rest is mt1.dfr.
// What a list read whole from the folder saves go to says decides; any
// other read leaves each slot with a campaign file the read can reach (the
// save folder's alone behind the Game folder's whole list) used, with the
// flags the file holds whole. Saved and read again, the list is whole and
// keeps every flag, the difficulty every value; the Game folder's copies
// stay as they were whenever a save folder is set. One that cannot be read
// is told as what stands there, and where saves write it, its save is
// refused and it stays as it stood: never replaced, nor written through.
#include <algorithm>
#include <cctype>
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
    // Where the dead links lead: a write through one would make its target here.
    fs::path gone = root.path() / "gone";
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

fs::path pathIn(unsigned folder, const std::string& name, bool upper) {
    return folder == kInSaves ? folders().saves / named(name, upper) : folders().game / name;
}

// What stands, when anything does, under the name of a file that cannot be read.
enum class Unreadable { kNo, kFolder, kDeadLink };

// In place of the file the read takes, when there is one.
void makeUnreadable(const std::string& name, unsigned from, bool upper, Unreadable how) {
    if (how == Unreadable::kNo || !from) return;
    const fs::path p = pathIn(from, name, upper);
    fs::remove(p);
    if (how == Unreadable::kFolder)
        fs::create_directory(p);
    else
        fs::create_symlink(folders().gone / name, p);
}

// What stands under a name, as a later look at it would see it.
struct Standing {
    fs::file_type type = fs::file_type::not_found;
    std::vector<uint8_t> bytes;   // a file's
    std::vector<std::string> in;  // a folder's names
    fs::path target;              // a link's
    fs::file_type targetType = fs::file_type::not_found;
    bool operator==(const Standing&) const = default;
};

Standing standing(const fs::path& p) {
    Standing s;
    s.type = fs::symlink_status(p).type();
    if (s.type == fs::file_type::regular) s.bytes = fx::readAll(p);
    if (s.type == fs::file_type::directory) s.in = fx::namesIn(p);
    if (s.type == fs::file_type::symlink) {
        s.target = fs::read_symlink(p);
        s.targetType = fs::status(p).type();
    }
    return s;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

// The one entry under `name`, ignoring case, in the folder saves write: a
// save rewrites the file it read there, and never adds a second beside it.
fs::path savedPath(const std::string& name, bool withSaves) {
    const fs::path dir = withSaves ? folders().saves : folders().game;
    fs::path found;
    for (const std::string& n : fx::namesIn(dir)) {
        if (!sameIgnoringCase(n, name)) continue;
        check(found.empty());
        found = dir / n;
    }
    check(!found.empty());
    return found;
}

std::vector<uint8_t> savedBytes(const std::string& name, bool withSaves) {
    const fs::path p = savedPath(name, withSaves);
    check(fs::symlink_status(p).type() == fs::file_type::regular);
    return fx::readAll(p);
}

// What the player is told of a file that cannot be read: what stands there.
std::string unreadableWords(Unreadable how) {
    return how == Unreadable::kFolder ? "the file is a folder" : "the file is a link whose target is gone";
}

// The file as the player is told of it: named with its folder.
std::string toldAs(const std::string& name, unsigned from) {
    return name + (from == kInSaves ? " in the save folder" : " in the Game folder");
}

bool toldUnread(const g::SaveFailure& failure) {
    return failure.reason.find("could not be read") != std::string::npos;
}

// With a save folder, saves write there: a file read from the Game folder
// in its place is never written over.
bool writtenWhereRead(unsigned from, bool withSaves) { return withSaves ? from == kInSaves : from == kInGame; }

void checkSlotList(const std::vector<uint8_t>& list, unsigned where, bool withSaves, uint8_t inSaves, uint8_t inGame,
                   bool upper, Unreadable how) {
    g::SlotConfig& cfg = g::slotConfig();
    cfg = {};
    const bool whole = g::cfgLoadSCnf(cfg);
    const unsigned from = readFrom(where, withSaves);
    const bool unread = how != Unreadable::kNo && from != 0;
    const bool read = from != 0 && !unread;
    std::vector<uint8_t> held = list;
    held.resize(g::ConfigFile::kSize, 0);
    const uint8_t last = held[3];
    const bool lastIsSlot = last <= g::kAutosaveSlot || last == g::kNoSlot;
    check(whole == (read && list.size() == g::ConfigFile::kSize && lastIsSlot));
    // The slots whose file a read reaches, and those it reaches in the save folder.
    const uint8_t reached = withSaves ? uint8_t(inSaves | inGame) : inGame;
    const uint8_t savesOwn = withSaves ? inSaves : 0;
    const bool decides = whole && (withSaves ? from == kInSaves : true);
    for (int i = 0; i < g::kSaveSlots; ++i) {
        const uint8_t flag = read ? held[4 + size_t(i)] : 0;
        const bool file = (reached >> i) & 1;
        bool used = flag != 0;
        if (!whole) used = used || file;
        else if (!decides) used = used || ((savesOwn >> i) & 1);
        check((cfg.used[size_t(i)] != 0) == used);
        if (flag) check(cfg.used[size_t(i)] == flag);
    }
    check(cfg.read.fault.empty() == (whole || from == 0));
    if (!cfg.read.fault.empty()) check(cfg.read.file == toldAs("s.cnf", from));
    if (unread) check(cfg.read.fault == unreadableWords(how));
    check(cfg.read.damaged == (read && !cfg.read.fault.empty()));
    check(cfg.read.unreadable == (unread && writtenWhereRead(from, withSaves)));
    check(cfg.lastSlot == (read && list.size() > 3 && lastIsSlot ? last : g::kNoSlot));
    if (read) {
        for (int i = 0; i < g::kSaveSlots; ++i) {
            const char* field = reinterpret_cast<const char*>(&held[12 + 26 * size_t(i)]);
            check(cfg.names[size_t(i)] == std::string(field, strnlen(field, 26)));
        }
    }

    const fs::path readPath = pathIn(from, "s.cnf", upper);
    const Standing wasRead = from ? standing(readPath) : Standing{};
    const Standing gameList = standing(folders().game / "s.cnf");
    // One that cannot be read where saves write it is never replaced: the
    // save is refused and told, and the file stands as it stood.
    if (unread && writtenWhereRead(from, withSaves)) {
        check(!g::cfgSaveSCnf(cfg));
        check(toldUnread(g::slotListSaveFailure()));
        check(savedPath("s.cnf", withSaves) == readPath && standing(readPath) == wasRead);
        check(standing(folders().game / "s.cnf") == gameList);
        return;
    }

    // Saved, the list stands whole where saves go and keeps every flag.
    const g::SlotConfig before = cfg;
    check(g::cfgSaveSCnf(cfg));
    const std::vector<uint8_t> written = savedBytes("s.cnf", withSaves);
    check(written.size() == g::ConfigFile::kSize);
    if (withSaves) check(standing(folders().game / "s.cnf") == gameList);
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

void checkDifficulty(const std::vector<uint8_t>& file, unsigned where, bool withSaves, bool upper, Unreadable how) {
    g::difficulty() = {};
    const bool whole = g::cfgLoadDifficulty();
    const unsigned from = readFrom(where, withSaves);
    const bool unread = how != Unreadable::kNo && from != 0;
    const bool read = from != 0 && !unread;
    check(whole == (read && file.size() == g::kDifficultyFileSize));
    g::DifficultyOptions want;
    if (read)
        for (size_t i = 0; i < want.values.size() && 2 * i + 1 < file.size(); ++i)
            want.values[i] = int16_t(file[2 * i] | file[2 * i + 1] << 8);
    check(g::difficulty() == want);
    const g::SmallFileRead& told = g::difficultyRead();
    check(told.fault.empty() == (whole || from == 0));
    if (!told.fault.empty()) check(told.file == toldAs("mt1.dfr", from));
    if (unread) check(told.fault == unreadableWords(how));
    check(told.damaged == (read && !told.fault.empty()));
    check(told.unreadable == (unread && writtenWhereRead(from, withSaves)));

    const fs::path readPath = pathIn(from, "mt1.dfr", upper);
    const Standing wasRead = from ? standing(readPath) : Standing{};
    const Standing gameFile = standing(folders().game / "mt1.dfr");
    if (unread && writtenWhereRead(from, withSaves)) {
        check(!g::cfgSaveDifficulty());
        check(toldUnread(g::difficultySaveFailure()));
        check(savedPath("mt1.dfr", withSaves) == readPath && standing(readPath) == wasRead);
        check(standing(folders().game / "mt1.dfr") == gameFile);
        return;
    }

    check(g::cfgSaveDifficulty());
    std::vector<uint8_t> bytes;
    g::serializeDifficulty(want, bytes);
    check(savedBytes("mt1.dfr", withSaves) == bytes);
    if (withSaves) check(standing(folders().game / "mt1.dfr") == gameFile);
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
    const Unreadable unreadable =
        !((how >> 6) & 1) ? Unreadable::kNo : ((how >> 7) & 1) ? Unreadable::kDeadLink : Unreadable::kFolder;
    const uint8_t inSaves = data[1], inGame = data[2];
    const size_t listSize = std::min<size_t>(data[3], size - 4);
    const std::vector<uint8_t> list(data + 4, data + 4 + listSize);
    const std::vector<uint8_t> difficulty(data + 4 + listSize, data + size);

    emptyFolder(f.game);
    emptyFolder(f.saves);
    emptyFolder(f.gone);
    mt::gameFS().setRoot(f.game.string());
    g::setSaveDir(withSaves ? f.saves.string() : "");
    place(f, "s.cnf", listAt, upper, list);
    place(f, "mt1.dfr", difficultyAt, upper, difficulty);
    makeUnreadable("s.cnf", readFrom(listAt, withSaves), upper, unreadable);
    makeUnreadable("mt1.dfr", readFrom(difficultyAt, withSaves), upper, unreadable);
    for (int i = 0; i < g::kSaveSlots; ++i)
        place(f, fx::slotFile(i), ((inSaves >> i) & 1 ? kInSaves : 0) | ((inGame >> i) & 1 ? kInGame : 0), upper,
              {1});

    checkSlotList(list, listAt, withSaves, inSaves, inGame, upper, unreadable);
    checkDifficulty(difficulty, difficultyAt, withSaves, upper, unreadable);
    // Nothing was made through a link whose target is gone.
    check(fx::namesIn(f.gone).empty());
    return 0;
}
