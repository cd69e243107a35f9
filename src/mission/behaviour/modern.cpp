// The modern-gameplay rules of the enhanced preset.
#include "mission/behaviour/services.h"

namespace mt::game::mission {

// Bump detours stand in until the enhanced rules exist: units keep the
// headings the movement gives them.
void modernDetourUpdate(Unit*) {}
void modernNoteBounce(Unit*, const WorldObject*) {}

// Stands in until the air strike exists: the original preset has no flight.
void modernSpawnPhantomFlight(int, int) {}

// No air-strike flight exists until the enhanced rules do: these answer as
// the original preset does.
bool modernIsPhantomGroup(int) { return false; }
int modernPhantomStrikeOrder() { return -1; }

}  // namespace mt::game::mission
