// The flow's own saves, as the program installs them (the real flow table):
// the autosave before each briefing and practice's slot 8. A failure is told
// once on that road, and again only after a save on it went through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "campaign/roster.h"
#include "campaign_screens_rig.h"
#include "fixtures/failing_writes.h"
#include "front/main_loop.h"

namespace campaignscreentest {
namespace {

using FlowAutosave = CampaignScreensTest;

TEST_F(FlowAutosave, AFailureIsToldOncePerRoad) {
    const g::FlowTable t = g::realFlowTable();
    const fs::path blocked = saves() / "c8.cmp";
    fx::FailingWrites full;
    const std::string notice = "Could not save c8.cmp: " + full.reason();
    struct Call {
        const char* name;
        bool writable;
        std::function<void()> save;
        bool told;
    };
    const Call calls[] = {
        {"before a briefing", false, t.saveAutosave, true},
        {"before the briefing again", false, t.saveAutosave, false},
        {"practice", false, [&t] { t.save(g::kAutosaveSlot); }, false},
        {"written", true, t.saveAutosave, false},
        {"failing anew", false, t.saveAutosave, true},
    };
    c::rosterNew(0);
    for (const Call& k : calls) {
        SCOPED_TRACE(k.name);
        if (k.writable) full.allow(blocked);
        else full.fail(blocked);
        NoticeWatch watch;
        watch.texts = {notice};
        // Enter closes a notice; without one the key is never read.
        f::setKeyScript("Enter@0.3");
        StepClock::onStep = [&](int) { watch.look(); };
        testing::internal::CaptureStderr();
        k.save();
        testing::internal::GetCapturedStderr();
        StepClock::onStep = nullptr;
        EXPECT_EQ(watch.seen(), k.told ? std::vector<std::string>{notice} : std::vector<std::string>{});
        if (k.writable) {
            EXPECT_TRUE(fs::is_regular_file(saves() / "c8.cmp"));
        }
    }
}

}  // namespace
}  // namespace campaignscreentest
