#pragma once
// The mission's world layer over the render world. Its operations bear the
// names of the render world's, which they wrap, with the mission's own steps
// around them: never `using namespace` either namespace.
namespace mt::game::mission {

// Frees the world file's objects and the render world when one is open.
void worldFree();

}  // namespace mt::game::mission
