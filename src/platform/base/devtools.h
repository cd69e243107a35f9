#pragma once
// Developer commands: each registers itself with a static DevCommand object in
// the file that defines it; the game entry runs the first one named.
#include <functional>
#include <string>
#include <vector>

namespace mt::game {

using DevHandler = std::function<int(const std::vector<std::string>&)>;

class DevCommand {
public:
    // A name registered before gets the new help and handler.
    DevCommand(const char* name, const char* help, DevHandler handler);
};

// args[0] is the program's own name and is never taken as a command.
bool hasDevCommand(const std::vector<std::string>& args);
// Runs the first command named after args[0] with the arguments that follow
// it; false (exitCode untouched) when none is named.
bool runDevCommand(const std::vector<std::string>& args, int& exitCode);
void printDevCommands();

}  // namespace mt::game
