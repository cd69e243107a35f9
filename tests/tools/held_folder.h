#pragma once
// The folder the synthetic Game folder tool writes into, found one name at a
// time and held open while the tool writes: each file is made, read, renamed
// and removed relative to the held folder, and nothing found under a name is
// followed behind the tool's back. Run as root in a player's folder (with
// sudo), a link the player puts on the way, or under the name of a file
// still to come, would otherwise send root's write into root's own files.
//
// The folder's path is walked as the program walks the paths it writes
// (platform/base/write_target.h), in the same safe steps: once on another
// user's folder or link, only to what is theirs. What the tool
// makes (the folder and the folders above it that are missing, each file)
// is given to the owner and group of the folder it is made in, as the
// program's own writer does: the player's later saves into the folder are
// not refused as another user's.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zvtool {

// An open folder (O_PATH), closed with the object.
class HeldFolder {
   public:
    HeldFolder() = default;
    explicit HeldFolder(int fd) : fd_(fd) {}
    HeldFolder(HeldFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    int fd() const { return fd_; }
    bool held() const { return fd_ >= 0; }

   private:
    int fd_ = -1;
};

struct FolderLook {
    HeldFolder folder;     // held when found (or made)
    bool missing = false;  // its last names are not there (and were not to be made)
    std::string why;       // refused: what the path is, after its name ("is not a folder")
};

// Finds the folder `path` names, from the root folder or the working
// folder. When `make`, the missing names are made as folders, and the last
// one must be new: a folder that appears under its name in the meantime is
// refused unless it is empty. A path whose last name is a link whose target
// is gone is refused, never made: the link's maker chose where it lands.
FolderLook findFolder(const std::string& path, bool make);

// The names in the held folder, without "." and ".."; nullopt with `why`
// (the system's text) when it cannot be read.
std::optional<std::vector<std::string>> namesIn(const HeldFolder& folder, std::string& why);

// Whether `name` in the folder is a regular file itself (no link followed).
bool isRegularFile(const HeldFolder& folder, const std::string& name);

// A regular file's bytes, at most `most` of them; nullopt when it is no
// regular file (a link is not followed), is longer or cannot be read.
std::optional<std::vector<uint8_t>> readRegular(const HeldFolder& folder, const std::string& name, size_t most);

// Removes a regular file under `name` (a part a cut run left); the file
// being gone already is no failure. Throws std::runtime_error naming the
// file (in the folder the user named, `shownIn`) when it cannot.
void removeFile(const HeldFolder& folder, const std::string& name, const std::filesystem::path& shownIn);

// `bytes` whole under `name`: written as a new file beside it, `part`, and
// renamed. The part is made only when nothing stands under its name (no
// file, link or folder found there is opened), and given the folder's owner
// and group when the folder is another user's. Throws std::runtime_error
// naming the file (in `shownIn`) when a step fails; a part it made stays,
// as a cut run leaves it, for the next run to write again.
void writeWhole(const HeldFolder& folder, const std::string& name, const std::string& part,
                std::span<const uint8_t> bytes, const std::filesystem::path& shownIn);

}  // namespace zvtool
