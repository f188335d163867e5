// A report that cannot become an event leaves one console line naming the
// callback, the report type and why, in every callback; a report that gives
// no event by design leaves none.
#include "DeviceReportTest.h"
#include "sdk/VX_SDK_ReportTypes.h"

using namespace devicereports;

namespace {

struct DropCase {
    const char* line;  // the start of the console line; null: none
    void (*send)();
};

// clang-format off
const DropCase kDropCases[] = {
    {"report dropped: HDParamCallBack type 5: ", [] { QTVornel::HDParamCallBackFunc(1, 5, "\xff\xfe"); }},
    {"report dropped: KeyEventCallBack type 1: ", [] { QTVornel::KeyEventCallBackFunc(1, 7, 1.0f, 1, 0, "x,\xc3("); }},
    {"report dropped: KeySnIdEventCallBack type 13: ",
     [] { QTVornel::KeySnIdEventCallBackFunc(1, 7, 3, 1.0f, 13, 0, "x,\xff"); }},
    {"report dropped: VoteEventCallBack type 301: ", [] { QTVornel::VoteEventCallBackFunc(1, 301, "10,\xff,2"); }},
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
        ASSERT_EQ(console.taken().size(), 1u) << c.line;
        EXPECT_EQ(console.taken()[0].rfind(c.line, 0), 0u) << console.taken()[0];
        EXPECT_GT(console.taken()[0].size(), std::string(c.line).size()) << "says why";
    }
}
