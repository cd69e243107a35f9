#pragma once
// The victims of one shot's resolution (internal to the combat files).
#include <array>
#include <cstdint>

#include "mission/behaviour/records.h"

namespace mt::game::mission::combat {

enum class VictimKind : uint8_t { Soldier = 0, Object = 1, Craft = 2, None = 3 };

struct Victim {
    Unit* unit = nullptr;
    WorldObject* object = nullptr;
    int16_t band = 0;  // the wound table's range band
    VictimKind kind = VictimKind::None;
};

struct Victims {
    static constexpr int kMax = 16;
    std::array<Victim, kMax> list{};
    int count = 0;
    bool full() const { return count >= kMax; }
    void add(const Victim& v) {
        if (!full()) list[size_t(count++)] = v;
    }
};

// Whether the shot's weapon resolves as an explosive: a blast radius, except
// for the launcher rifle outside its launcher mode.
bool shotExplosive(const ShotRec& shot);
// The blast circle or, without target, the cone along the shooter's heading.
void collectBlastVictims(const ShotRec& shot, Victims& out);
void collectConeVictims(const ShotRec& shot, Victims& out);
// The direct shot's victim and, when the roll hits, true with its band.
bool directShot(const ShotRec& shot, Victims& out);
// The listed world object at this address, or null.
WorldObject* listedObject(const void* address);

}  // namespace mt::game::mission::combat
