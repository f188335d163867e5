// docs/PROTOCOL.md against the tables: every command of the dispatch table and
// every event name of the report tables has its row, and every command row
// names a command that exists.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/AnswerModes.h"
#include "core/DispatchTable.h"
#include "reports/device/DeviceReport.h"
#include "reports/keypad/KeyReport.h"
#include "reports/keypad/VoteReport.h"

namespace {

constexpr int kHighestSelector = 1024;  // above every report type and selector

std::string readReference()
{
    std::ifstream file(PROTOCOL_REFERENCE);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names of the rows ("| `name` |") of one level-2 section.
std::set<std::string> rowNames(const std::string& reference, const std::string& section)
{
    std::set<std::string> names;
    std::istringstream lines(reference);
    bool inSection = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## " + section;
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const size_t end = line.find('`', 3);
        if (end != std::string::npos) names.insert(line.substr(3, end - 3));
    }
    return names;
}

void addName(std::set<std::string>& names, const char* fun)
{
    if (fun != nullptr && *fun != '\0') names.insert(fun);
}

void addShape(std::set<std::string>& names, const KeyEventShape& shape)
{
    if (shape.send) addName(names, shape.fun);
}

// Every event name the report tables give.
std::set<std::string> reportEventNames()
{
    std::set<std::string> names;
    for (const ReportRow* row = reportTableBegin(); row != reportTableEnd(); ++row)
        addName(names, row->fun);
    addShape(names, unknownSelectorShape());
    for (int selector = 0; selector < kHighestSelector; ++selector) {
        const KeyRows rows = keyRowsOf(selector);
        for (const KeyRow* row = rows.begin; row != rows.end; ++row) {
            addShape(names, row->shape);
            if (row->subKinds == nullptr) continue;
            for (const SubKindRow* sub = row->subKinds->begin; sub != row->subKinds->end; ++sub)
                addShape(names, sub->shape);
            addShape(names, row->subKinds->otherwise);
        }
        if (const VoteRow* vote = voteRowOf(selector)) addName(names, vote->fun);
        for (const int kind : {301, 302})
            if (const AnswerMode* start = answerStartOf(kind, selector))
                addName(names, start->startEvent);
    }
    // The stop acknowledgements are named after their stop commands.
    for (const AnswerMode& mode : kAnswerModes) names.insert(mode.stopCommand);
    return names;
}

struct Gaps {
    std::vector<std::string> commandsMissing;  // in the table, not in the reference
    std::vector<std::string> commandsUnknown;  // in the reference, not in the table
    std::vector<std::string> eventsMissing;
};

Gaps gapsOf(const std::string& reference)
{
    Gaps gaps;
    const std::set<std::string> commands = rowNames(reference, "Commands");
    const std::vector<std::string> table = commandNames();
    for (const std::string& name : table)
        if (commands.count(name) == 0) gaps.commandsMissing.push_back(name);
    for (const std::string& name : commands)
        if (findHandler(name) == nullptr) gaps.commandsUnknown.push_back(name);
    const std::set<std::string> events = rowNames(reference, "Events");
    for (const std::string& name : reportEventNames())
        if (events.count(name) == 0) gaps.eventsMissing.push_back(name);
    return gaps;
}

std::string without(const std::string& reference, const std::string& rowStart)
{
    std::string copy = reference;
    const size_t at = copy.find("\n" + rowStart);
    EXPECT_NE(at, std::string::npos) << rowStart;
    if (at != std::string::npos) copy.erase(at, copy.find('\n', at + 1) - at);
    return copy;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(ProtocolReference, EveryCommandAndEventHasItsRow)
{
    const std::string reference = readReference();
    ASSERT_FALSE(reference.empty()) << PROTOCOL_REFERENCE;
    const Gaps gaps = gapsOf(reference);
    EXPECT_EQ(gaps.commandsMissing, Names{});
    EXPECT_EQ(gaps.commandsUnknown, Names{});
    EXPECT_EQ(gaps.eventsMissing, Names{});
}

TEST(ProtocolReference, ARemovedOrInventedRowIsFound)
{
    const std::string reference = readReference();
    EXPECT_EQ(gapsOf(without(reference, "| `startChoices` |")).commandsMissing,
              Names{"startChoices"});
    EXPECT_EQ(gapsOf(without(reference, "| `stopVoice` |")).commandsMissing, Names{"stopVoice"});
    EXPECT_EQ(gapsOf(without(reference, "| `keypadOnLine` |")).eventsMissing,
              Names{"keypadOnLine"});
    std::string invented = reference;
    invented.insert(invented.find("| `startChoices` |"), "| `startChioces` | x |\n");
    EXPECT_EQ(gapsOf(invented).commandsUnknown, Names{"startChioces"});
}
