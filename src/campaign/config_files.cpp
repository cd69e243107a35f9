#include "campaign/config_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "campaign/save_dir.h"
#include "campaign/save_slots.h"
#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"

namespace mt::game {
namespace {

constexpr const char* kConfigFileName = "s.cnf";
constexpr const char* kDifficultyFileName = "mt1.dfr";

}  // namespace

bool parseConfig(const uint8_t* bytes, size_t size, ConfigFile& out) {
    if (size < ConfigFile::kSize) return false;
    ByteReader r(bytes, ConfigFile::kSize, kConfigFileName);
    ConfigFile f;
    f.word0 = r.i16();
    f.byte2 = r.u8();
    f.lastSlot = r.u8();
    for (uint8_t& used : f.used) used = r.u8();
    for (auto& name : f.names) std::memcpy(name.data(), r.bytes(name.size()).data(), name.size());
    for (uint8_t& b : f.tail) b = r.u8();
    f.tailLong = r.u32();
    out = f;
    return true;
}

void serializeConfig(const ConfigFile& cfg, std::vector<uint8_t>& out) {
    out.assign(ConfigFile::kSize, 0);
    uint8_t* p = out.data();
    storeLE16(p, uint16_t(cfg.word0));
    p[2] = cfg.byte2;
    p[3] = cfg.lastSlot;
    std::copy(cfg.used.begin(), cfg.used.end(), p + 4);
    p += 12;
    for (const auto& name : cfg.names) p = std::copy(name.begin(), name.end(), p);
    p = std::copy(cfg.tail.begin(), cfg.tail.end(), p);
    storeLE32(p, cfg.tailLong);
}

void applyConfig(const ConfigFile& file, SlotConfig& cfg) {
    cfg.raw = file;
    cfg.lastSlot = file.lastSlot;
    cfg.used = file.used;
    for (int i = 0; i < kSaveSlots; ++i) {
        const auto& field = file.names[size_t(i)];
        cfg.names[size_t(i)].assign(field.data(), size_t(std::find(field.begin(), field.end(), '\0') - field.begin()));
    }
}

ConfigFile configImage(const SlotConfig& cfg) {
    ConfigFile file = cfg.raw;
    file.lastSlot = cfg.lastSlot;
    file.used = cfg.used;
    for (int i = 0; i < kSaveSlots; ++i) {
        // Only the name and its NUL are laid over the field: the bytes behind
        // them stay as the file had them.
        // KEPT: a name filling all 26 bytes comes back as 25 and a NUL.
        const std::string& name = cfg.names[size_t(i)];
        auto& field = file.names[size_t(i)];
        const size_t n = std::min(name.size(), kSlotNameMax);
        std::copy_n(name.begin(), n, field.begin());
        field[n] = '\0';
    }
    return file;
}

namespace {

// What a small save file holds when its size is not its format's: told as
// damaged, whatever it holds whole kept. "" for a whole one.
std::string sizeFault(uint64_t size, size_t whole) {
    if (size == whole) return {};
    if (size == 0) return "the file is empty";
    if (size < whole) return "the file is too short (" + byteCount(size) + ")";
    return "the file is longer than its records by " + byteCount(size - whole);
}

constexpr size_t kLastSlotByte = 3;

// KEPT: a last slot of 8 (the autosave's) continues slot 0, as the original
// did; 9..254 were never written by the game and name no slot at all.
bool lastSlotIsOne(uint8_t slot) { return slot <= kAutosaveSlot || slot == kNoSlot; }

// A file that stands but cannot be read is not written over: the slots or
// values it may hold stay the player's, and a folder or pipe is no file.
constexpr const char* kUnreadNotWritten = "the file could not be read";

// With a save folder, "s.cnf" and "mt1.dfr" may be read from either folder
// (the Game folder's when the save folder has none) but are written to the
// save folder alone: every word about them says which one it means.
std::string fileIn(const char* name, bool inSaveDir) {
    return std::string(name) + (inSaveDir ? " in the save folder" : " in the Game folder");
}
std::string fileWritten(const char* name) { return fileIn(name, !saveDir().empty()); }
std::string slotListWritten() { return fileWritten(kConfigFileName); }
std::string difficultyWritten() { return fileWritten(kDifficultyFileName); }

// Saves write the save folder's copy: the Game folder's, read in its place,
// is never replaced however it stands, and never refuses a save.
bool savesWriteThere(const SaveFileSpot& spot) { return spot.inSaveDir == !saveDir().empty(); }

// A list not read whole does not know which slots hold a campaign: a slot
// whose campaign file stands counts as used, so a save into it asks before
// replacing it, and it loads as any used slot. A slot without one stays
// free. Written back with the list, the flag keeps the slot taken when the
// list is whole again.
// `saveDirOnly`: the Game folder's list, read whole while the save folder
// has none, knows nothing of the save folder's slots, whose files count as
// above; the Game folder's own files are its list's: a slot it lists free
// stays free (an erase leaves the slot's file on disk).
void takeSlotsWithFiles(SlotConfig& cfg, bool saveDirOnly = false) {
    for (int i = 0; i < kSaveSlots; ++i) {
        if (cfg.used[size_t(i)]) continue;
        const SaveFileSpot spot = saveFileSpot(campaign::slotFileName(i));
        if (spot.stands && (spot.inSaveDir || !saveDirOnly)) cfg.used[size_t(i)] = 1, cfg.fromFile[size_t(i)] = true;
    }
}

constexpr const char* kSlotsWithFiles = "each slot with a campaign file counts as used";

// The used flags start at byte 4: a file that ends before them lists no slot.
constexpr size_t kFirstUsedFlag = 4;

}  // namespace

// A file cut short, longer than its records, or naming a last slot that is
// none, still holds the used flags and names of the slots whose bytes it
// has: they are kept (the bytes it lacks read as zeros), so the next save
// writes them back instead of the defaults, and the player loses no slot
// the file still lists.
bool cfgLoadSCnf(SlotConfig& cfg) {
    std::vector<uint8_t> bytes;
    SaveReadFault why;
    cfg.read = {};
    cfg.fromFile = {};
    const SaveFileSpot spot = saveFileSpot(kConfigFileName);
    const std::string file = fileIn(kConfigFileName, spot.inSaveDir);
    const bool writtenThere = savesWriteThere(spot);
    uint64_t size = 0;
    if (!saveFileRead(kConfigFileName, ConfigFile::kSize, bytes, size, why)) {
        cfg.lastSlot = kNoSlot;
        cfg.raw.lastSlot = kNoSlot;
        takeSlotsWithFiles(cfg);
        if (why.reason == kSaveFileMissing) return false;  // the first run
        cfg.read = {why.reason, false, why.present && writtenThere, file};
        std::string after;
        if (why.present)
            after = std::string("; the slots it lists are not known this run, ") + kSlotsWithFiles +
                    (writtenThere ? ", and no save writes over it" : ", and the next save writes " + slotListWritten());
        logError("could not read %s: %s%s", file.c_str(), why.logged().c_str(), after.c_str());
        return false;
    }
    std::vector<uint8_t> whole = bytes;
    whole.resize(ConfigFile::kSize, 0);
    ConfigFile image;
    parseConfig(whole.data(), whole.size(), image);
    std::string fault = sizeFault(size, ConfigFile::kSize);
    if (bytes.size() <= kLastSlotByte) {
        image.lastSlot = kNoSlot;
    } else if (!lastSlotIsOne(image.lastSlot)) {
        if (fault.empty()) fault = "its last slot " + std::to_string(image.lastSlot) + " is not a slot";
        image.lastSlot = kNoSlot;
    }
    applyConfig(image, cfg);
    if (fault.empty()) {
        if (!writtenThere) takeSlotsWithFiles(cfg, true);
        return true;
    }
    cfg.read = {fault, true, false, file};
    takeSlotsWithFiles(cfg);
    const bool listsNone = bytes.size() <= kFirstUsedFlag;
    const std::string written = writtenThere ? "it whole" : (listsNone ? "" : "them to ") + slotListWritten();
    logError("%s is damaged: %s; %s, %s, and the next save writes %s", file.c_str(), fault.c_str(),
             listsNone ? "it lists no slot" : "the slots it lists whole are kept", kSlotsWithFiles, written.c_str());
    return false;
}

bool cfgSaveSCnf(const SlotConfig& cfg) {
    if (cfg.read.unreadable) {
        const std::string file = slotListWritten();
        return saveFailed(file, file, kUnreadNotWritten);
    }
    std::vector<uint8_t> bytes;
    serializeConfig(configImage(cfg), bytes);
    return saveFileWrite(kConfigFileName, bytes);
}

std::string slotsTakenFromFiles(const SlotConfig& cfg) {
    std::vector<int> slots;
    for (int i = 0; i < kSaveSlots; ++i)
        if (cfg.fromFile[size_t(i)]) slots.push_back(i);
    if (slots.empty()) return {};
    return slotList(slots) + (slots.size() == 1 ? " counts as used: its campaign file stands"
                                                : " count as used: their campaign files stand");
}

std::string slotList(const std::vector<int>& slots) {
    std::string text = slots.size() == 1 ? "slot " : "slots ";
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) text += i + 1 == slots.size() ? " and " : ", ";
        text += std::to_string(slots[i]);
    }
    return text;
}

SaveFailure slotListSaveFailure() { return {slotListWritten(), lastSaveFailure().reason}; }

bool parseDifficulty(const uint8_t* bytes, size_t size, DifficultyOptions& out) {
    if (size < kDifficultyFileSize) return false;
    ByteReader r(bytes, kDifficultyFileSize, kDifficultyFileName);
    for (int16_t& v : out.values) v = r.i16();
    return true;
}

void serializeDifficulty(const DifficultyOptions& opts, std::vector<uint8_t>& out) {
    out.assign(kDifficultyFileSize, 0);
    for (size_t i = 0; i < opts.values.size(); ++i) storeLE16(&out[2 * i], uint16_t(opts.values[i]));
}

namespace {

// Each option's choices on the difficulty screen, 0..last, and the choice a
// mission plays any other value as: each option is read only by tests for
// some of its choices (combat, noise, the team spawns, the mission loop).
// Option 6 is read by nothing in the game.
struct OptionReading {
    int16_t last;
    int16_t playedAs;  // kReadByNothing for option 6
};
constexpr int16_t kReadByNothing = -1;
constexpr std::array<OptionReading, 8> kOptionReadings = {{
    {1, 0},               // 0: magazines run out only at 1
    {2, 2},               // 1: enemies' wounds: 0 and 1 are tested
    {2, 2},               // 2: hearing: 0 and 1 have thresholds
    {2, 2},               // 3: the point man's wounds: 0 and 1 are tested
    {1, 0},               // 4: the reload takes the weapon's time only at 1
    {2, 1},               // 5: teams lose a soldier only at 0 (1 and 2 play alike)
    {1, kReadByNothing},  // 6
    {1, 1},               // 7: the map stops the mission only at 0
}};

}  // namespace

std::string difficultyOffChoices(const DifficultyOptions& opts) {
    std::string told;
    for (size_t i = 0; i < opts.values.size(); ++i) {
        const int16_t v = opts.values[i];
        const OptionReading& o = kOptionReadings[i];
        if (v >= 0 && v <= o.last) continue;
        if (!told.empty()) told += "; ";
        told += "byte " + std::to_string(2 * i) + " holds " + std::to_string(v) + ", not 0.." + std::to_string(o.last) +
                (o.playedAs == kReadByNothing ? ", read by nothing" : ", played as " + std::to_string(o.playedAs));
    }
    return told;
}

// As "s.cnf": a short or long file's whole values are kept, the others stay.
// Values no choice has are told once, and kept.
bool cfgLoadDifficulty() {
    SmallFileRead& read = difficultyRead();
    read = {};
    std::vector<uint8_t> bytes;
    SaveReadFault why;
    const SaveFileSpot spot = saveFileSpot(kDifficultyFileName);
    const std::string file = fileIn(kDifficultyFileName, spot.inSaveDir);
    const bool writtenThere = savesWriteThere(spot);
    uint64_t size = 0;
    if (!saveFileRead(kDifficultyFileName, kDifficultyFileSize, bytes, size, why)) {
        if (why.reason == kSaveFileMissing) return false;  // the built-in values
        read = {why.reason, false, why.present && writtenThere, file};
        std::string after;
        if (why.present)
            after = std::string("; the difficulty keeps its values, and ") +
                    (writtenThere ? "no save writes over it" : "the next save writes " + difficultyWritten());
        logError("could not read %s: %s%s", file.c_str(), why.logged().c_str(), after.c_str());
        return false;
    }
    const size_t held = std::min(bytes.size(), kDifficultyFileSize) / 2;
    ByteReader r(bytes.data(), held * 2, kDifficultyFileName);
    for (size_t i = 0; i < held; ++i) difficulty().values[i] = r.i16();
    if (const std::string off = difficultyOffChoices(difficulty()); !off.empty())
        logWarn("%s holds difficulty values no choice has: %s; each stays so until the difficulty screen sets it",
                file.c_str(), off.c_str());
    const std::string fault = sizeFault(size, kDifficultyFileSize);
    if (fault.empty()) return true;
    read = {fault, true, false, file};
    const std::string written = writtenThere ? "it whole" : (held == 0 ? "" : "them to ") + difficultyWritten();
    logError(
        "%s is damaged: %s; %s, and the next save writes %s", file.c_str(), fault.c_str(),
        held == 0 ? "it holds no value whole, the difficulty keeps its values" : "the values it holds whole are kept",
        written.c_str());
    return false;
}

bool cfgSaveDifficulty() {
    if (difficultyRead().unreadable) {
        const std::string file = difficultyWritten();
        return saveFailed(file, file, kUnreadNotWritten);
    }
    std::vector<uint8_t> bytes;
    serializeDifficulty(difficulty(), bytes);
    return saveFileWrite(kDifficultyFileName, bytes);
}

SaveFailure difficultySaveFailure() { return {difficultyWritten(), lastSaveFailure().reason}; }

}  // namespace mt::game
