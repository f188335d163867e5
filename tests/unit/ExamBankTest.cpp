/*
 * Checks how an exam command becomes a text of five-field records with a count, a layout code and
 * an exam number. The exam kind and the display mode give the layout code, and the layout decides
 * which symbols of a question are read, which are ignored and which must be there. Symbols fill
 * the leading fields from the right, with "0" for the ones not used. A single bad question refuses
 * the whole exam by an exception, which the helpers turn into an empty optional or false.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/answer/ExamBank.h"
#include "core/Protocol.h"

using answer::ExamKind;

namespace {

// The defaults suit tests that care about the questions alone. The parameters are json so that a
// test can pass texts, booleans or fractions where whole numbers are expected.
json examCommand(const json& questions, const json& displayMode = 0, const json& examNo = 7)
{
    return {
        {"params", {{"examNo", examNo}, {"displayMode", displayMode}, {"questions", questions}}}};
}

// The text of the one record encoded from entry, or nothing when refused.
std::optional<std::string> record(ExamKind kind, int displayMode, const json& entry)
{
    try {
        // The entry goes in as an array of one, so the exam text is exactly that entry's record.
        return answer::encodeExam(kind, examCommand(json::array({entry}), displayMode)).text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The member names are long, so the tables below use these short forms for the three symbol
// levels, the first being the outermost.
const char* const L1 = "questionLevel1Symbol";
const char* const L2 = "questionLevel2Symbol";
const char* const L3 = "questionLevel3Symbol";

}  // namespace

// For tests, modes 0, 1 and 2 give 3, 1 and 2; for courses the code is 4 higher, giving 7, 5 and
// 6. The subjective kind gives 4 even for mode 5, so its mode is not checked, while the other two
// refuse anything outside 0 to 2.
TEST(ExamBank, LayoutCodesByKindAndDisplayMode)
{
    struct Case {
        ExamKind kind;
        int displayMode;
        int code;
    };
    const Case cases[] = {
        {ExamKind::Test, 0, 3},       {ExamKind::Test, 1, 1},       {ExamKind::Test, 2, 2},
        {ExamKind::Course, 0, 7},     {ExamKind::Course, 1, 5},     {ExamKind::Course, 2, 6},
        {ExamKind::Subjective, 0, 4}, {ExamKind::Subjective, 5, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer::layoutCode(c.kind, c.displayMode), c.code) << c.displayMode;
    for (int refused : {3, -1}) {
        EXPECT_THROW(answer::layoutCode(ExamKind::Test, refused), std::exception);
        EXPECT_THROW(answer::layoutCode(ExamKind::Course, refused), std::exception);
    }
}

// Follows two questions through the encoder. Question A has type 1 and no option, so the option
// count falls back to 4. Question B has type 3, for which the option "7" is dropped and 0 written.
// The records follow one another with no separator beyond their own semicolon.
TEST(ExamBank, WorkedExampleGivesTwoRecordsBackToBack)
{
    const json questions = {{{L1, "A"}, {"questionType", "1"}},
                            {{L1, "B"}, {"questionType", "3"}, {"option", "7"}}};
    const answer::ExamBank exam =
        answer::encodeExam(ExamKind::Test, examCommand(questions, 1, 70000));
    EXPECT_EQ(exam.text, "0,0,A,1,4;0,0,B,3,0;");
    EXPECT_EQ(exam.count, 2);
    EXPECT_EQ(exam.layoutCode, 1);
    // The exam number keeps its low 16 bits: 70000 - 65536 is 4464.
    EXPECT_EQ(exam.examNo, 70000 & 0xFFFF);
}

// Every row of the record table, and the symbol combinations no row takes.
TEST(ExamBank, EveryRecordRow)
{
    const json t1 = {{"questionType", "1"}};
    // Adds question type 1, so a row shows just the members it is about and its record ends in
    // "1,4". The subjective rows do without it, as that kind takes no question type.
    auto with = [&](json entry) {
        entry.update(t1);
        return entry;
    };
    struct Case {
        const char* name;
        ExamKind kind;
        int displayMode;
        json entry;
        // An empty optional means that the encoder must refuse the entry.
        std::optional<std::string> expected;
    };
    // A symbol that the layout ignores may have any type, as with L2 set to 5 in mode 1, but the
    // same kind of value is refused where the layout reads it. A null symbol counts as absent.
    // Courses run from 1 to 9 and are written as numbers, so "09" becomes 9. The decimal value is
    // cut to its low byte before its range is checked, so 258 passes as 2 while 3 is refused.
    const Case cases[] = {
        {"test 1: L2, L3 ignored", ExamKind::Test, 1, with({{L1, "a"}, {L2, 5}, {L3, "c"}}),
         "0,0,a,1,4;"},
        {"test 2", ExamKind::Test, 2, with({{L1, "a"}}), "0,0,a,1,4;"},
        {"test 3: L1 L2 L3", ExamKind::Test, 0, with({{L1, "a"}, {L2, "b"}, {L3, "c"}}),
         "a,b,c,1,4;"},
        {"test 3: L1 L2", ExamKind::Test, 0, with({{L1, "a"}, {L2, "b"}, {L3, nullptr}}),
         "0,a,b,1,4;"},
        {"test 3: L1", ExamKind::Test, 0, with({{L1, "a"}}), "0,0,a,1,4;"},
        {"test 3: L1 L3 without L2", ExamKind::Test, 0, with({{L1, "a"}, {L3, "c"}}), std::nullopt},
        {"test 3: no L1", ExamKind::Test, 0, with({{L2, "b"}, {L3, "c"}}), std::nullopt},
        {"test 3: L2 not a text", ExamKind::Test, 0, with({{L1, "a"}, {L2, 2}}), std::nullopt},
        {"course 5: L2 ignored", ExamKind::Course, 1, with({{L1, "a"}, {L2, "b"}, {"course", "3"}}),
         "0,a,3,1,4;"},
        {"course 6", ExamKind::Course, 2, with({{L1, "a"}, {"course", "09"}}), "0,a,9,1,4;"},
        {"course 6: no course", ExamKind::Course, 2, with({{L1, "a"}}), std::nullopt},
        {"course 7: L1 L2 CS, L3 ignored", ExamKind::Course, 0,
         with({{L1, "a"}, {L2, "b"}, {L3, 1}, {"course", "2"}}), "a,b,2,1,4;"},
        {"course 7: L1 CS", ExamKind::Course, 0, with({{L1, "a"}, {"course", "2"}}), "0,a,2,1,4;"},
        {"course 7: L1 L2 without CS", ExamKind::Course, 0, with({{L1, "a"}, {L2, "b"}}),
         std::nullopt},
        {"course 7: L1 without CS", ExamKind::Course, 0, with({{L1, "a"}}), std::nullopt},
        {"course 0", ExamKind::Course, 1, with({{L1, "a"}, {"course", "0"}}), std::nullopt},
        {"course 10", ExamKind::Course, 1, with({{L1, "a"}, {"course", "10"}}), std::nullopt},
        {"subjective", ExamKind::Subjective, 9, {{L1, "s"}, {"toplimit", "600"}}, "0,s,600,0,0;"},
        {"subjective 601", ExamKind::Subjective, 0, {{L1, "s"}, {"toplimit", "601"}}, std::nullopt},
        {"subjective 0", ExamKind::Subjective, 0, {{L1, "s"}, {"toplimit", "0"}}, std::nullopt},
        {"subjective decimal 258 is 2",
         ExamKind::Subjective,
         0,
         {{L1, "s"}, {"toplimit", "1"}, {"decimal", "258"}},
         "0,s,1,0,2;"},
        {"subjective decimal 3",
         ExamKind::Subjective,
         0,
         {{L1, "s"}, {"toplimit", "1"}, {"decimal", "3"}},
         std::nullopt},
        {"subjective without limit", ExamKind::Subjective, 0, {{L1, "s"}}, std::nullopt},
        {"not an object", ExamKind::Test, 1, json::array({L1}), std::nullopt},
        {"null entry", ExamKind::Test, 1, nullptr, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record(c.kind, c.displayMode, c.entry), c.expected) << c.name;
}

// Types 1 and 2 take an option count from 1 to 10, with 4 when it is absent. Types 3 and 4 write 0
// without looking at the option, so even "99" or the number 5 passes there. The type itself must
// be a text from 1 to 4, with leading zeros allowed.
TEST(ExamBank, QuestionTypeAndOption)
{
    struct Case {
        json type;
        json option;  // null: absent
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"2", nullptr, "0,0,A,2,4;"}, {"04", "99", "0,0,A,4,0;"}, {"3", "99", "0,0,A,3,0;"},
        {"3", 5, "0,0,A,3,0;"},       {"1", "10", "0,0,A,1,10;"}, {"1", "0", std::nullopt},
        {"1", "11", std::nullopt},    {"1", 3, std::nullopt},     {"0", nullptr, std::nullopt},
        {"5", nullptr, std::nullopt}, {1, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        json entry = {{L1, "A"}, {"questionType", c.type}};
        // Null in the table leaves the member out, since the rows are meant to test an absent
        // option and not a null one.
        if (!c.option.is_null()) entry["option"] = c.option;
        EXPECT_EQ(record(ExamKind::Test, 1, entry), c.expected) << entry.dump();
    }
}

// An exam needs 1 to 200 questions in a real array. Exam number and display mode must be numbers,
// so the texts "1" and "7" are refused although they could be read as such.
TEST(ExamBank, QuestionCountAndEnvelopeValues)
{
    const json one = {{L1, "A"}, {"questionType", "3"}};
    // Tells acceptance from refusal without looking at the result, which suits the many envelope
    // shapes below.
    auto accepted = [](const json& command, ExamKind kind = ExamKind::Test) {
        try {
            answer::encodeExam(kind, command);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    EXPECT_TRUE(accepted(examCommand(json::array({one}))));
    // Building the json from a vector gives an array of 200 equal questions; the next line goes
    // one past the limit.
    EXPECT_TRUE(accepted(examCommand(json(std::vector<json>(200, one)))));
    EXPECT_FALSE(accepted(examCommand(json(std::vector<json>(201, one)))));
    EXPECT_FALSE(accepted(examCommand(json::array())));
    EXPECT_FALSE(accepted(examCommand(nullptr)));
    // An object with the member "0" resembles a list but is not an array, so it is refused.
    EXPECT_FALSE(accepted(examCommand(json::object({{"0", one}}))));
    EXPECT_FALSE(accepted({{"params", {{"examNo", 1}, {"displayMode", 0}}}}));
    EXPECT_FALSE(accepted(examCommand(json::array({one}), 3)));
    EXPECT_FALSE(accepted(examCommand(json::array({one}), "1")));
    EXPECT_FALSE(accepted(examCommand(json::array({one}), 0, "7")));
    EXPECT_FALSE(accepted(json::object()));
    EXPECT_FALSE(accepted({{"params", json::array()}}));
    // A display mode of 256 is its low 8 bits, 0; booleans count as 0 and 1.
    EXPECT_EQ(answer::encodeExam(ExamKind::Test, examCommand(json::array({one}), 256)).layoutCode,
              3);
    // The value true counts as mode 1, which for a course gives layout code 5.
    EXPECT_EQ(
        answer::encodeExam(
            ExamKind::Course,
            examCommand(json::array({{{L1, "a"}, {"course", "1"}, {"questionType", "3"}}}), true))
            .layoutCode,
        5);
    // A fraction is cut off and not rounded, so 2.9 becomes 2.
    EXPECT_EQ(answer::encodeExam(ExamKind::Test, examCommand(json::array({one}), 1, 2.9)).examNo,
              2);
    // The subjective kind reads no display mode at all.
    EXPECT_TRUE(
        accepted({{"params", {{"examNo", 1}, {"questions", {{{L1, "s"}, {"toplimit", "5"}}}}}}},
                 ExamKind::Subjective));
    // Shows that the largest exam is also counted in full and not just accepted.
    const answer::ExamBank many =
        answer::encodeExam(ExamKind::Test, examCommand(json(std::vector<json>(200, one)), 1));
    EXPECT_EQ(many.count, 200);
}

// The bytes of a symbol reach the record unchanged, with no conversion to GBK. A comma, semicolon
// or zero byte would break the record apart, so such symbols are refused at the first level, at
// the second level and in subjective questions.
TEST(ExamBank, SymbolsKeepTheirUtf8BytesButNoRecordSeparators)
{
    EXPECT_EQ(record(ExamKind::Test, 1, {{L1, "题一"}, {"questionType", "3"}}),
              std::string("0,0,\xE9\xA2\x98\xE4\xB8\x80,3,0;"));
    for (const std::string& symbol :
         {std::string("a,b"), std::string("a;b"), std::string("a\0b", 3)}) {
        EXPECT_EQ(record(ExamKind::Test, 0, {{L1, symbol}, {"questionType", "3"}}), std::nullopt);
        EXPECT_EQ(record(ExamKind::Test, 0, {{L1, "a"}, {L2, symbol}, {"questionType", "3"}}),
                  std::nullopt);
        EXPECT_EQ(record(ExamKind::Subjective, 0, {{L1, symbol}, {"toplimit", "3"}}), std::nullopt);
    }
}
