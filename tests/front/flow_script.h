#pragma once
// The main loop's flow table with every screen, the mission and the
// campaign operations scripted: the script is the whole run of calls the
// flow makes, with the answer of each screen, in order. A test puts the real
// operation back where it wants one (alsoReal).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/game_state.h"
#include "front/main_loop.h"

namespace flowtest {

struct FlowScriptEnd : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The expected calls: "name" or "name:answer". The menu's answers are the
// entry chosen (c, s, p) or 0; the mission's are ended, quit or failed (the
// simulation did not start); the mission files' loaded or damaged (the
// fault kDamagedFiles).
class FlowScript {
   public:
    static constexpr const char* kDamagedFiles = "c1m05.MCI is damaged";

    explicit FlowScript(const std::string& calls) {
        std::istringstream in(calls);
        for (std::string t; in >> t;) calls_.push_back(t);
    }

    mt::game::FlowTable table() {
        using mt::game::GameMode;
        mt::game::FlowTable t;
        t.title = [this] { return answer("title", "1") != "0"; };
        t.menu = [this] {
            const std::string a = answer("menu", "0");
            if (a == "c") mt::game::g().mode = GameMode::ContinueCampaign;
            if (a == "s") mt::game::g().mode = GameMode::NewCampaign;
            if (a == "p") mt::game::g().mode = GameMode::Practice;
            return a == "0" ? 0 : 1;
        };
        t.recruit = screen("recruit");
        t.campaign = screen("campaign");
        t.intel = screen("intel");
        t.briefing = screen("briefing");
        t.bulletin = screen("bulletin");
        t.insertion = screen("insertion");
        t.extraction = screen("extraction");
        t.debrief = screen("debrief");
        t.transition = step("transition");
        t.pleaseWait = step("wait");
        t.missionRun = [this] {
            const std::string a = answer("run", "ended");
            started_ = a != "failed";
            return a == "quit";
        };
        t.missionStarted = [this] { return started_; };
        t.missionUnload = step("unload");
        t.notice = [this](const std::string& text) {
            call("notice");
            notices_.push_back(text);
        };
        t.buildTeam = step("build");
        t.releaseTeam = step("release");
        t.saveAutosave = step("autosave");
        t.save = [this](int slot) { call("save" + std::to_string(slot)); };
        t.missionLoad = [this](std::string& fault) {
            if (answer("missionLoad", "loaded") == "loaded") return true;
            fault = kDamagedFiles;
            return false;
        };
        t.missionFreeMtm = step("freeMtm");
        t.rosterNew = [this](int pool) { call("rosterNew" + std::to_string(pool)); };
        t.rosterFree = step("rosterFree");
        return t;
    }

    // Runs the main loop on `t` (this script's table, some of it replaced)
    // with its output captured, until the loop returns or the script ends;
    // the script must have been played whole. Answers what it wrote to
    // standard error.
    std::string run(const mt::game::FlowTable& t) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        try {
            EXPECT_EQ(mt::game::mainLoop(t), 0u);
        } catch (const FlowScriptEnd&) {
        }
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(left(), 0u);
        return err;
    }

    size_t left() const { return calls_.size() - next_; }
    // The texts of the notices the flow told, in order.
    const std::vector<std::string>& notices() const { return notices_; }

   private:
    std::vector<std::string> calls_;
    size_t next_ = 0;
    bool started_ = false;
    std::vector<std::string> notices_;

    std::string call(const std::string& name) {
        if (next_ >= calls_.size()) {
            ADD_FAILURE() << "unexpected call " << name << " after the script";
            throw FlowScriptEnd(name);
        }
        const std::string& want = calls_[next_++];
        const std::string wantName = want.substr(0, want.find(':'));
        if (wantName != name) {
            ADD_FAILURE() << "call " << next_ << ": " << name << ", expected " << want;
            throw FlowScriptEnd(name);
        }
        return want.find(':') == std::string::npos ? std::string() : want.substr(want.find(':') + 1);
    }
    std::string answer(const std::string& name, const std::string& fallback) {
        const std::string a = call(name);
        return a.empty() ? fallback : a;
    }
    std::function<int()> screen(const std::string& name) {
        return [this, name] { return std::stoi(answer(name, "2")); };
    }
    std::function<void()> step(const std::string& name) {
        return [this, name] { call(name); };
    }
};

// A scripted call that also runs the real operation after it.
template <class... A>
std::function<void(A...)> alsoReal(std::function<void(A...)> scripted, std::function<void(A...)> real) {
    return [scripted, real](A... a) {
        scripted(a...);
        real(a...);
    };
}

}  // namespace flowtest
