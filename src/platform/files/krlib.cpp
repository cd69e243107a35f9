#include "platform/files/krlib.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/gamefs.h"

namespace mt {
namespace {

constexpr size_t kHeaderSize = 7;   // "KRLIB" and the entry count
constexpr size_t kRecordSize = 18;  // name[13], method, offset
constexpr size_t kNameWidth = 13;
constexpr size_t kMethod3Header = 20;

// A stream of n bytes unpacks to at most 9 n bytes: every flag byte governs
// eight items, and the best item is a two-byte reference giving 18 bytes
// (17 source bytes -> 144 bytes). A stated size above that cannot be right,
// and refusing it keeps a forged 4 GiB size from being allocated.
bool plausibleSize(uint64_t unpacked, uint64_t packed) { return unpacked <= packed * 9 + 18; }

// A name the game could ask for: a DOS file name, printable ASCII up to its
// NUL. The format holds any bytes there, and the original opened an archive
// whatever its names were; an empty name is simply never asked for.
bool readableName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string recordAt(size_t index) {
    return "entry " + std::to_string(index) + " (at offset " + std::to_string(kHeaderSize + index * kRecordSize) + ")";
}

}  // namespace

Resources& resources() {
    static Resources list;
    return list;
}

bool KRLib::open(const std::string& name, std::string* why) {
    std::vector<uint8_t> bytes;
    std::string cannot;
    if (!gameFS().readFile(name, bytes, cannot, archiveReach)) {
        // Missing: quiet, the caller names it. Something else in its place is told.
        if (cannot.empty()) return false;
        if (why)
            *why = name + ": " + cannot;
        else
            logError("%s: %s", name.c_str(), cannot.c_str());
        return false;
    }
    return parse(name, std::move(bytes), why);
}

uint64_t KRLib::archiveReach(std::span<const uint8_t> head) {
    if (head.size() < kHeaderSize || std::memcmp(head.data(), "KRLIB", 5) != 0) return kHeaderSize;
    const ByteReader r(head);
    const uint16_t count = r.u16At(5);
    const uint64_t directoryEnd = kHeaderSize + (uint64_t(count) + 1) * kRecordSize;
    if (head.size() < directoryEnd) return directoryEnd;
    uint64_t reach = directoryEnd;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t offset = r.u32At(kHeaderSize + i * kRecordSize + kNameWidth + 1);
        const uint64_t next = r.u32At(kHeaderSize + (i + 1) * kRecordSize + kNameWidth + 1);
        if (next == 0) return kLargestArchive;
        // An empty entry (a next offset not above its own) reads as nothing
        // and fails only when its offset lies past the file's end: the file
        // is read up to that offset, however far past the entries' ends.
        reach = std::max({reach, offset, next > offset ? next : 0});
    }
    return reach;
}

bool KRLib::parse(const std::string& name, std::vector<uint8_t> bytes, std::string* why) {
    try {
        const ByteReader r(bytes.data(), bytes.size(), name);
        if (r.size() == 0) r.error("the file is empty, not a KRLIB archive");
        if (r.size() <= 6 || std::memcmp(r.data(), "KRLIB", 5) != 0) r.error("not a KRLIB archive");
        const uint16_t count = r.u16At(5);
        // The records and the end record after them, whose offset ends the last entry.
        const uint64_t directory = (uint64_t(count) + 1) * kRecordSize;
        if (!r.has(kHeaderSize, directory))
            r.error("its directory of %u %s needs %llu bytes, the file has %zu", unsigned(count),
                    count == 1 ? "entry" : "entries", static_cast<unsigned long long>(kHeaderSize + directory),
                    r.size());
        ByteReader dir = r.sub(kHeaderSize, directory);
        std::vector<Entry> entries(count);
        for (uint16_t i = 0; i < count; ++i) {
            Entry& e = entries[i];
            e.name = dir.text(kNameWidth);
            e.method = dir.u8();
            e.offset = dir.u32();
            // The length is not stored: the next record's offset ends the entry.
            const uint32_t next = dir.u32At(dir.pos() + kNameWidth + 1);
            uint64_t end = next;
            if (end == 0 || end > r.size()) end = r.size();
            e.length = end < e.offset ? 0 : uint32_t(end - e.offset);
            // An end past the archive's own is a copy that stopped early.
            if (next > r.size() && next > e.offset) e.statedLength = next - e.offset;
        }
        entries_ = std::move(entries);
    } catch (const ReadError& e) {
        if (why)
            *why = e.what();
        else
            logError("%s", e.what());
        return false;
    }
    name_ = name;
    data_ = std::move(bytes);
    unreadable_ = 0;
    for (size_t i = entries_.size(); i-- > 0;)
        if (!readableName(entries_[i].name)) {
            ++unreadable_;
            firstUnreadable_ = i;
        }
    // Not one entry the game could ask for: every read of it will fail.
    if (unreadable_ != 0 && unreadable_ == entries_.size())
        logError("%s: its directory is damaged: %s", name_.c_str(), unreadableNames().c_str());
    return true;
}

std::string KRLib::unreadableNames() const {
    if (unreadable_ == 0) return {};
    const bool nameless = entries_[firstUnreadable_].name.empty();
    if (unreadable_ == entries_.size())
        return unreadable_ == 1 ? std::string("its one entry ") + (nameless ? "has no name" : "holds no file name")
                                : "none of its " + std::to_string(unreadable_) + " entries holds a file name";
    if (unreadable_ == 1) return recordAt(firstUnreadable_) + (nameless ? " has no name" : " holds no file name");
    return std::to_string(unreadable_) + " entries hold no file name, the first " + recordAt(firstUnreadable_);
}

int KRLib::find(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (equalsIgnoreCase(entries_[i].name, name)) return int(i);
    return -1;
}

bool KRLib::read(int index, std::vector<uint8_t>& out) const {
    std::string why;
    return read(index, out, why);
}

bool KRLib::read(int index, std::vector<uint8_t>& out, std::string& why) const {
    why.clear();
    if (index < 0 || size_t(index) >= entries_.size()) return false;
    const Entry& e = entries_[size_t(index)];
    // Every message names the entry: a cut archive fails many entries at once.
    const std::string label = name_ + "/" + e.name;
    try {
        const ByteReader archive(data_.data(), data_.size(), label);
        if (!archive.has(e.offset, e.length))
            archive.error("offset %u lies beyond the archive's end (%s)", e.offset, byteCount(archive.size()).c_str());
        const ByteReader entry = archive.sub(e.offset, e.length);
        size_t header = 0;  // bytes copied ahead of the packed stream
        std::vector<uint8_t> content;
        switch (e.method) {
            case 0: {
                auto bytes = entry.bytesAt(0, entry.size());
                content.assign(bytes.begin(), bytes.end());
                break;
            }
            case 1: header = 4; break;
            case 3: header = kMethod3Header; break;
            default: entry.error("unknown method %d", int(e.method));
        }
        if (e.method != 0) {
            const uint32_t unpacked = entry.u32At(header - 4);
            const size_t packed = entry.size() - header;
            if (!plausibleSize(unpacked, packed))
                entry.error("unpacked size %u is impossible for %zu packed byte%s", unpacked, packed,
                            packed == 1 ? "" : "s");
            // Method 3 keeps its 20-byte header, size field included, in front of the content.
            const size_t kept = e.method == 3 ? header : 0;
            content.resize(kept + unpacked);
            std::copy_n(entry.data(), kept, content.data());
            ByteReader stream = entry.sub(header, packed);
            lzssDecode(stream, content.data() + kept, unpacked);
        }
        out = std::move(content);
    } catch (const ReadError& err) {
        logError("%s", err.what());
        why = err.whatOf(label);
        return false;
    } catch (const std::bad_alloc&) {
        // A stored or stated size no memory holds: told with the entry it is.
        why = "there is not enough memory for its content";
        logError("%s: %s", label.c_str(), why.c_str());
        return false;
    }
    // What remains of an entry the cut runs through is handed out, as the
    // original did; the reader after it may make something of it or not.
    if (e.statedLength > e.length)
        logError("%s: %u of its %s lie beyond the archive's end (%s); %u remain", label.c_str(),
                 e.statedLength - e.length, byteCount(e.statedLength).c_str(), byteCount(data_.size()).c_str(),
                 e.length);
    return true;
}

bool KRLib::read(std::string_view name, std::vector<uint8_t>& out) const { return read(find(name), out); }

std::string EntryRead::located(std::string_view name) const {
    std::string text(name);
    if (lib) text += " in " + lib->name();
    return text;
}

std::string EntryRead::damaged(std::string_view name, std::string_view what) const {
    std::string text = located(name) + " is damaged";
    if (!what.empty()) text += ": " + std::string(what);
    return text;
}

bool Resources::openLib(const std::string& name, std::string* why) {
    KRLib lib;
    if (!lib.open(name, why)) return false;
    libs_.push_back(std::move(lib));
    return true;
}

bool Resources::read(std::string_view name, std::vector<uint8_t>& out, Lookup lookup) const {
    return fetch(name, out, lookup).read;
}

EntryRead Resources::fetch(std::string_view name, std::vector<uint8_t>& out, Lookup lookup) const {
    EntryRead r;
    // The first archive holding the name answers, even when its copy is damaged.
    for (const KRLib& lib : libs_) {
        const int index = lib.find(name);
        if (index < 0) continue;
        r.lib = &lib;
        r.read = lib.read(index, out, r.why);
        const KRLib::Entry& e = lib.entries()[size_t(index)];
        r.cut = r.read && e.statedLength > e.length;
        return r;
    }
    if (lookup == Lookup::Needed) tellUnreadableNames(name);
    return r;
}

// An entry not found where a directory holds names the game cannot ask
// for may be one of them: the player would look for a missing file. Told
// once per name, as a screen may ask again each time it is drawn.
void Resources::tellUnreadableNames(std::string_view name) const {
    std::string damage;
    for (const KRLib& lib : libs_)
        if (lib.holdsUnreadableNames())
            damage += (damage.empty() ? "" : "; ") + lib.name() + "'s directory is damaged: " + lib.unreadableNames();
    if (damage.empty()) return;
    std::string key(name);
    for (char& c : key) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (std::find(toldMissing_.begin(), toldMissing_.end(), key) != toldMissing_.end()) return;
    toldMissing_.push_back(std::move(key));
    logError("%.*s is in no archive, and %s", int(name.size()), name.data(), damage.c_str());
}

bool Resources::exists(std::string_view name) const {
    return std::any_of(libs_.begin(), libs_.end(), [&](const KRLib& lib) { return lib.find(name) >= 0; });
}

const KRLib* Resources::findLib(std::string_view name) const {
    for (const KRLib& lib : libs_)
        if (equalsIgnoreCase(lib.name(), name)) return &lib;
    return nullptr;
}

}  // namespace mt
