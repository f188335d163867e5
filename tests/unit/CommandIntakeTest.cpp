// The intake of frames: the commands a frame becomes and what is refused.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "core/CommandIntake.h"
#include "core/PeerLimits.h"
#include "core/Protocol.h"

namespace {

using testsupport::drainTx;

struct Intake {
    std::vector<std::string> queued;  // texts of the commands handed on
    std::vector<std::string> events;  // events queued on WebS_Tx_Q
};

Intake takeIn(const std::string& text)
{
    drainTx();
    Intake result;
    takeInCommand(text,
                  [&](RxCommand command) { result.queued.push_back(std::move(command.text)); });
    result.events = drainTx();
    return result;
}

// The refusal carries the tag "0" even when the frame has a readable "packetTag" of its own, as
// the case with tag "5" below shows.
const std::vector<std::string> kRefused{errorEventText("10001", 0, "0")};

std::string brackets(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Each frame must give no command and exactly one event. The document itself counts as a level: 64
// brackets inside it make 65, one more than the deepest frame accepted in the next test.
TEST(CommandIntake, RefusesWhatCannotBeACommandWithOne10001)
{
    const std::string cases[] = {
        "not json",
        "null",
        "[1,2]",
        R"({"baseId":1,"packetTag":"5"})",
        R"({"fun":null})",
        R"({"fun":"heartBeat","baseSnList":"2100000001"})",
        R"({"fun":"heartBeat","baseSnList":{"a":"b"}})",
        // nested too deeply: in the tag, in "params", beside "baseSnList"
        R"({"fun":"heartBeat","packetTag":)" + brackets(10000) + "}",
        R"({"fun":"writeBaseStationTitle","params":{"value":)" + brackets(65) + "}}",
        R"({"fun":"heartBeat","baseSnList":["a"],"x":)" + brackets(64) + "}",
    };
    for (const std::string& text : cases) {
        const Intake intake = takeIn(text);
        // Only the start of the text is printed, as one of the cases holds 20000 brackets.
        EXPECT_TRUE(intake.queued.empty()) << text.substr(0, 80);
        EXPECT_EQ(intake.events, kRefused) << text.substr(0, 80);
    }
}

// The queued text is compared byte for byte. The odd spacing of the first case would be lost if
// the frame were parsed and written out again.
TEST(CommandIntake, QueuesACommandAsReceived)
{
    const std::string cases[] = {
        R"({ "fun" : 7 })",  // the dispatcher judges "fun"
        R"({"fun":"heartBeat","baseSnList":null})",
        // the deepest a command may be: the document and 63 levels inside it
        R"({"fun":"heartBeat","packetTag":)" + brackets(63) + "}",
    };
    for (const std::string& text : cases) {
        const Intake intake = takeIn(text);
        EXPECT_EQ(intake.queued, std::vector<std::string>{text});
        EXPECT_TRUE(intake.events.empty());
    }
}

// Copies are written anew from the parsed document: "baseSnList" is gone, "baseSn" is replaced by
// the list's entry, so "old" disappears, and the keys come out in sorted order.
TEST(CommandIntake, SplitsABaseSnListIntoOneCommandPerStation)
{
    Intake intake = takeIn(R"({"fun":"heartBeat","baseSn":"old","baseSnList":["A","B"],"z":1})");
    EXPECT_EQ(intake.queued,
              (std::vector<std::string>{R"({"baseSn":"A","fun":"heartBeat","z":1})",
                                        R"({"baseSn":"B","fun":"heartBeat","z":1})"}));
    EXPECT_TRUE(intake.events.empty());

    // an element that is not a text ends the split after the copies before it
    intake = takeIn(R"({"fun":"heartBeat","baseSnList":["A",7,"B"]})");
    // "A" was already handed over when the 7 was met, so it stays queued; "B" is never reached,
    // and one refusal follows.
    EXPECT_EQ(intake.queued, std::vector<std::string>{R"({"baseSn":"A","fun":"heartBeat"})"});
    EXPECT_EQ(intake.events, kRefused);

    // A list without entries yields no copies and no refusal either: the sender hears nothing.
    for (const char* empty : {"[]", "{}"}) {
        intake = takeIn(std::string(R"({"fun":"heartBeat","baseSnList":)") + empty + "}");
        EXPECT_TRUE(intake.queued.empty());
        EXPECT_TRUE(intake.events.empty());
    }
}

TEST(CommandIntake, ABaseSnListUpToItsBoundIsSplitWholeALongerOneRefusedBeforeAnyCopy)
{
    const auto listOf = [](size_t entries) {
        std::string text = R"({"fun":"heartBeat","packetTag":"t","baseSnList":[)";
        for (size_t i = 0; i < entries; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
        return text + "]}";
    };
    const size_t most = peerlimits::kMaxBaseSnListEntries;
    const Intake whole = takeIn(listOf(most));
    ASSERT_EQ(whole.queued.size(), most);
    EXPECT_EQ(whole.queued.back(), R"({"baseSn":"1023","fun":"heartBeat","packetTag":"t"})");
    EXPECT_TRUE(whole.events.empty());

    const Intake refused = takeIn(listOf(most + 1));
    EXPECT_TRUE(refused.queued.empty());
    EXPECT_EQ(refused.events, kRefused);
}

TEST(CommandIntake, AListWhoseCopiesWouldPassTheSplitBoundIsRefusedWhole)
{
    const size_t pad = peerlimits::kMaxSplitCommandBytes / 64;
    const auto copiesOf = [&](int entries) {
        std::string text =
            R"({"fun":"heartBeat","pad":")" + std::string(pad, 'p') + R"(","baseSnList":[)";
        for (int i = 0; i < entries; ++i) text += i ? ",\"s\"" : "\"s\"";
        drainTx();
        int copies = 0;
        takeInCommand(text + "]}", [&](RxCommand) { ++copies; });
        return copies;
    };
    EXPECT_EQ(copiesOf(60), 60);
    EXPECT_TRUE(drainTx().empty());
    EXPECT_EQ(copiesOf(70), 0);
    EXPECT_EQ(drainTx(), kRefused);
}

// A command carries both its text and a parsed document, and the two must agree. The frames cover
// a text passed on unchanged, a repeated "fun", where the document must keep the same one as
// json::parse, and split copies, whose text differs from the frame's.
TEST(CommandIntake, EachCommandCarriesTheDocumentOfItsText)
{
    const std::string frames[] = {
        R"({ "fun" : "heartBeat", "packetTag":"a", "n": 1.5, "baseSnList": null })",
        R"({"fun":"stopBind","packetTag":"t","fun":"heartBeat"})",
        R"({"fun":"heartBeat","baseSn":"old","baseSnList":["A","B"],"params":{"v":[1,-2,3.25]}})",
    };
    for (const std::string& frame : frames) {
        std::vector<RxCommand> commands;
        takeInCommand(frame, [&](RxCommand command) { commands.push_back(std::move(command)); });
        ASSERT_FALSE(commands.empty()) << frame;
        for (const RxCommand& command : commands)
            EXPECT_EQ(command.document, json::parse(command.text)) << command.text;
    }
}
