#pragma once
// The point man's scripts of the headless simulation: idle, walk toward the
// first objective, approach an enemy team and hold, attack it with a craft
// or the Phantom flight, or place a satchel charge and run.
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game::mission::simlog {

enum class Script : int { Idle = 0, Walk = 1, Hold = 2, Attack = 3, Demo = 4, DemoBack = 5 };

struct ScriptOptions {
    Script script = Script::Idle;
    char craft = 'b';  // b, u, a, g or G
    int demoRun = 400;
};

// One run's script: steered once a frame outside the insertion view.
class ScriptRun {
   public:
    explicit ScriptRun(const ScriptOptions& options);
    bool phantomMode() const { return phantom_; }
    void step();
    // The air strike's status line when due (Phantom mode).
    void phantomStatus();

   private:
    void steerToward(const Vec3& goal);
    void startRunning();
    void approachAndHold();
    void attackOrder();
    void phantomOrders();
    void demo();
    void placeCharge();
    void chargeReport();

    ScriptOptions o_;
    bool phantom_ = false;
    int holdDistance_ = 250;
    int steerFrames_ = 0;
    bool running_ = false;
    // Approach and hold.
    int target_ = -1;
    bool holding_ = false;
    // Orders.
    bool attackDone_ = false;
    int phantomOrdersMade_ = 0;
    int32_t nextOrderTime_ = 2000;
    bool phantomRefused_ = false;
    int32_t nextStatusTime_ = 0;
    // Demolition.
    int phase_ = 0;
    bool phaseStarted_ = false;
    Vec3 charge_;
    int chargeShot_ = -1;
    bool chargeResolved_ = false;
    Vec3 blastCentre_;
    int32_t nextReportTime_ = 0;
};

}  // namespace mt::game::mission::simlog
