#pragma once
// What the ordnance files share (internal to them).
#include <algorithm>

#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/records.h"
#include "mission/world/exedata.h"
#include "platform/files/exeimage.h"

namespace mt::game::mission::ordnance {

inline Vec3 bodyAt(const Obj3D& b) { return {b.x, b.y, b.z}; }
inline void moveTo(Obj3D& b, const Vec3& v) {
    b.x = v.x;
    b.y = v.y;
    b.z = v.z;
}
inline bool oneOf(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }
// Posture 0..2 for the tables indexed by it.
inline int tablePosture(int posture) { return std::clamp(posture, 0, 2); }
// Distance units.
inline int muzzleHeight(int posture) { return int32_t(exe().dgDword(uint16_t(kMuzzleHeightTable + 4 * tablePosture(posture)))); }
inline int fireMode(const Projectile& p) { return p.weapon ? p.weapon->fireMode : 8; }
inline bool isThrown(const Projectile& p) { return p.modeSet == 16; }
inline bool gunBits(const Projectile& p) { return p.modeSet & 0x0F; }
// Classes that burst where they come down.
inline bool burstsOnGround(const Projectile& p) {
    return oneOf(p.weaponClass, {4, 15, 16, 20}) || (p.weaponClass == 5 && fireMode(p) == 8);
}
inline bool isTimedType(int type) { return type == 26 || type == 33; }
bool enhancedImpacts();

}  // namespace mt::game::mission::ordnance
