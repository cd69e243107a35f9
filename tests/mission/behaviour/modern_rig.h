#pragma once
// The combat rig with the enhanced rules switched on (the Enhanced preset
// and `modern_gameplay`); the settings come back afterwards.
//
//   rules(mt::Preset::Original, true);  // modern_gameplay set, yet the original rules
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/modern.h"
#include "platform/base/settings.h"

namespace moderntest {

class ModernTest : public combattest::CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        saved_ = mt::settings();
        rules(mt::Preset::Enhanced, true);
    }
    void TearDown() override {
        mt::settings() = saved_;
        CombatTest::TearDown();
    }
    static void rules(mt::Preset preset, bool on) {
        mt::settings().preset = preset;
        mt::settings().modern_gameplay = on;
    }

    // The three settings of the switch, the last the only one that is on.
    struct Switch {
        mt::Preset preset;
        bool modern;
        bool on;
    };
    static constexpr Switch kSwitches[] = {
        {mt::Preset::Original, true, false}, {mt::Preset::Enhanced, false, false}, {mt::Preset::Enhanced, true, true}};

   private:
    mt::Settings saved_;
};

}  // namespace moderntest
