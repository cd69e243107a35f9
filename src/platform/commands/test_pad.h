#pragma once
// The pieces of the --test-pad developer command: synthetic pad events pushed
// into SDL's queue, real-time runs of the input layer that record what the
// game would see, and the report lines. The command itself (its cases and
// registration) lives in test_pad.cpp.
#include <string>
#include <vector>

#include "platform/input/input_layer_mode.h"

namespace mt::padtest {

// What the game saw during one step.
struct Sample {
    std::vector<int> keys;       // getKey results, in order, zeros left out
    int lastDx = 0, lastDy = 0;  // the last non-zero getMotion
    int motionFrames = 0;        // frames with non-zero motion

    // Appends a later step.
    void join(const Sample& later);
    bool noMotion() const { return motionFrames == 0; }
    // Exactly the one key `code` and nothing else.
    bool exactly(int code) const { return keys.size() == 1 && keys[0] == code; }
    // Between lo and hi keys, every one `code`.
    bool allOf(int code, size_t lo, size_t hi) const;
};

// Synthetic gamepad events of pad 0, through SDL's queue so the System's event
// pump handles them like a real controller's. Button and axis numbers are
// SDL's game-controller numbering.
void buttonDown(int button);
void buttonUp(int button);
void setAxis(int axis, int value);

// Sets the input layer's mode, then frame by frame until `seconds` of wall
// time have passed: game clock, getKey, getMotion, 10 ms of the System's delay.
Sample runFrames(double seconds, engine::InputMode mode);
// Button down for 0.05 s, then up for 0.45 s.
Sample tap(int button, engine::InputMode mode);
// First down, second down, both up (second first), in action mode.
Sample chord(int first, int second);
// Axis to full travel for 0.05 s, then back to 0 for 0.45 s, in action mode.
Sample pull(int axis);

// Runs of equal codes as "%04X " or "%04Xx%d ", or "(none)".
std::string keysText(const std::vector<int>& keys);
// One report line of a sampled case, and of a case without a sample.
std::string sampledLine(bool ok, const std::string& name, const Sample& s, const std::string& expect);
std::string plainLine(bool ok, const std::string& name);

}  // namespace mt::padtest
