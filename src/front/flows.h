#pragma once
// The main loop's two flows. Each answers the main loop's exit code when the
// program is to end, or nothing when control goes back to the top (the menu).
#include <optional>

#include "front/main_loop.h"

namespace mt::game::flow {

std::optional<unsigned> campaignFlow(const FlowTable& t);
std::optional<unsigned> practiceFlow(const FlowTable& t);

}  // namespace mt::game::flow
