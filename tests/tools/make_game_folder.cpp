// Writes a synthetic Game folder (mt.exe and its archives, no game content)
// to the given path, so the real program can be started on it by hand:
//   zv_make_game_folder /tmp/Game && zuveride --data /tmp/Game
#include <cstdio>
#include <cstring>
#include <exception>

#include "fixtures/synthetic_game.h"
#include "platform/base/log.h"

namespace {

void usage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s FOLDER\n"
                 "Writes a synthetic Game folder (no game content) to FOLDER, for zuveride --data FOLDER.\n"
                 "A folder whose name begins with '-' is written as ./-NAME.\n",
                 program);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return 0;
    }
    // A word like --help or -o is an option this tool does not have, never
    // the name of a 2 MB folder to write into the working folder.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
        if (argc == 2 && argv[1][0] == '-')
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], mt::escapeForLog(argv[1]).c_str());
        usage(stderr, argv[0]);
        return 2;
    }
    try {
        fx::SyntheticGame().writeTo(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("synthetic Game folder written to %s\n", argv[1]);
    return 0;
}
