#pragma once
// The simulation: a mission started from its set-up and advanced one frame
// at a time on the mission clock (ticks of 1/256 second, 15360 to a game
// minute). Every host (the mission loop, the headless simulation, the camp
// scenes) keeps the same frame order:
//
//   simFrameClock(t)            (simFrameClockCompressed() under time compression)
//   simFrameAnimate()
//   ...keys...
//   fade = simFrameUpdate()     (-1 none, 0 full brightness, 1792 toward black)
//   simMsgTick()
//
// and stops once ms()->done or ms()->quit is set. The simulation reaches its
// host only through SimHooks, the two vegetation hooks, the message ring and
// the sound service. simSetViewMode and misStartInsertion are declared with
// the behaviour's services (mission/behaviour/services.h).
#include <cstdint>
#include <functional>

#include "mission/behaviour/services.h"

namespace mt::game::mission {

// Job periods and the times of the mission's course, in ticks.
constexpr int32_t kTicksPerMinute = 15360;
constexpr int kShotJobPeriod = 64;
constexpr int kAiJobPeriod = 320;
constexpr int kSlowJobPeriod = 1024;
constexpr int kVegetationJobPeriod = 2304;
constexpr int kSplitTeamPeriod = 1024;
constexpr int32_t kExtractionTicks = 7424;  // from the extraction's start to its end time
constexpr int kFadeToBlack = 1792;          // the palette fade's request toward black

// View modes the simulation sets.
constexpr int kViewFirstPerson = 0;
constexpr int kViewChase = 2;
constexpr int kViewInsertion = 7;
constexpr int kViewExtraction = 8;
constexpr int kViewPlacement = 12;  // the simulation stands still in it

// False only when the mission files fail to load.
bool simInit(const MissionSetup& setup);
void simShutdown();

void simFrameClock(int ticks);
void simFrameClockCompressed();  // the clock moves on by 128
void simFrameAnimate();
int simFrameUpdate();
void simMsgTick();
void evtMissionTick();

void setSimHooks(const SimHooks& hooks);
void setVegetationHook(std::function<void(bool forced)> hook);
void setVegetationResetHook(std::function<void()> hook);

void misInsertionClear();
void misStartExtraction();
int musGetMood();  // 0 calm, 1 alert, 2 combat
void musUpdateMood();
void misCheckAlerts();
bool objectiveComplete(int i);  // objective 0..2
Unit* unitFromBody(const Obj3D* body);

// Turns the unit's body by whole degrees (nothing for the dead) and tells
// the view's heading-turn hook, in eighths of a degree; the player's keys
// and the headless scripts steer the point man with it.
void unitTurn(Unit* unit, int degrees);
void playerTurn(int degrees);  // the point man
using ViewHeadingTurnHook = void (*)(int eighths);
void setViewHeadingTurnHook(ViewHeadingTurnHook hook);  // null removes it

// Time of day.
void todSet(int hour, int minute);
void todAdd(int hours, int minutes);
void todUpdate();

}  // namespace mt::game::mission
