// The simulated keypads: the answer mode running on each base station, the
// keypads' start reports, their answers in that mode, and their confirmations
// of keypad writes, all in the formats real keypads use.
#pragma once

#include <string>
#include <vector>

#include "SimAnswers.h"
#include "SimOnLineKeypads.h"

namespace vxsim {

// The keypad's own reports for one accepted request `fn` (the confirmations
// of keypad writes); ExitEvent also ends the answer mode it stops.
std::vector<ParamReport> keypadAnswersTo(const std::string& fn, const json& args, int times,
                                         std::vector<BaseStation>& bases, OnLineKeypads& keypads);

// The base stations reached by baseId start answer mode `mode`, whose answers
// carry the sub-kind eventMode. keySn 0 starts it for every keypad; otherwise
// the keypad, when it is on line there, reports the start (vote report 302,
// 301 for the text answer).
std::vector<ParamReport> keypadStarts(int baseId, unsigned long long keySn, int mode, int eventMode,
                                      std::vector<BaseStation>& bases,
                                      const OnLineKeypads& keypads);

struct KeypadAnswer {
    std::string value;
    float time = 0.0f;
    std::string seq = "1";  // question number of a question set; "255" commits it
};

// The report with which the keypad answers the mode running on its base
// station; throws std::invalid_argument when the keypad is unknown, no mode
// runs there, or the mode takes no keypad answers.
ParamReport keypadAnswerReport(const std::string& keySn, const KeypadAnswer& answer,
                               const std::vector<BaseStation>& bases, const OnLineKeypads& keypads);

}  // namespace vxsim
