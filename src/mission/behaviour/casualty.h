#pragma once
// Wounds, bleeding and first aid.
namespace mt::game::mission {

// Bleeding of every living, bleeding unit over `elapsed` ticks.
void medBleedTick(int elapsed);

}  // namespace mt::game::mission
