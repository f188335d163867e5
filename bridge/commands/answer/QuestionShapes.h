// The shape checks of the custom-question and free-question starts. Neither
// command sends anything to a base station: what they accept is only a
// matter of JSON types, so each check rejects (cmd::Rejected) a command of
// the wrong shape and looks at no content, length or range.
#pragma once

#include "core/Protocol.h"

namespace answer {

// "params" of "startKeyPadCustomQuestions": its title, option, rule,
// permission and config tables.
void checkCustomQuestions(const json& command);

// "keySnList" of "startFreeQuestion": objects with a text "keySn" (the text
// is not read as a serial: the command addresses no keypad).
void checkFreeQuestion(const json& command);

}  // namespace answer
