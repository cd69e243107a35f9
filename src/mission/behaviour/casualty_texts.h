#pragma once
// The casualty events' squad texts (internal to the casualty files).
#include <cstdint>
#include <string>

#include "mission/world/records.h"

namespace mt::game::mission::casualty {

constexpr uint16_t kRoleTexts = 7308;  // a pointer a member slot
constexpr uint16_t kHelperOrder = 2204;  // four words: member slots tried in turn
constexpr int kHelperOrderWords = 4;

// The role text of the member's slot.
std::string role(const Unit& u);
// dsText(a) + role + dsText(b): the point man's lines.
std::string pointManLine(uint16_t a, const Unit& u, uint16_t b);
// dsText(a) + role + dsText(b) + name + dsText(c): another member's lines.
std::string memberLine(uint16_t a, const Unit& u, uint16_t b, uint16_t c);

}  // namespace mt::game::mission::casualty
