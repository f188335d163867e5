// The packet-tag slots of the keypad-management, test-mode and exam
// commands where no event of the bridge shows them yet: the slots two
// commands share, and the pause's own slot, which it stores only after its
// "baseId" has been read.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "core/Protocol.h"
#include "core/SharedRecords.h"

namespace {

using testsupport::control;
using testsupport::dispatch;
using T = Json_PacketTag_Type;

// The empty braces passed as "params" by some callers become a JSON null, not an empty object.
// "baseId" is taken as json so that a case can send one of the wrong type, such as the text "1" in
// place of the number 1.
json command(const char* fun, const char* tag, const json& params, const json& baseId = 1)
{
    return {{"fun", fun}, {"packetTag", tag}, {"baseId", baseId}, {"params", params}};
}

}  // namespace

TEST(AnswerSlots, SharedAndOwnSlotsKeepTheTagOfTheLastCommandThatStored)
{
    testsupport::app();
    control({{"op", "reset"}});
    control({{"op", "answering"}, {"on", false}});
    // The commands of a case are dispatched in order and the slot is read once, after the last of
    // them.
    struct Case {
        const char* what;
        std::vector<json> commands;
        PacketTagSlot slot;
        const char* expected;
    };
    const json keyTest = {{"mode", "1"}, {"keyTime", "1"}, {"gapTime", "1"}};
    // The cases run without a reset in between, so a slot still holds what an earlier case left.
    // Each case therefore sends its own first command to set a known tag. Binding and
    // authorisation appear in both orders: a single order would also pass if only one of the two
    // stored. The bad pause has to stay last, because the check of the final event below relies on
    // it.
    const Case cases[] = {
        {"authorisation after binding",
         {command("backendBind", "bind", {{"mode", "1"}}),
          command("keyPadAuthorize", "auth", {{"authorize", "1"}})},
         &T::backendBind_Tag,
         "auth"},
        {"binding after authorisation",
         {command("keyPadAuthorize", "auth", {{"authorize", "1"}}),
          command("backendBind", "bind", {{"mode", "1"}})},
         &T::backendBind_Tag,
         "bind"},
        {"a refused question-type name after a subject name",
         {command("setSubjectName", "subject", {{"id", "1"}, {"name", "a"}}),
          command("setQuestionTypeName", "type", {{"id", "7"}, {"name", "a"}})},
         &T::setSubjectName_Tag,
         "type"},
        {"a scan after a keypad test",
         {command("startKeyPadTest", "test", keyTest), command("startKeyPadScan", "scan", {})},
         &T::startKeyPadTest_Tag,
         "scan"},
        {"a pause stores its own slot",
         {command("keyPadFinalSubmit", "family", {{"commitok", "1"}}),
          command("pauseKeyPadMultipleQuestions", "pause", {})},
         &T::pauseKeyPadMultipleQuestions_Tag,
         "pause"},
        {"and leaves the family's",
         {command("keyPadFinalSubmit", "family", {{"commitok", "1"}}),
          command("pauseKeyPadMultipleQuestions", "pause", {})},
         &T::keyPadMultipleQuestions_Tag,
         "family"},
        {"a pause with a bad baseId stores nothing",
         {command("pauseKeyPadMultipleQuestions", "pause", {}),
          command("pauseKeyPadMultipleQuestions", "bad", {}, "1")},
         &T::pauseKeyPadMultipleQuestions_Tag,
         "pause"},
    };
    for (const Case& c : cases) {
        for (const json& each : c.commands) dispatch(each);
        // The slot is compared by its text, so a command that wrongly skipped storing shows up as
        // the tag of the command before it.
        EXPECT_EQ(tagOf(c.slot), c.expected) << c.what;
    }
    // The bad pause was answered with its own tag, not stored.
    std::vector<std::string> texts = testsupport::drainTx();
    // Guards the call to back(), which is undefined on an empty vector.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), errorEventText("20004", 0xF0086, "bad"));
}
