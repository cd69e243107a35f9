// The briefing's narration: eleven steps six seconds apart, each a line, a
// camera waypoint over the place it names and a continuation line. Steps
// about a second or third objective the mission lacks are skipped; once the
// last line has been shown and the camera has little left to fly, the
// narration ends and the main page returns.
#include <algorithm>
#include <cstdint>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/panels/panels.h"
#include "campaign/ui/buttons.h"
#include "front/brfcam.h"
#include "front/briefing_state.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kBrfNarration = 9606;     // words 0..10
constexpr uint16_t kBrfObjectiveTypes = 7518;
constexpr uint16_t kBrfTeamTypes = 7292;
constexpr uint16_t kBrfStrength = 9586;      // words 0..8
constexpr int kBrfStrongest = 8;
constexpr int kBrfLastStep = 10;

constexpr int kBrfLineTicks = 1280;
constexpr int kBrfLineStyle = 1;  // bold

enum BrfTarget { kBrfObjective1, kBrfObjective2, kBrfObjective3, kBrfStart, kBrfPickUp };

std::string brfText(uint16_t offset) { return exe().dgString(offset); }
std::string brfTable(uint16_t table, int i) { return tableString(table, i); }

// An objective's text block up to its first NUL, at most 40 characters.
std::string brfBlock(const std::array<char, 40>& block) {
    const auto end = std::find(block.begin(), block.end(), '\0');
    return std::string(block.begin(), end);
}

void brfNarrate(const std::string& line, BrfTarget target, int height, const std::string& second) {
    BriefingState& s = briefingState();
    msg::add(line, kBrfLineStyle, kBrfLineTicks, 0, 0);
    brfcam::push(&s.targets[size_t(target)], height, kBrfLineTicks, 0, 1);
    msg::add(second, kBrfLineStyle, 0, 0, 0);
}

// The enemy-strength entry: the team count is a signed word of the ".mci",
// so a negative one takes the weakest entry instead of reading before the table.
int brfStrengthIndex(int16_t teams) { return std::clamp<int>(teams, 0, kBrfStrongest); }

}  // namespace

int briefingStrengthIndex() { return brfStrengthIndex(campaign::mci().teamCount); }

void briefingStep() {
    BriefingState& s = briefingState();
    const campaign::MissionInfo& info = campaign::mci();
    const auto& obj = info.objectives;
    const bool has2 = obj[1].kind != 0;
    const bool has3 = obj[2].kind != 0;
    int skip = 0;
    switch (s.step) {
        case 0: brfNarrate(brfTable(kBrfNarration, 0), kBrfStart, 7200, brfText(15727)); break;
        case 1: brfNarrate(brfTable(kBrfNarration, 1), kBrfStart, 3000, s.area + brfText(15728)); break;
        case 2:
            brfNarrate(brfTable(kBrfNarration, 2) + brfTable(kBrfObjectiveTypes, obj[0].kind), kBrfObjective1, 1800,
                       brfBlock(obj[0].text1));
            if (!has2) skip = 2;
            break;
        case 3:
            if (!has2) break;
            brfNarrate(brfTable(kBrfNarration, 3) + brfTable(kBrfObjectiveTypes, obj[1].kind), kBrfObjective2, 2100,
                       brfBlock(obj[1].text1));
            if (!has3) skip = 1;
            break;
        case 4:
            if (!has3) break;
            brfNarrate(brfTable(kBrfNarration, 4) + brfTable(kBrfObjectiveTypes, obj[2].kind), kBrfObjective3, 2550,
                       brfBlock(obj[2].text1));
            break;
        case 5:
            brfNarrate(brfTable(kBrfNarration, 5) + brfTable(kBrfTeamTypes, insertionTeamType()) + brfText(15730),
                       kBrfStart, 3150, brfText(15732));
            break;
        case 6:
            brfNarrate(brfTable(kBrfNarration, 6) + brfBlock(obj[0].text2), kBrfObjective1, 1950, brfText(15733));
            if (!has2) skip = 1;
            break;
        case 7:
            if (!has2) break;
            brfNarrate(brfTable(kBrfNarration, 7) + brfBlock(obj[1].text2), kBrfObjective2, 1800, brfText(15734));
            break;
        case 8:
            brfNarrate(brfText(15735) + brfTable(kBrfTeamTypes, extractionTeamType()), kBrfPickUp, 1950,
                       brfTable(kBrfNarration, 8));
            break;
        case 9:
            brfNarrate(brfTable(kBrfNarration, 9) + brfTable(kBrfTeamTypes, fireSupportTeamType()) + brfText(15738),
                       kBrfStart, 4500, brfText(15740));
            break;
        case 10:
            brfNarrate(brfTable(kBrfNarration, 10) + brfTable(kBrfStrength, brfStrengthIndex(info.teamCount)),
                       kBrfStart, 7200, brfText(15741));
            break;
        default: break;
    }
    if (s.step < kBrfLastStep)
        s.step += skip + 1;
    else if (s.step == kBrfLastStep)
        s.step = kBrfLastStep + 1;
    if (s.step >= kBrfLastStep && msg::count() < 2 && brfcam::count() < 3) {
        s.step = 0;
        s.mode = BriefingMode::Main;
        ui().redrawFrames = 2;
    }
}

}  // namespace mt::game::front
