#pragma once
// The typed sheet the debrief shows on 'p': where and when the mission took
// place, how it was supported, what was achieved, the losses on both sides,
// the shooting and the points. It reads the campaign's record of the mission
// just played and changes nothing.
#include <string>
#include <vector>

namespace mt::game::front {

// One typed line of the sheet: the 4x6 font's row and column.
struct ReportLine {
    int x = 0;
    int y = 0;
    std::string text;
};

struct PostMissionReport {
    std::vector<ReportLine> lines;  // in the order they are typed
    int pointsRow = 0;              // the embossed points line's y
    std::string pointsLabel;
    std::string points;  // padded on the left with spaces to 4 characters
};

// The mission's points as the debrief shows them: 0 when negative.
int debriefPoints();
// The sheet for the campaign's current mission with `score` points.
PostMissionReport postMissionReport(int score);
// Draws the sheet over the clipboard picture already on the page.
void drawPostMissionReport();

}  // namespace mt::game::front
