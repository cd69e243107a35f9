#pragma once
// The map screen's orders: a point clicked for the selected team, the order
// keys that send craft by radio (attack, extraction, pick-up, stand-off,
// leave) or set the squad's fire order, and the reinsertion of the squad by
// its insertion craft. Each order goes out by radio and comes back with its
// own texts and acknowledgement sounds; a refused order changes nothing the
// player would not see.
#include <cstdint>

namespace mt::game::mission {

// Order codes of mapOrderKey: the map button to show pressed.
enum class MapOrder : int {
    None = -1,
    FieldOfFire = 11,  // f: the squad's fire order 0
    AtTarget = 12,     // t: 1
    AtWill = 13,       // w: 2
    BoatAttack = 23,
    HelicopterAttack = 24,
    AircraftAttack = 25,
    Leave = 26,
    Extraction = 27,
    StandOff = 28,
    EmergencyPickup = 29,
};

// Stores x and z of a point clicked on the map in the map point that belongs
// to the selected team.
void mapSetWaypoint(int x, int z);
// Carries out an order key for the selected team; the order code, or -1
// when nothing was done or the order was refused.
int mapOrderKey(int key);

// Asks for the reinsertion point (map view 12); selects the insertion craft
// and returns its team index.
int reinsertBegin();
// Reinserts the squad at the craft target point; false, changing nothing
// but the messages, when it cannot.
bool reinsertConfirm();

}  // namespace mt::game::mission
