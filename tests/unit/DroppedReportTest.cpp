// A report that cannot become an event leaves one console line naming the
// callback, the report type and why, in every callback (the vote callback
// says "json转格式异常" before it); a report that gives no event by design
// leaves none.
#include "DeviceReportTest.h"
#include "sdk/VX_SDK_ReportTypes.h"

using namespace devicereports;

namespace {

struct DropCase {
    const char* line;  // the start of the console line; null: none
    void (*send)();
    const char* before = nullptr;  // a line of the callback's own before it
};

// clang-format off
const DropCase kDropCases[] = {
    {"report dropped: HDParamCallBack type 5: ", [] { QTVornel::HDParamCallBackFunc(1, 5, "\xff\xfe"); }},
    {"report dropped: KeyEventCallBack type 1: ", [] { QTVornel::KeyEventCallBackFunc(1, 7, 1.0f, 1, 0, "x,\xc3("); }},
    {"report dropped: KeySnIdEventCallBack type 13: ",
     [] { QTVornel::KeySnIdEventCallBackFunc(1, 7, 3, 1.0f, 13, 0, "x,\xff"); }},
    {"report dropped: VoteEventCallBack type 301: ", [] { QTVornel::VoteEventCallBackFunc(1, 301, "10,\xff,2"); }, "json转格式异常"},
    {nullptr, [] { QTVornel::VoteEventCallBackFunc(1, 999, "10,1,2"); }},
    {nullptr, [] { QTVornel::KeyEventCallBackFunc(1, 0, 1.0f, 1, 0, "x"); }},
    {nullptr, [] { QTVornel::HDParamCallBackFunc(1, kSilentReport, ""); }},
};
// clang-format on

}  // namespace

TEST_F(DeviceReports, ADroppedReportLeavesOneConsoleLine)
{
    for (const DropCase& c : kDropCases) {
        const testsupport::ConsoleLines console;
        c.send();
        EXPECT_TRUE(testsupport::drainTx().empty()) << (c.line ? c.line : "no line");
        if (c.line == nullptr) {
            EXPECT_TRUE(console.taken().empty()) << console.taken()[0];
            continue;
        }
        const std::vector<std::string> lines = console.taken();
        ASSERT_EQ(lines.size(), c.before ? 2u : 1u) << c.line;
        if (c.before) { EXPECT_EQ(lines.front(), c.before); }
        EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
        EXPECT_GT(lines.back().size(), std::string(c.line).size()) << "says why";
    }
}
