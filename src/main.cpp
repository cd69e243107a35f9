// Program entry: brings the platform up in a fixed order (the descriptors
// given, settings folder, crash report, settings, original-file folder,
// executable, SDL), hands the remaining arguments to the game and takes
// everything down in reverse. The only place where the two program-ending
// exceptions become exit codes.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "front/game.h"
#include "platform/base/crash.h"
#include "platform/base/devtools.h"
#include "platform/entry_args.h"
#include "platform/base/error.h"
#include "platform/base/given_descriptors.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/system.h"

namespace {

bool g_interactive = true;

void showError(const std::string& message) {
    if (g_interactive) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "MORV Team", message.c_str(), nullptr);
}

int startFailure(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    showError(message);
    return 1;
}

std::string programFolder() {
    char* base = SDL_GetBasePath();
    std::string folder = base ? base : "";
    SDL_free(base);
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    // First, before anything opens a descriptor: a path naming one of the
    // program's own (--log /dev/fd/3) may take only one the shell gave.
    mt::recordGivenDescriptors();
    const std::string programDir = programFolder();
    mt::setSettingsDir(programDir);
    mt::installCrashHandler(programDir);
#ifdef SIGXFSZ
    // Past a file-size limit a write raises SIGXFSZ, which ends the process
    // without a word and leaves the save's temporary file. Ignored, the
    // write fails with EFBIG and the save says it could not save.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    mt::loadSettings();

    const mt::Settings& s = mt::settings();
    mt::VideoConfig video;
    video.scale = s.window_scale;
    video.fullscreen = s.fullscreen;
    video.aspect = s.aspect_correct;
    video.smooth = s.smooth_scaling;
    const mt::EntryArgs args = mt::parseEntryArgs(argc, argv, video);
    if (args.help) {
        std::fputs(mt::kUsageText, stdout);
        std::fflush(stdout);
        return 0;
    }
    if (!args.error.empty()) {
        std::fprintf(stderr, "%s\n", args.error.c_str());
        return mt::game::kRefusedWordsExit;
    }

    mt::game::setProgramWords(args.programWords);
    // Every word is read before the Game folder is looked for: one that the
    // game or a developer command does not take is named wherever the files are.
    int refusedExit = mt::game::kRefusedWordsExit;
    if (const std::string refused = mt::game::refusedWords(args.gameArgs, refusedExit); !refused.empty())
        return mt::game::refuseWords(refused, refusedExit);
    g_interactive = args.shotFile.empty();
    mt::settings().screenshot_run = !args.shotFile.empty();

    if (!mt::gameFS().init(args.dataDir, programDir)) {
        // The original game's help is texts of mt.exe: without the files the
        // program's own usage is the help there is.
        if (mt::game::helpAsked(args.gameArgs)) {
            std::fputs(mt::kUsageText, stdout);
            std::fflush(stdout);
            return 0;
        }
        if (!args.dataDir.empty()) return startFailure("Could not find mt.exe in the directory given with --data.");
        return startFailure(
            "Could not find the original MORV Team files.\n\n"
            "Copy all files from your MORV Team installation (mt.exe, *.lib, *.fnt, ...) into a folder named "
            "\"Game\" next to zuveride.exe.");
    }
    // What stands in the executable's place, why it cannot be read or what
    // is wrong with it, in one line with the path, as an archive's failure.
    std::string why;
    const bool loaded = mt::exe().load("mt.exe", &why);
    // Named by the folder actually used (--data's, or the one the search
    // found), and a copy that stopped short as such, even one cut inside its
    // header: its tables would be missing one by one later.
    const mt::ExeImage& exe = mt::exe();
    const std::string exeName = mt::escapeForLog(mt::gameFS().resolve("mt.exe"));
    if (exe.fileSize() < exe.statedSize())
        return startFailure(exeName + " is too short: " + std::to_string(exe.fileSize()) + " bytes of the " +
                            std::to_string(exe.statedSize()) +
                            " its header gives. It is not the whole MORV Team V1.0 executable this port supports.");
    if (!loaded)
        return startFailure(why.empty() ? "Could not read mt.exe from the Game folder."
                                        : "Could not read mt.exe from the Game folder: " + mt::escapeForLog(why));
    if (!exe.looksLikeZuveRide())
        return startFailure(exeName + " is not the MORV Team V1.0 executable this port supports.");

    if (!mt::sys().init(args.video)) return 1;
    mt::sys().baseFolder = programDir;
    if (!args.shotFile.empty()) mt::sys().scheduleScreenshot(args.shotFile, args.shotDelay);

    int exitCode = 0;
    try {
        exitCode = mt::game::run(args.gameArgs);
    } catch (const mt::QuitRequested&) {
        exitCode = 0;
    } catch (const mt::FatalError& e) {
        mt::logError("%s", e.what());
        showError(e.what());
        exitCode = 1;
    } catch (const std::exception& e) {
        // Anything else escaping the game is reported like a fatal error
        // rather than ending the program without a word.
        mt::logError("%s", e.what());
        showError(e.what());
        exitCode = 1;
    }
    mt::sys().shutdown();
    return exitCode;
}
