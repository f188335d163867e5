// Values the answer-mode commands derive from their validated parameters
// before they reach the SDK: option codes, options modes and the number
// limits in units of their last decimal place.
#pragma once

#include <cstdint>

namespace answer {

// Options mode of a multiple-choice start: 10 for "questionType" 1, else 9.
int mulQuestionsOptionsMode(int questionType);

// The SDK's answer-option code of "aswOption" 0 to 3 (0, 1, 2, 20).
int answerOptionCode(int aswOption);

// A number limit with "digits" decimal places (0 to 2) in units of its last
// place: clamped to 0 and to the ceiling of the digits (65535, 6553, 655),
// scaled by 1, 10 or 100 and truncated. An infinite limit clamps; a limit
// that is not a number, or digits outside 0 to 2, throw.
uint16_t scaledLimit(double limit, int digits);

// The text as atof reads it (leading white space, sign, decimal or
// hexadecimal digits, exponent, "inf", "nan"; no number gives 0).
double atofValue(const char* text);

}  // namespace answer
