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

std::string saveDirFile(const std::string& name) {
    const std::string& dir = saveDir();
    if (dir.empty() || !isBareName(name)) return {};
    const fs::path exact = fromUtf8(dir) / fromUtf8(name);
    if (isRegularFile(exact)) return utf8(exact);
    // Only regular files count: a folder or a pipe under a save's name is
    // never read (a pipe would block the read for ever).
    std::error_code ec;
    fs::directory_iterator it(fromUtf8(dir), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!equalsIgnoreCase(utf8(it->path().filename()), name)) continue;
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) return utf8(it->path());
    }
    return {};
}

bool saveFileRead(const std::string& name, std::vector<uint8_t>& out) {
    if (!isBareName(name)) return false;
    const std::string path = saveDirFile(name);
    if (!path.empty()) return readWhole(fromUtf8(path), out);
    return gameFS().readFile(name, out);
}

bool saveFileFound(const std::string& name) {
    return isBareName(name) && (!saveDirFile(name).empty() || !gameFS().resolve(name).empty());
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
