// Program entry. Start-up brings the platform up in a fixed order and hands
// the remaining arguments to the game; this first version stops after the
// settings, until the original-file and video layers exist.
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/log.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    mt::setSettingsDir("");
    mt::loadSettings();
    mt::logInfo("MORV Team source port: nothing to play yet");
    return 0;
}
