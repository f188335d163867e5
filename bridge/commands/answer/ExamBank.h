// The question bank of a multiple-question exam: the layout code chosen by the
// exam's kind and display mode, and one five-field record per question, in
// the order of "questions", as one UTF-8 text.
#pragma once

#include <cstdint>
#include <string>

#include "core/Protocol.h"

namespace answer {

enum class ExamKind {
    Test,        // questions labelled by up to three levels of symbols
    Course,      // a course number in place of the third level
    Subjective,  // a limit and a decimal count in place of type and option
};

// The layout code of a kind: test 3/1/2 and course 7/5/6 for display modes
// 0/1/2; subjective always 4. A display mode of 3 or more is rejected.
uint8_t layoutCode(ExamKind kind, int displayMode);

// What the SDK's exam start and continuation take besides the base id.
struct ExamBank {
    uint16_t examNo = 0;
    uint8_t layoutCode = 0;
    uint16_t count = 0;  // records in text
    std::string text;    // "f1,f2,f3,f4,f5;" per question
};

// Reads "examNo" (a JSON number), "displayMode" (a JSON number; not read for
// the subjective kind) and "questions" (1 to 200 entries) from the command's
// "params" and encodes every entry. A failure throws (cmd::Rejected or a JSON
// type error); nothing is returned half built.
ExamBank encodeExam(ExamKind kind, const json& command);

}  // namespace answer
