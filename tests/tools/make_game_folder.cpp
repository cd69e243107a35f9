// Writes a synthetic Game folder (mt.exe and its archives, no game content)
// to the given path, so the real program can be started on it by hand:
//   zv_make_game_folder /tmp/Game && zuveride --data /tmp/Game
//
// It writes only into a new or empty folder, or one it made itself: a folder
// named by mistake (a real Game folder, its saves) is left as it was. Its
// mark, kMarkName, is written first as begun, with the name, size and hash
// of every file it is about to write, and last as written. Each file is
// written whole beside its name (NAME.zv-part) and then renamed, so a cut
// run leaves no file of its own cut under its name. A folder it began and
// did not finish is written again when it holds nothing but the mark, files
// as the mark records them and such unfinished parts (or only the mark's
// own part, when it was stopped while writing that): a file the player
// made or changed there since (a save, the slot list) is no file of the
// tool's, and the folder is refused. One it wrote is left as it is, with
// the games played in it since. The folder is found and written under the
// rule of tools/held_folder.h, which keeps a run with sudo in a player's
// folder from writing through the player's links, and leaves the folder
// the player's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixtures/synthetic_game.h"
#include "platform/base/log.h"
#include "tools/held_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkName = "zv-synthetic-game.txt";
constexpr std::string_view kMarkBegun = "A synthetic Game folder (no game content) by zv_make_game_folder: begun.\n";
constexpr std::string_view kMarkWritten =
    "A synthetic Game folder (no game content) by zv_make_game_folder: written.\n";
// Longer than any mark of ours: the begun mark's record is some 3 KB.
constexpr size_t kMarkMaxBytes = 64 * 1024;
constexpr std::string_view kPartSuffix = ".zv-part";
constexpr size_t kNamesShown = 3;

using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// FNV-1a: tells a file of the tool's from one the player wrote over it.
uint64_t hashOf(std::span<const uint8_t> bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// "SIZE HASH NAME" a line: what the tool writes into the folder.
struct Written {
    uint64_t size = 0, hash = 0;
};

std::string recordLine(const std::string& name, std::span<const uint8_t> bytes) {
    char head[64];
    std::snprintf(head, sizeof head, "%llu %016llx ", static_cast<unsigned long long>(bytes.size()),
                  static_cast<unsigned long long>(hashOf(bytes)));
    return head + name + "\n";
}

// The begun mark's record by name; lines that are no record are passed over
// (they name no file of the tool's).
std::map<std::string, Written> readRecord(std::string_view mark) {
    std::map<std::string, Written> record;
    std::istringstream lines{std::string(mark.substr(kMarkBegun.size()))};
    for (std::string line; std::getline(lines, line);) {
        unsigned long long size = 0, hash = 0;
        int name = 0;
        if (std::sscanf(line.c_str(), "%llu %16llx %n", &size, &hash, &name) == 2 && name > 0 &&
            size_t(name) < line.size())
            record[line.substr(size_t(name))] = {size, hash};
    }
    return record;
}

void usage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s FOLDER\n"
                 "Writes a synthetic Game folder (no game content) to FOLDER, for zuveride --data FOLDER.\n"
                 "FOLDER must be new or empty, or one this tool wrote, which is left as it is.\n"
                 "A folder whose name begins with '-' is written as ./-NAME.\n",
                 program);
}

enum class Found { New, Empty, Begun, Written, Refused };

struct Judgement {
    Judgement(Found f, std::string w = {}) : found(f), why(std::move(w)) {}
    Found found;
    std::string why;                 // for a refused folder: what it is
    std::vector<std::string> parts;  // for a begun folder: its unfinished parts
};

// The mark's text, or "" when the mark is no regular file or too long to be
// one of ours.
std::string readMark(const zvtool::HeldFolder& folder) {
    const auto bytes = zvtool::readRegular(folder, kMarkName, kMarkMaxBytes);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string partOf(const std::string& name) { return name + std::string(kPartSuffix); }

// Whether `name` in a begun folder is the tool's: the mark, a file whose
// size and hash are the record's, or an unfinished part of one of these.
bool isTools(const zvtool::HeldFolder& folder, const std::string& name, const std::map<std::string, Written>& record) {
    if (name == kMarkName) return true;
    if (name.ends_with(kPartSuffix)) {
        const std::string whole = name.substr(0, name.size() - kPartSuffix.size());
        return (whole == kMarkName || record.count(whole)) && zvtool::isRegularFile(folder, name);
    }
    const auto at = record.find(name);
    if (at == record.end()) return false;
    const auto bytes = zvtool::readRegular(folder, name, at->second.size);
    return bytes && bytes->size() == at->second.size && hashOf(*bytes) == at->second.hash;
}

// Whether the folder's one file is the part of a begun mark that the tool
// was stopped while writing: a regular file under the mark's part name
// holding the begun mark's first words, or as much of them as it wrote.
bool isCutMark(const zvtool::HeldFolder& folder, const std::string& name) {
    if (name != partOf(kMarkName)) return false;
    const auto bytes = zvtool::readRegular(folder, name, kMarkMaxBytes);
    if (!bytes) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return text.size() <= kMarkBegun.size() ? kMarkBegun.starts_with(text) : text.starts_with(kMarkBegun);
}

// "c0.cmp, mt.exe, s.cnf, ...": the first names in the folder, sorted.
std::string someNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string text;
    for (size_t k = 0; k < names.size() && k < kNamesShown; ++k)
        text += (k ? ", " : "") + mt::escapeForLog(names[k]);
    if (names.size() > kNamesShown) text += ", ...";
    return text;
}

Judgement judge(const zvtool::FolderLook& look) {
    if (!look.why.empty()) return {Found::Refused, look.why};
    if (look.missing) return {Found::New};
    const zvtool::HeldFolder& folder = look.folder;
    std::string why;
    const std::optional<std::vector<std::string>> found = zvtool::namesIn(folder, why);
    if (!found) return {Found::Refused, "cannot be read: " + why};
    const std::vector<std::string>& names = *found;
    if (names.empty()) return {Found::Empty};
    if (names.size() == 1 && isCutMark(folder, names[0])) {
        Judgement cut{Found::Begun};
        cut.parts = names;
        return cut;
    }

    const std::string mark = readMark(folder);
    if (mark == kMarkWritten) return {Found::Written};
    if (!mark.starts_with(kMarkBegun))
        return {Found::Refused, "holds files this tool did not write (" + someNames(names) + ")"};
    const std::map<std::string, Written> record = readRecord(mark);
    Judgement begun{Found::Begun};
    std::vector<std::string> others;
    for (const std::string& name : names) {
        if (!isTools(folder, name, record))
            others.push_back(name);
        else if (name.ends_with(kPartSuffix))
            begun.parts.push_back(name);
    }
    if (others.empty()) return begun;
    return {Found::Refused, "was begun by this tool but holds files it did not write (" + someNames(others) + ")"};
}

void writeMark(const zvtool::HeldFolder& folder, const fs::path& shownIn, std::string_view text) {
    zvtool::writeWhole(folder, kMarkName, partOf(kMarkName),
                       std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), shownIn);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return 0;
    }
    // A word like --help or -o is an option this tool does not have, never
    // the name of a 2 MB folder to write into the working folder.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
        if (argc == 2 && argv[1][0] == '-')
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], mt::escapeForLog(argv[1]).c_str());
        usage(stderr, argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string named = mt::escapeForLog(argv[1]);
    zvtool::FolderLook look = zvtool::findFolder(argv[1], false);
    const Judgement j = judge(look);
    if (j.found == Found::Refused) {
        std::fprintf(stderr, "%s: %s %s: left as it is; name a new or empty folder\n", argv[0], named.c_str(),
                     j.why.c_str());
        return 1;
    }
    if (j.found == Found::Written) {
        std::printf("synthetic Game folder %s was written before: left as it is, with its saves\n", named.c_str());
        return 0;
    }
    try {
        const Files files = fx::SyntheticGame().folderFiles();
        std::string begun(kMarkBegun);
        for (const auto& [name, bytes] : files) begun += recordLine(name, bytes);
        if (look.missing) {
            look = zvtool::findFolder(argv[1], true);
            if (!look.folder.held()) throw std::runtime_error(named + " " + look.why);
        }
        // The parts a cut run left: this run writes each file anew.
        for (const std::string& part : j.parts) zvtool::removeFile(look.folder, part, folder);
        writeMark(look.folder, folder, begun);
        for (const auto& [name, bytes] : files) zvtool::writeWhole(look.folder, name, partOf(name), bytes, folder);
        writeMark(look.folder, folder, kMarkWritten);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    std::printf("synthetic Game folder written to %s\n", named.c_str());
    return 0;
}
