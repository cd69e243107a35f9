#pragma once
// Noises the teams make and hear.
namespace mt::game::mission {

void noiseUpdate();  // every 1024 ticks

}  // namespace mt::game::mission
