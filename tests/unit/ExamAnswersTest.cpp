/*
 * Checks how a list of exam answers becomes the record text "id,type,value;" and when such a list
 * is refused. Two encoders share the list rules but differ in detail: confirmedAnswers copies the
 * question type as it stands, converts to GBK and counts the records, while copiedAnswers reads
 * the type as a number and keeps UTF-8. Both report a refusal by throwing, which the helpers turn
 * into an empty optional so that results and refusals can sit in one table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/answer/ExamAnswers.h"
#include "core/Protocol.h"

namespace {

// Takes json and not strings so that a test can put a number or null where a text belongs.
json entry(const json& id, const json& type, const json& value)
{
    return {{"id", id}, {"questionType", type}, {"value", value}};
}

std::optional<std::string> copied(const json& list)
{
    // An exception of any type derived from std::exception counts as a refusal; the tests do not
    // tell the reasons apart.
    try {
        return answer::copiedAnswers(list);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<answer::ConfirmedAnswers> confirmed(const json& list)
{
    try {
        return answer::confirmedAnswers(list);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// The id "02" keeps its zero and the type "x" passes, since neither is read as a number here. The
// character in the first value becomes the two GBK bytes BC D7.
TEST(ExamAnswers, ConfirmedAnswersAreVerbatimInGbk)
{
    const auto answers =
        confirmed({entry("1", "9", "甲"), entry("02", "x", ""), entry("3", "1", "A")});
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->count, 3);
    EXPECT_EQ(answers->gbk, "1,9,\xBC\xD7;02,x,;3,1,A;");
}

// The type is read from its leading digits, so "03" gives 3 and "4x" gives 4. The types "9" and
// "x", which the confirmed form takes, are refused here.
TEST(ExamAnswers, CopiedAnswersKeepUtf8AndReadTheQuestionType)
{
    EXPECT_EQ(copied({entry("1", "03", "甲"), entry("2", "4x", "B")}),
              std::string("1,3,\xE7\x94\xB2;2,4,B;"));
    for (const char* type : {"9", "0", "-1", "", "x"})
        EXPECT_EQ(copied({entry("1", type, "A")}), std::nullopt) << type;
}

// An absent list and an empty array or object count as no answers and give an empty text. Anything
// else must be an array of objects with three text members.
TEST(ExamAnswers, ListShapes)
{
    struct Case {
        const char* name;
        json list;
        std::optional<std::string> copiedText;  // nothing: refused by both
    };
    const Case cases[] = {
        {"absent", nullptr, ""},
        {"empty array", json::array(), ""},
        {"empty object", json::object(), ""},
        {"object with members", {{"id", "1"}}, std::nullopt},
        {"text", "1,1,A;", std::nullopt},
        {"entry not an object", json::array({"1"}), std::nullopt},
        {"null entry", json::array({nullptr}), std::nullopt},
        {"missing value", json::array({{{"id", "1"}, {"questionType", "1"}}}), std::nullopt},
        {"number where a text goes", {entry(1, "1", "A")}, std::nullopt},
        {"null value", {entry("1", "1", nullptr)}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(copied(c.list), c.copiedText) << c.name;
        const auto answers = confirmed(c.list);
        EXPECT_EQ(answers.has_value(), c.copiedText.has_value()) << c.name;
        if (answers) {
            EXPECT_EQ(answers->count, 0) << c.name;
            EXPECT_EQ(answers->gbk, "") << c.name;
        }
    }
}

// 65535 is the largest 16-bit count, so this list must pass whole and the next entry must tip it
// over.
TEST(ExamAnswers, ConfirmedAnswersMustBeCountableIn16Bits)
{
    json list = json::array();
    for (int i = 0; i < 65535; ++i) list.push_back(entry("1", "1", "A"));
    const auto most = confirmed(list);
    ASSERT_TRUE(most);
    EXPECT_EQ(most->count, 65535);
    // One more would be counted as 0 by the station.
    list.push_back(entry("1", "1", "A"));
    EXPECT_EQ(confirmed(list), std::nullopt);
}

// A comma or semicolon inside a text would shift the fields or end the record early. The length 3
// is needed for the last text, as the constructor would otherwise stop at the zero byte.
TEST(ExamAnswers, RecordSeparatorsInsideTextsAreRefused)
{
    for (const std::string& text :
         {std::string("a,b"), std::string("a;b"), std::string("a\0b", 3)}) {
        EXPECT_EQ(confirmed({entry(text, "1", "A")}), std::nullopt);
        EXPECT_EQ(confirmed({entry("1", text, "A")}), std::nullopt);
        EXPECT_EQ(confirmed({entry("1", "1", text)}), std::nullopt);
        EXPECT_EQ(copied({entry(text, "1", "A")}), std::nullopt);
        EXPECT_EQ(copied({entry("1", "1", text)}), std::nullopt);
    }
}

// 0 maps to 2 and not to itself. 256 must be refused as it stands, not cut to its low byte, which
// would make it a valid 0.
TEST(ExamAnswers, SubmitCode)
{
    EXPECT_EQ(answer::submitCode(1), 1);
    EXPECT_EQ(answer::submitCode(0), 2);
    for (int refused : {2, -1, 256}) EXPECT_THROW(answer::submitCode(refused), std::exception);
}
