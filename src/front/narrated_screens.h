#pragma once
// What the intelligence, bulletin and speech screens keep between visits
// (their buttons, the practice choice, the count of bulletin visits that
// picks the chatter line), forgotten for tests that need a first visit.
namespace mt::game::front {

void intelReset();
void bullReset();
void speechReset();

}  // namespace mt::game::front
