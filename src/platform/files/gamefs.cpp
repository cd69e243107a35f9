#include "platform/files/gamefs.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"

namespace fs = std::filesystem;

namespace mt {
namespace {

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path fromUtf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// True when the folder lists an entry called mt.exe in any case. The entry
// itself is not checked (a folder of that name qualifies too): loading the
// executable reports a bad one with a clearer message than "not found".
bool holdsExecutable(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        if (equalsIgnoreCase(utf8(it->path().filename()), "mt.exe")) return true;
    return false;
}

fs::path withoutTrailingSeparator(fs::path p) {
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

}  // namespace

// Names come from data files (archive tables, the executable's texts), so
// only a bare file name inside the folder is honoured.
bool isBareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    const fs::path p = fromUtf8(name);
    return !p.is_absolute() && !p.has_root_name() && !p.has_root_directory();
}

GameFS& gameFS() {
    static GameFS fsys;
    return fsys;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool GameFS::init(const std::string& dataDir, const std::string& programDir) {
    std::vector<fs::path> candidates;
    if (!dataDir.empty()) {
        candidates.push_back(fromUtf8(dataDir));
    } else {
        if (!programDir.empty()) {
            const fs::path program = withoutTrailingSeparator(fromUtf8(programDir).lexically_normal());
            const fs::path parent = program.parent_path();
            candidates.push_back(program / "Game");
            candidates.push_back(parent / "Game");
            candidates.push_back(parent.parent_path() / "Game");
        }
        candidates.push_back("Game");
    }
    for (const fs::path& candidate : candidates) {
        if (!holdsExecutable(candidate)) continue;
        std::error_code ec;
        fs::path absolute = fs::absolute(candidate, ec);
        if (ec) continue;
        root_ = utf8(withoutTrailingSeparator(absolute.lexically_normal()));
        logInfo("Game data: %s", root_.c_str());
        return true;
    }
    return false;
}

std::string GameFS::resolve(const std::string& name) const {
    if (root_.empty()) return {};
    if (!isBareName(name)) {
        logWarn("refusing file name \"%s\": not a plain name inside the Game folder", name.c_str());
        return {};
    }
    const fs::path root = fromUtf8(root_);
    const fs::path exact = root / fromUtf8(name);
    if (isRegularFile(exact)) return utf8(exact);

    std::error_code ec;
    fs::directory_iterator it(root, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!equalsIgnoreCase(utf8(it->path().filename()), name)) continue;
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) return utf8(it->path());
    }
    return {};
}

bool GameFS::readFile(const std::string& name, std::vector<uint8_t>& out) const {
    const std::string path = resolve(name);
    if (path.empty()) return false;
    std::ifstream in(fromUtf8(path), std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return false;
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
    out = std::move(bytes);
    return true;
}

bool GameFS::writeFile(const std::string& name, const std::vector<uint8_t>& bytes, std::string* why) const {
    if (root_.empty() || !isBareName(name)) {
        if (!root_.empty()) logWarn("refusing file name \"%s\": not a plain name inside the Game folder", name.c_str());
        if (why) *why = root_.empty() ? "no Game folder" : "not a plain file name";
        return false;
    }
    std::string path = resolve(name);
    if (path.empty()) path = utf8(fromUtf8(root_) / fromUtf8(name));
    return writeFileAtomic(path, bytes, why);
}

}  // namespace mt
