#include "campaign/save_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"
#include "platform/files/gamefs.h"

namespace fs = std::filesystem;

namespace mt::game {
namespace {

constexpr const char* kSaveDirVariable = "ZUVERIDE_SAVE_DIR";

struct SaveLocation {
    bool known = false;  // the environment has been read
    std::string dir;
};

SaveLocation& location() {
    static SaveLocation where;
    return where;
}

fs::path fromUtf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool readWhole(const fs::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    out = std::move(bytes);
    return true;
}

SaveFailure& failure() {
    static SaveFailure last;
    return last;
}

std::string errnoText(int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

}  // namespace

const std::string& saveDir() {
    SaveLocation& where = location();
    if (!where.known) {
        const char* env = std::getenv(kSaveDirVariable);
        where.dir = env ? env : "";
        where.known = true;
    }
    return where.dir;
}

void setSaveDir(const std::string& dir) {
    location().dir = dir;
    location().known = true;
}

void saveDirReset() { location() = {}; }

std::string saveDirProblem(const std::string& dir) {
    const fs::path p = fromUtf8(dir);
    std::error_code ec;
    fs::create_directories(p, ec);
    if (!ec && fs::is_directory(p, ec)) return {};
    return ec ? ec.message() : "not a folder";
}

std::string environmentSaveDirError() {
    const char* env = std::getenv(kSaveDirVariable);
    if (!env || !*env) return {};
    const std::string why = saveDirProblem(env);
    if (why.empty()) return {};
    return std::string("cannot create the save directory ") + env + " (" + kSaveDirVariable + "): " + why;
}

const SaveFailure& lastSaveFailure() { return failure(); }

bool saveFailed(const std::string& file, const std::string& path, const std::string& reason) {
    logError("could not save %s: %s", path.c_str(), reason.c_str());
    failure() = {file, reason};
    return false;
}

namespace {

// Where a save's name leads in the save directory.
struct SaveDirLookup {
    std::string path;     // the regular file it names; "" none
    std::string problem;  // why the folder itself cannot be searched; "" when it can
};

SaveDirLookup lookUpSaveFile(const std::string& dir, const std::string& name) {
    const fs::path folder = fromUtf8(dir);
    const fs::path exact = folder / fromUtf8(name);
    if (isRegularFile(exact)) return {utf8(exact), {}};
    std::error_code ec;
    const fs::file_status folderStatus = fs::status(folder, ec);
    if (folderStatus.type() == fs::file_type::not_found) return {{}, "is missing"};
    if (folderStatus.type() == fs::file_type::none) return {{}, "cannot be reached (" + ec.message() + ")"};
    if (!fs::is_directory(folderStatus)) return {{}, "is not a folder"};
    // Only regular files count: a folder or a pipe under a save's name is
    // never read (a pipe would block the read for ever).
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!equalsIgnoreCase(utf8(it->path().filename()), name)) continue;
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) return {utf8(it->path()), {}};
    }
    if (ec) return {{}, "cannot be listed (" + ec.message() + ")"};
    return {};
}

}  // namespace

std::string saveDirFile(const std::string& name) {
    const std::string& dir = saveDir();
    if (dir.empty() || !isBareName(name)) return {};
    return lookUpSaveFile(dir, name).path;
}

bool saveFileRead(const std::string& name, std::vector<uint8_t>& out) {
    if (!isBareName(name)) return false;
    const std::string& dir = saveDir();
    if (dir.empty()) return gameFS().readFile(name, out);
    const SaveDirLookup found = lookUpSaveFile(dir, name);
    if (!found.path.empty()) return readWhole(fromUtf8(found.path), out);
    if (found.problem.empty()) return gameFS().readFile(name, out);
    // Whatever the player saved went to the save folder: the Game folder's
    // copy is older, and read in its place it would come back as the
    // campaign, which the next autosave then keeps.
    logError("could not read %s: the save folder %s %s", name.c_str(), dir.c_str(), found.problem.c_str());
    return false;
}

std::string saveFileReadProblem(const std::string& name) {
    if (!isBareName(name)) return "not a plain file name";
    const std::string& dir = saveDir();
    if (!dir.empty()) {
        const SaveDirLookup found = lookUpSaveFile(dir, name);
        if (!found.path.empty()) return "the file cannot be read";
        if (!found.problem.empty()) return "the save folder " + found.problem;
    }
    return gameFS().resolve(name).empty() ? std::string(kSaveFileMissing) : "the file cannot be read";
}

bool saveFileWrite(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Save names come from mt.exe: only a bare name may be joined to a folder.
    if (!isBareName(name)) return saveFailed(name, name, "not a plain file name");
    const std::string& dir = saveDir();
    errno = 0;
    if (dir.empty()) {
        const GameFS& game = gameFS();
        if (game.root().empty()) return saveFailed(name, name, "no Game folder");
        if (game.writeFile(name, bytes)) return true;
        const int err = errno;
        std::string path = game.resolve(name);
        if (path.empty()) path = utf8(fromUtf8(game.root()) / fromUtf8(name));
        return saveFailed(name, path, errnoText(err));
    }
    std::error_code ec;
    fs::create_directories(fromUtf8(dir), ec);
    std::string target = saveDirFile(name);
    if (target.empty()) target = utf8(fromUtf8(dir) / fromUtf8(name));
    if (ec) return saveFailed(name, target, ec.message());
    if (writeFileAtomic(target, bytes)) return true;
    return saveFailed(name, target, errnoText(errno));
}

}  // namespace mt::game
