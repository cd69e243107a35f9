#pragma once
// The original ".lib" archive libraries (magic "KRLIB"): entries stored raw
// or packed with LZSS, read by name from the first archive that holds it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

class ByteReader;

class KRLib {
   public:
    struct Entry {
        std::string name;  // at most 13 characters
        uint8_t method = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
        // The length the directory gives an entry that the archive's end cuts
        // short (a copy that stopped early); 0 for every whole entry.
        uint32_t statedLength = 0;
    };

    // False (with one error line naming the archive and what is wrong) for a
    // damaged archive or something else in the file's place (a folder, a
    // pipe), and quietly for a missing one. With `why` the line is not logged
    // but handed back there, for a caller that tells it itself.
    bool open(const std::string& name, std::string* why = nullptr);
    // Parses an archive already in memory (open reads the file, then this).
    bool parse(const std::string& name, std::vector<uint8_t> bytes, std::string* why = nullptr);
    // How far an archive is read, by what of it is read so far: its header,
    // then its directory, then the furthest end a record gives an entry, or
    // the offset of an empty one. Bytes after them are never read. An entry
    // that runs to the file's end (a next offset of 0) takes the file up to
    // kLargestArchive.
    static uint64_t archiveReach(std::span<const uint8_t> head);
    // Offsets and lengths are 32-bit: no entry reaches further.
    static constexpr uint64_t kLargestArchive = 0xFFFFFFFF;
    int find(std::string_view name) const;
    // False for an index out of range, and with one error line naming the
    // archive, the entry and the offset when the entry is damaged. An entry
    // the archive's end cuts short reads as the bytes that remain, with one
    // error line naming it and the bytes it lost.
    bool read(int index, std::vector<uint8_t>& out) const;
    // The same; on failure `why` holds what the error line says is wrong,
    // without the archive and entry it names ("unknown method 9").
    bool read(int index, std::vector<uint8_t>& out, std::string& why) const;
    bool read(std::string_view name, std::vector<uint8_t>& out) const;

    const std::string& name() const { return name_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // The entries whose names the game cannot ask for (empty, or bytes that
    // are no file name), in words ("entry 3 (at offset 61) has no name");
    // "" when there are none. The archive opens with them, as the format
    // allows; a directory without one readable name is told when opened.
    std::string unreadableNames() const;
    bool holdsUnreadableNames() const { return unreadable_ != 0; }

   private:
    std::string name_;
    std::vector<uint8_t> data_;
    std::vector<Entry> entries_;
    size_t unreadable_ = 0;       // entries whose names the game cannot ask for
    size_t firstUnreadable_ = 0;  // the first of them
};

// One read by name, for a reader that tells the player a missing entry
// from a damaged one, and where the damaged one stands. What is wrong with
// an entry the archive cannot read is the archive's line; what is wrong
// with its content is the reader's.
struct EntryRead {
    const KRLib* lib = nullptr;  // the archive that answered; null when none holds the name
    bool read = false;           // its entry was read
    bool cut = false;            // what was read is what a cut left of it, which the archive has told
    std::string why;             // what the archive's line said is wrong with an entry it could not read
    bool found() const { return lib != nullptr; }
    // "NAME in ARCHIVE", or NAME alone when no archive holds it.
    std::string located(std::string_view name) const;
    // "NAME in ARCHIVE is damaged", and ": WHAT" when given.
    std::string damaged(std::string_view name, std::string_view what = {}) const;
};

// What a name no archive holds means. A file the game needs (a screen's
// picture, a mission's file) is missing where the player sees it, so while
// some directory holds names the game cannot ask for, the lookup tells
// them once: it may be one of them. A file the game may do without (a
// voice clip, a soldier's chatter, a sprite frame) is missing on an
// undamaged folder too: its lookup tells nothing new. (A directory without
// one readable name is told when its archive opens.)
enum class Lookup { Needed, Optional };

class Resources {
   public:
    // As KRLib::open.
    bool openLib(const std::string& name, std::string* why = nullptr);
    void add(KRLib lib) { libs_.push_back(std::move(lib)); }
    bool read(std::string_view name, std::vector<uint8_t>& out, Lookup lookup = Lookup::Needed) const;
    // The same, and which archive answered.
    EntryRead fetch(std::string_view name, std::vector<uint8_t>& out, Lookup lookup = Lookup::Needed) const;
    bool exists(std::string_view name) const;
    const KRLib* findLib(std::string_view name) const;
    const std::vector<KRLib>& libs() const { return libs_; }
    void clear() {
        libs_.clear();
        toldMissing_.clear();
    }

   private:
    void tellUnreadableNames(std::string_view name) const;
    std::vector<KRLib> libs_;
    mutable std::vector<std::string> toldMissing_;  // lower case
};

Resources& resources();

// Unpacks until dstLen bytes are written; false when the source ends first.
bool lzssDecode(const uint8_t* src, size_t srcLen, uint8_t* dst, size_t dstLen);
// The same from a reader, whose ReadError ends a stream that runs out first.
void lzssDecode(ByteReader& in, uint8_t* dst, size_t dstLen);

}  // namespace mt
