#include "mission/world/world.h"

#include "render/world.h"
#include "render/world_file.h"

namespace mt::game::mission {

void worldFree() {
    if (render::world().open) {
        render::wldFree();
        render::worldFree();
    }
}

}  // namespace mt::game::mission
