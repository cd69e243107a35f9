// Writes a synthetic Game folder (mt.exe and its archives, no game content)
// to the given path, so the real program can be started on it by hand:
//   zv_make_game_folder /tmp/Game && zuveride --data /tmp/Game
#include <cstdio>
#include <exception>

#include "fixtures/synthetic_game.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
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
