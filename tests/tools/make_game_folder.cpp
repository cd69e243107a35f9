// Writes a synthetic Game folder (mt.exe and its archives, no game content)
// to the given path, so the real program can be started on it by hand:
//   zv_make_game_folder /tmp/Game && zuveride --data /tmp/Game
//
// It writes only into a new or empty folder, or one it made itself: a folder
// named by mistake (a real Game folder, its saves) is left as it was. Its
// mark, kMarkName, is written first as begun and last as written. A folder
// it began and did not finish holds nothing of anyone else's and is written
// again; one it wrote is left as it is, with the games played in it since.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/synthetic_game.h"
#include "platform/base/atomic_file.h"
#include "platform/base/log.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkName = "zv-synthetic-game.txt";
constexpr const char* kMarkBegun = "A synthetic Game folder (no game content) by zv_make_game_folder: begun.\n";
constexpr const char* kMarkWritten = "A synthetic Game folder (no game content) by zv_make_game_folder: written.\n";
constexpr size_t kNamesShown = 3;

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
    Found found = Found::Refused;
    std::string why;  // for a refused folder: what it is
};

// The mark's text, or "" when the mark is no regular file or too long to be
// one of ours.
std::string readMark(const fs::path& folder) {
    const fs::path mark = folder / kMarkName;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(mark, ec))) return {};
    std::ifstream in(mark, std::ios::binary);
    std::string text(256, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return text;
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

Judgement judge(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return {Found::Refused, "cannot be looked at: " + ec.message()};
    if (!fs::exists(st)) return {Found::New, {}};
    if (fs::is_symlink(st) && !fs::exists(folder, ec)) return {Found::Refused, "is a link whose target is gone"};
    if (!fs::is_directory(fs::status(folder, ec))) return {Found::Refused, "is not a folder"};

    std::vector<std::string> names;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) names.push_back(it->path().filename().string());
    if (ec) return {Found::Refused, "cannot be read: " + ec.message()};
    if (names.empty()) return {Found::Empty, {}};

    const std::string mark = readMark(folder);
    if (mark == kMarkWritten) return {Found::Written, {}};
    if (mark == kMarkBegun) return {Found::Begun, {}};
    return {Found::Refused, "holds files this tool did not write (" + someNames(names) + ")"};
}

bool writeMark(const fs::path& folder, const char* text) {
    const std::string path = (folder / kMarkName).string();
    if (mt::writeFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text), std::strlen(text)))) return true;
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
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
    const Judgement j = judge(folder);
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
        fs::create_directories(folder);
        writeMark(folder, kMarkBegun);
        fx::SyntheticGame().writeTo(folder);
        writeMark(folder, kMarkWritten);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    std::printf("synthetic Game folder written to %s\n", named.c_str());
    return 0;
}
