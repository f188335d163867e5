/*
 * Checks which JSON shapes the question checkers let through before a question command is used. A
 * checker returns normally for a good shape and throws for a bad one; accepted() turns that into a
 * bool so that each test can be a table of commands and verdicts. The tables mostly probe the
 * edges: null, empty containers, wrong element types and fields that matter only for some rule
 * types.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/answer/QuestionShapes.h"
#include "core/Protocol.h"

namespace {

// Only exceptions derived from std::exception count as a refusal; anything else would escape and
// fail the test.
bool accepted(void (*check)(const json&), const json& command)
{
    try {
        check(command);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

json custom(const char* table, const json& value) { return {{"params", {{table, value}}}}; }

// json::array is spelled out because a braced list with a single JSON value may be taken as a copy
// of that value instead of an array around it.
json rule(json fields) { return custom("ruleTable", json::array({std::move(fields)})); }

}  // namespace

TEST(QuestionShapes, CustomQuestions)
{
    struct Case {
        json command;
        bool accepted;
    };
    const json text = "t";
    // Braces decide the shape: {"a", "b"} is an array of two texts, while {{"a", "b"}} becomes the
    // object {"a":"b"}. An empty object passes as an empty table, a filled one doesn't. For rules,
    // ruleType must be a text and is read by its leading number, so "01" acts as 1 and " 2x" as 2.
    // Only the fields of that type are checked: a numeric "maximum" fails for type 1 but passes
    // for type 2, and "abc" has no checked fields.
    const Case cases[] = {
        {json::object(), true},
        {{{"params", nullptr}}, true},
        {{{"params", json::object()}}, true},
        {{{"params", "x"}}, false},
        {{{"params", json::array()}}, false},
        {{{"params", 1}}, false},
        // titles
        {custom("titleTable", json::object()), true},
        {custom("titleTable", {"a", "b"}), true},
        {custom("titleTable", {{"a", "b"}}), false},
        {custom("titleTable", "abc"), false},
        {custom("titleTable", {"a", 1}), false},
        {custom("titleTable", {"a", nullptr}), false},
        // options
        {custom("optionTable", {nullptr, {"A", "B"}, json::array(), json::object()}), true},
        {custom("optionTable", {"A"}), false},
        {custom("optionTable", json::array({json::array({"A", 2})})), false},
        // rules
        {custom("ruleTable", {nullptr}), true},
        {custom("ruleTable", {5}), false},
        {rule({{"mode", 1}, {"maximum", json::array()}}), true},
        {rule({{"ruleType", 1}}), false},
        {rule({{"ruleType", "1"}, {"maximum", 5}}), false},
        {rule({{"ruleType", "01"}, {"lowerLimit", 5}}), false},
        {rule({{"ruleType", "1"}, {"retain", 5}}), true},
        {rule({{"ruleType", "2"}, {"maximum", 5}}), true},
        {rule({{"ruleType", "2"}, {"sort", 5}}), false},
        {rule({{"ruleType", " 2x"}, {"min", 5}}), false},
        {rule({{"ruleType", "3"}, {"mode", json::array()}}), true},
        {rule({{"ruleType", "abc"}, {"mode", json::array()}}), true},
        {rule({{"ruleType", "2"}, {"retain", {"1", 2}}}), false},
        {rule({{"ruleType", "2"}, {"retain", {"1", "2"}}}), true},
        {rule({{"ruleType", "2"}, {"range", {{{"rangeStart", "1"}}, nullptr}}}), true},
        {rule({{"ruleType", "2"}, {"range", {"1"}}}), false},
        {rule({{"ruleType", "2"}, {"range", {{{"rangeEnd", 1}}}}}), false},
        // permissions
        {custom("permissionTable", {{{"permission", "1"}, {"keySnList", {"123", "456"}}}}), true},
        {custom("permissionTable", {{{"permission", "1"}, {"keySnList", nullptr}}}), true},
        {custom("permissionTable", {{{"keySnList", {{{"keySn", "123"}}}}}}), false},
        {custom("permissionTable", {{{"permission", 1}}}), false},
        // configs
        {custom("configTable", {{{"number", "1"}, {"titleID", "2"}}}), true},
        {custom("configTable", {{{"number", 1}}}), false},
        {custom("configTable", {{{"permissionID", false}}}), false},
        {custom("configTable", {text}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accepted(answer::checkCustomQuestions, c.command), c.accepted)
            << c.command.dump();
}

TEST(QuestionShapes, FreeQuestion)
{
    struct Case {
        json command;
        bool accepted;
    };
    // Only the type of keySn is checked here, so "abc" and "0" pass while the number 12345 fails.
    // Entries may not be null or lack keySn. An empty object stands for an empty list, but
    // {"keySn":"1"} without the array around it is refused.
    const Case cases[] = {
        {json::object(), true},
        {{{"keySnList", nullptr}}, true},
        {{{"keySnList", json::array()}}, true},
        {{{"keySnList", json::object()}}, true},
        {{{"keySnList", {{{"keySn", "abc"}}}}}, true},
        {{{"keySnList", {{{"keySn", "1"}}, {{"keySn", "0"}}}}}, true},
        {{{"keySnList", {{{"keySn", 12345}}}}}, false},
        {{{"keySnList", {nullptr}}}, false},
        {{{"keySnList", {json::object()}}}, false},
        {{{"keySnList", {{"keySn", "1"}}}}, false},
        {{{"keySnList", "123"}}, false},
        {{{"keySnList", {{{"keySn", "1"}}, "2"}}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accepted(answer::checkFreeQuestion, c.command), c.accepted) << c.command.dump();
}
