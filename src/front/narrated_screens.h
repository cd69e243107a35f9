#pragma once
// What the intelligence, bulletin and speech screens keep between visits
// (their buttons, the practice choice, the count of bulletin visits that
// picks the chatter line), forgotten for tests that need a first visit.
namespace mt::game::front {

void intelForget();
void bullForget();
void speechForget();

}  // namespace mt::game::front
