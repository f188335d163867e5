/*
 * Walks the JSON of two start commands and throws at the first value of the wrong type; a normal
 * return is the only sign of success. checkList and checkEntry handle the container levels and
 * pass what they hold to a smaller check, so each table's shape is built by nesting them.
 */
#include "commands/answer/QuestionShapes.h"

#include <initializer_list>

#include "commands/common/RequestReader.h"
#include "util/Numbers.h"

namespace answer {

namespace {

using cmd::memberOrNull;

// A text field: absent or null is skipped, anything else must be a string.
void checkText(const json& object, const char* key)
{
    const json& value = memberOrNull(object, key);
    if (!value.is_null() && !value.is_string()) cmd::reject();
}

void checkTexts(const json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) checkText(object, key);
}

// A list: an array; absent, null and {} count as empty; anything else is
// malformed. Every element goes through checkElement.
template <typename CheckElement>
void checkList(const json& list, CheckElement checkElement)
{
    if (list.is_null() || (list.is_object() && list.empty())) return;
    if (!list.is_array()) cmd::reject();
    for (const json& element : list) checkElement(element);
}

// An entry object: an object; null counts as one without keys.
template <typename CheckObject>
void checkEntry(const json& element, CheckObject checkObject)
{
    if (element.is_null()) return;
    if (!element.is_object()) cmd::reject();
    checkObject(element);
}

void checkString(const json& element)
{
    if (!element.is_string()) cmd::reject();
}

void checkStrings(const json& list) { checkList(list, checkString); }

const char* const kCommonRuleFields[] = {"mode",   "modifyMode", "secrecyMode", "lessMode",
                                         "repeat", "sort",       "max",         "min"};

void checkRule(const json& rule)
{
    const json& ruleType = memberOrNull(rule, "ruleType");
    if (ruleType.is_null()) return;  // the rule is skipped whole
    if (!ruleType.is_string()) cmd::reject();
    const int kind = leadingInt(ruleType.get<std::string>());
    // Other kinds pass with their remaining fields unchecked: a rule of type "3" with a numeric
    // "max" is accepted, one of type "1" is not.
    if (kind != 1 && kind != 2) return;
    for (const char* key : kCommonRuleFields) checkText(rule, key);
    if (kind == 1) {
        checkTexts(rule, {"maximum", "maxOptions", "topLimit", "lowerLimit"});
        return;
    }
    checkStrings(memberOrNull(rule, "retain"));
    checkList(memberOrNull(rule, "range"), [](const json& range) {
        checkEntry(range, [](const json& r) { checkTexts(r, {"rangeStart", "rangeEnd"}); });
    });
}

void checkPermission(const json& permission)
{
    checkText(permission, "permission");
    checkStrings(memberOrNull(permission, "keySnList"));
}

void checkConfig(const json& config)
{
    checkTexts(config, {"number", "titleID", "optionID", "ruleID", "permissionID"});
}

// Adapts an object check to a list element, so that a null entry in a table passes and any other
// non-object is rejected before Check looks up keys.
template <void (*Check)(const json&)>
void entryOf(const json& element)
{
    checkEntry(element, Check);
}

// Each option entry is itself a list, so "optionTable" nests two deep: [["A", "B"], null] passes,
// ["A"] is rejected.
void checkOptions(const json& option)
{
    if (!option.is_null()) checkStrings(option);
}

// Stricter than checkEntry: a null element is refused, and so is one without "keySn", because the
// null found in its place is not a string.
void checkKeypad(const json& element)
{
    if (!element.is_object()) cmd::reject();
    checkString(memberOrNull(element, "keySn"));
}

}  // namespace

void checkCustomQuestions(const json& command)
{
    const json& params = memberOrNull(command, "params");
    if (params.is_null()) return;
    if (!params.is_object()) cmd::reject();
    checkStrings(memberOrNull(params, "titleTable"));
    checkList(memberOrNull(params, "optionTable"), checkOptions);
    checkList(memberOrNull(params, "ruleTable"), entryOf<checkRule>);
    checkList(memberOrNull(params, "permissionTable"), entryOf<checkPermission>);
    checkList(memberOrNull(params, "configTable"), entryOf<checkConfig>);
}

// The list sits beside "params", not in it; with the list absent the command passes.
void checkFreeQuestion(const json& command)
{
    checkList(memberOrNull(command, "keySnList"), checkKeypad);
}

}  // namespace answer
