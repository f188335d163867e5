// What the keypad runs send to the simulated SDK and the bridge, and the
// events they expect back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "RunFigures.h"

class SimControlClient;

namespace keypads {

constexpr int kBaseId = 1;    // the keypads' base station
constexpr int kChoices = 10;  // answer-mode numbers
constexpr int kRushAnswer = 13;

// Serial text of the keypad-th simulated keypad.
std::string keySnOf(size_t keypad);

// Control request: the keypad answers the mode running on its station.
std::string answerRequest(size_t keypad, const std::string& value, float time, int lane);

// The event the bridge sends for a simulated keypad's answer (the bridge's
// own form: compact, keys sorted).
std::string answerEvent(const char* fun, size_t keypad, const std::string& value,
                        const std::string& time);

// The texts due, in lanes, copies times each; a text of the same event name
// that is not due counts as changed.
Recheck textsDue(const std::string& name, std::vector<std::vector<std::string>> lanes,
                 const char* fun, size_t copies = 1);

// Starts answer mode `mode` on the keypads' station (keySn "0": every keypad).
void startMode(SimControlClient& control, int mode, const std::string& keySn);

// Puts keypads 0 .. count-1 on line on the keypads' station (in the SDK).
void putOnLine(SimControlClient& control, size_t count);

}  // namespace keypads
