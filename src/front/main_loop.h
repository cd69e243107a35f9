#pragma once
// The game's state machine above the screens: the title, the main menu, and
// the flows of a campaign (steps 0..8: recruit, campaign, intelligence,
// briefing, bulletin, insertion, mission, extraction, debrief), of a
// practice mission (intelligence, briefing, mission, debrief) and of a
// mission given on the command line. It holds no state of its own: it
// steers the game-flow state and the campaign.
//
// The screens, the mission and the campaign operations the flow calls are
// reached through a table, so tests can script every answer and count every
// call; mainLoop() runs the real ones.
#include <functional>
#include <string>
#include <vector>

namespace mt::game {

struct FlowTable {
    // Screens: 0 quit the program, 1 back, other go on (title and menu: 0
    // quit, other go on).
    std::function<bool()> title;
    std::function<int()> menu;
    std::function<int()> recruit, campaign, intel, briefing, bulletin, insertion, extraction, debrief;

    // The mission: its fade-out, the please-wait panel, the run (true: the
    // player quit the program), whether that run started, its release.
    std::function<void()> transition;
    std::function<void()> pleaseWait;
    std::function<bool()> missionRun;
    std::function<bool()> missionStarted;
    std::function<void()> missionUnload;
    // Tells the player on screen what went wrong (a mission that did not
    // start, or whose files are missing or damaged).
    std::function<void(const std::string& text)> notice;

    // Campaign operations.
    std::function<void()> buildTeam, releaseTeam;
    std::function<void()> saveAutosave;
    std::function<void(int slot)> save;
    // Loads the mission's files and the renderer's data it is drawn with;
    // false, with the few words a notice has room for in `fault`, when one
    // is missing or damaged.
    std::function<bool(std::string& fault)> missionLoad;
    std::function<void()> missionFreeMtm;
    // What is wrong with each soldier file of the coming mission's squad
    // that is there but damaged ("MORV04.SE in LIB01.LIB is damaged: unknown
    // method 9"); none, or no function, when every file is whole or missing.
    std::function<std::vector<std::string>()> squadFileDamage;
    std::function<void(int pool)> rosterNew;
    std::function<void()> rosterFree;
};

// The real screens, mission and campaign operations.
FlowTable realFlowTable();

// Runs until the player leaves the program; the exit code: 0, or 1 when a
// mission given on the command line could not start (its files included).
unsigned mainLoop();
unsigned mainLoop(const FlowTable& table);

}  // namespace mt::game
