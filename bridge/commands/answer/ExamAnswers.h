// The answer lists and the submit code of the exam control commands:
// "id,questionType,value;" per entry, in list order.
#pragma once

#include <cstdint>
#include <string>

#include "core/Protocol.h"

namespace answer {

// The answers a base station confirms: the records in GBK and their count.
struct ConfirmedAnswers {
    uint16_t count = 0;
    std::string gbk;
};

// From a list of {"id", "questionType", "value"} texts, each written verbatim
// (list: absent, null, [] or {} give no entries; another non-array throws).
// A list longer than the 16-bit count can say is rejected.
ConfirmedAnswers confirmedAnswers(const json& list);

// The answers copied to one keypad, in the command's UTF-8: the same records,
// except that "questionType" must read (atoi) as 1 to 4 and is written back
// in decimal.
std::string copiedAnswers(const json& list);

// The submit code of "commitok" (atoi): 1 gives 1 (committed), 0 gives 2;
// anything else is rejected.
uint8_t submitCode(int commitok);

}  // namespace answer
