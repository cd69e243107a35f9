#pragma once
// The menu and the difficulty screen load their button lists once and keep
// them for the process; tests that change the executable's tables forget
// them here so the next entry reads them again.
namespace mt::game {
void menuReset();
}
namespace mt::game::front {
void difficultyReset();
}
