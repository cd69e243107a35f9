/*
 * Copies the weapon, item, wound, noise, sine and arctangent tables out of a loaded executable
 * image into one process-wide GameData, and serves lookups that read row 0 for an index outside a
 * table. Tables turns segment:offset addresses into image offsets and stops with a fatal error
 * when a record lies beyond the image. readGameData fills a fresh GameData through Tables, and
 * loadGameData installs the result into gd() once. The row lookups and woundScan read gd(), so
 * until loadGameData runs they see default values.
 */
#include "mission/world/exedata.h"

#include "platform/base/error.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"

namespace mt::game::mission {

namespace {

// The image offset is (segment − 0x1000) × 16 + offset; for example, 0x1002:0x0010 reads image
// byte 0x30.
constexpr uint32_t kLoadSegment = 0x1000;  // DOS loaded the module at this paragraph
constexpr size_t kWeaponRecord = 34;
constexpr size_t kItemRecord = 6;
constexpr size_t kWoundRecord = 4;

class Tables {
   public:
    explicit Tables(std::span<const uint8_t> image) : r_(image, "mt.exe") {}

    // The bytes of one record, or the fatal error naming it.
    ByteReader record(uint16_t seg, uint16_t off, size_t length) const {
        const uint64_t index = (uint64_t(seg) - kLoadSegment) * 16 + off;
        if (!r_.has(index, length)) fatal("mt.exe table %04X:%04X missing", unsigned(seg), unsigned(off));
        return r_.sub(index, length);
    }

    // A zero-terminated text of the data segment, cut where the image ends.
    std::string text(uint16_t offset) const {
        std::string s;
        // The text stops at a NUL or at the end of the image, so a text with no terminator is cut
        // short rather than failing.
        for (uint64_t i = (uint64_t(kDataSeg) - kLoadSegment) * 16 + offset; r_.has(i, 1) && r_.u8At(i) != 0; ++i)
            s.push_back(char(r_.u8At(i)));
        return s;
    }

    template <size_t N>
    void words(uint16_t seg, uint16_t off, std::array<int16_t, N>& out) const {
        // Each word is fetched as its own 2-byte record, so a missing word is reported with its
        // own address.
        for (size_t i = 0; i < N; ++i) out[i] = int16_t(record(seg, uint16_t(off + 2 * i), 2).u16At(0));
    }

   private:
    ByteReader r_;
};

}  // namespace

GameData& gd() {
    // A function-local static gives a single instance, created on the first call.
    static GameData data;
    return data;
}

GameData readGameData(std::span<const uint8_t> image) {
    const Tables t(image);
    GameData d;
    for (size_t r = 0; r < d.weapons.size(); ++r) {
        const ByteReader rec = t.record(kDataSeg, uint16_t(kWeaponTable + kWeaponRecord * r), kWeaponRecord);
        WeaponRow& row = d.weapons[r];
        // The record's first two words are data-segment offsets of the two names; the values start
        // at byte 4.
        row.name = t.text(rec.u16At(0));
        row.name2 = t.text(rec.u16At(2));
        for (size_t k = 0; k < row.v.size(); ++k) row.v[k] = int16_t(rec.u16At(4 + 2 * k));
    }
    for (size_t i = 0; i < d.items.size(); ++i) {
        const ByteReader rec = t.record(kItemSeg, uint16_t(kItemRecord * i), kItemRecord);
        d.items[i] = {t.text(rec.u16At(0)), t.text(rec.u16At(2)), int16_t(rec.u16At(4))};
    }
    for (size_t e = 0; e < d.wounds.size(); ++e) {
        const ByteReader rec = t.record(kWoundSeg, uint16_t(kWoundRecord * e), kWoundRecord);
        d.wounds[e] = {rec.u8At(0), rec.u8At(1), int16_t(rec.u16At(2))};
    }
    t.words(kNoiseSeg, 0, d.noise);
    t.words(kSineSeg, kSineOff, d.sine);
    t.words(kAtanSeg, kAtanOff, d.atan);
    return d;
}

void loadGameData() {
    // Once data is loaded, later calls do nothing.
    if (gd().loaded) return;
    GameData d = readGameData(exe().image());
    d.loaded = true;
    // gd() is replaced only after every table has been read.
    gd() = std::move(d);
}

// A type outside 0..33 reads row 0.
const WeaponRow& weaponRow(int type) { return gd().weapons[type >= 0 && type < kWeaponTypes ? size_t(type) : 0]; }

const ItemRow& itemRow(int type) { return gd().items[type >= 0 && type < kItemTypes ? size_t(type) : 0]; }

int16_t noiseLoudness(int kind) { return gd().noise[kind >= 0 && kind < kNoiseKinds ? size_t(kind) : 0]; }

int16_t woundScan(int start, int roll) {
    // Bounds are inclusive and the first matching row from start wins.
    for (int e = start < 0 ? 0 : start; e < kWoundRows; ++e) {
        const WoundRow& w = gd().wounds[size_t(e)];
        if (w.lo <= roll && roll <= w.hi) return w.value;
    }
    return 0;
}

std::string dsText(uint16_t offset) { return exe().dgString(offset); }

std::string dsTextPtr(uint16_t offset) { return exe().dgString(exe().dgWord(offset)); }

}  // namespace mt::game::mission
