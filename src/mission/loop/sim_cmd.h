#pragma once
// --sim-mission: the headless mission simulation (sim_cmd.cpp).
#include <string>
#include <vector>

namespace mt::game::mission::simlog {

// The words after the command's name -> the exit code: 0 the run finished,
// 1 the log cannot be written or the mission not started, 2 bad arguments.
int simMissionCommand(const std::vector<std::string>& args);

}  // namespace mt::game::mission::simlog
