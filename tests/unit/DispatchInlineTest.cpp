// The inline commands run through the dispatcher's pass against the
// in-process simulated SDK: the slot each one writes, the request it makes,
// the refusals it reports and what a value it cannot read does.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "SimControl.h"
#include "core/DispatchTable.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"

namespace {

using testsupport::control;
using testsupport::drainTx;

using Tags = Json_PacketTag_Type;

// Names of the SDK requests made since the last reset.
std::vector<std::string> requestsMade()
{
    std::vector<std::string> names;
    // Requests come back in the order they were made, so a comparison with an expected vector
    // checks order and duplicates too.
    const json reply = control({{"op", "calls"}});
    // A missing member makes at() throw, which fails the test instead of passing for an empty list
    // of requests.
    for (const json& call : reply.at("calls")) names.push_back(call.at("fn").get<std::string>());
    return names;
}

void dispatch(const json& command, DispatchSettings settings = {})
{
    dispatchFrame(&testsupport::app(), settings, command.dump());
}

class InlineCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::app();  // built, with its SDK calls, before the record is emptied
        control({{"op", "reset"}});
        control({{"op", "answering"}, {"on", false}});
        drainTx();
    }
};

// Ties a command to the slot that must receive its tag and the SDK request that must follow. Null
// params means that the command is sent with no "params" member at all, not with a null one.
struct SlotCase {
    const char* fun;
    json params;
    // Identifies the slot itself, so that one row can both seed it through storeTag and read it
    // back through tagOf.
    PacketTagSlot slot;
    const char* request;  // the SDK request made; null for none
};

// Several commands share a slot, so a later command replaces the tag of an earlier one:
// readKeypadFeedbackMode and readKeypadHandUpMode both use keypadFeedbackMode_Tag, the three
// keypad firmware commands that start, stop or exit an update use keypadFirmwareUpdate_Tag, and
// the stop commands use stop_Tag. startBindKeypad is the row without a request: it leaves its tag
// in baseStationCapacity_Tag and calls nothing.
const SlotCase kSlotCases[] = {
    {"readBaseStationQuickMatchPower", nullptr, &Tags::baseStationQuickMatchPower_Tag,
     "Get_QuickMatchPower"},
    {"writeBaseStationQuickMatchPower",
     {{"value", "3"}},
     &Tags::baseStationQuickMatchPower_Tag,
     "Set_QuickMatchPower"},
    {"readBaseStationMatchCode", nullptr, &Tags::baseStationMatchCode_Tag, "GetDevSYSCODE"},
    {"readKeypadFeedbackMode", nullptr, &Tags::keypadFeedbackMode_Tag, "GetFeedbackMode"},
    {"readKeypadHandUpMode", nullptr, &Tags::keypadFeedbackMode_Tag, "GetKeypadHandUpMode"},
    {"readKeyboardLoginPW", nullptr, &Tags::keyboardLoginPW_Tag, "GetKeyboardLoginPW"},
    {"writeKeyboardLoginPW", {{"value", "1234"}}, &Tags::keyboardLoginPW_Tag, "SetKeyboardLoginPW"},
    {"readBaseStationNameHidden", nullptr, &Tags::baseStationNameHidden_Tag,
     "GetDevBaseManualLogin"},
    {"readBaseStationLanguage", nullptr, &Tags::baseStationLanguage_Tag, "GetDevLanguage"},
    {"writeBaseStationLanguage",
     {{"value", "1"}},
     &Tags::baseStationLanguage_Tag,
     "SetDevLanguage"},
    {"readBaseStationCRC", nullptr, &Tags::baseStationCRC_Tag, "GetDevCRC"},
    {"writeBaseStationCRC", {{"value", "1"}}, &Tags::baseStationCRC_Tag, "SetDevCRC"},
    {"readBaseStationUserTxt", {{"id", "2"}}, &Tags::baseStationUserTxt_Tag, "GetDevUserTxt"},
    {"writeBaseStationUserTxt",
     {{"id", "2"}, {"value", "hi"}},
     &Tags::baseStationUserTxt_Tag,
     "SetDevUserTxt"},
    {"readBaseStationVotePassWord", nullptr, &Tags::baseStationVotePassWord_Tag, "GetDevVotePW"},
    {"writeBaseStationVotePassWord",
     {{"value", "1234"}},
     &Tags::baseStationVotePassWord_Tag,
     "SetDevVotePW"},
    {"checkVotePassWord", {{"value", "1234"}}, &Tags::checkVotePassWord_Tag, "CheckDevVotePW"},
    {"readBaseStationUID", nullptr, &Tags::readBaseStationUID_Tag, "GetDevUID"},
    {"readNFCInfo", nullptr, &Tags::readNFCInfo_Tag, "GetNFCinf"},
    {"writeNFCEmpty", nullptr, &Tags::writeNFCEmpty_Tag, "SetNFC_Empty"},
    {"readBaseStationKeypadList", nullptr, &Tags::readBaseStationKeypadList_Tag, "GetKeyList_Sn"},
    {"startBindKeypad", nullptr, &Tags::baseStationCapacity_Tag, nullptr},
    {"stopChoices", nullptr, &Tags::stop_Tag, "ExitEvent"},
    {"stopKeyPadCustomQuestions", nullptr, &Tags::stop_Tag, "ExitEvent"},
    {"startBaseStationFirmwareUpdate",
     {{"filePath", "/b.bin"}},
     &Tags::startBaseStationFirmwareUpdate_Tag,
     "DevBaseFirmwareUpdate"},
    {"startKeypadFirmwareUpdate",
     {{"filePath", "/k.bin"}},
     &Tags::keypadFirmwareUpdate_Tag,
     "KeyFirmwareUpdateStart"},
    {"stopKeypadFirmwareUpdate", nullptr, &Tags::keypadFirmwareUpdate_Tag, "KeyFirmwareUpdateStop"},
    {"exitKeypadFirmwareSilentUpdate", nullptr, &Tags::keypadFirmwareUpdate_Tag,
     "KeypadFirmwareExitSilentUpdate"},
};

}  // namespace

// Runs the table above through the dispatcher. The tag is built from the command name, so a slot
// still holding the tag of another row that shares it would not pass.
TEST_F(InlineCommands, EachStoresItsTagInItsSlotAndMakesItsRequest)
{
    for (const SlotCase& c : kSlotCases) {
        // Without this the list would also hold the requests of the rows before, and the exact
        // comparison below would fail from the second row on.
        control({{"op", "clearCalls"}});
        // Seeding the slot proves that the command wrote it, whatever the slot held before.
        storeTag(c.slot, "old");
        json command = {{"fun", c.fun}, {"baseId", 1}, {"packetTag", std::string("tag-") + c.fun}};
        if (!c.params.is_null()) command["params"] = c.params;
        dispatch(command);
        EXPECT_EQ(tagOf(c.slot), std::string("tag-") + c.fun) << c.fun;
        // The whole list is compared, so a command that makes its request twice, or makes a second
        // one, fails as well.
        const std::vector<std::string> made = requestsMade();
        if (c.request)
            EXPECT_EQ(made, std::vector<std::string>{c.request}) << c.fun;
        else
            EXPECT_TRUE(made.empty()) << c.fun;
        EXPECT_TRUE(drainTx().empty()) << c.fun;  // the answer is a later device report
    }
}

// Sends the same command twice, first with the request accepted and then with its result set to
// false. The second run must queue exactly one event with code 20004, the command's own number and
// its tag: for checkVotePassWord that is errorEventText("20004", 0x17, "p").
TEST_F(InlineCommands, ARefusedRequestReportsTheCommandsFunId)
{
    const std::tuple<const char*, json, const char*, int> cases[] = {
        {"writeBaseStationQuickMatchPower", {{"value", "1"}}, "Set_QuickMatchPower", 0x10},
        {"checkVotePassWord", {{"value", "1"}}, "CheckDevVotePW", 0x17},
        {"writeBaseStationVotePassWord", {{"value", "1"}}, "SetDevVotePW", 0x18},
        {"writeBaseStationUserTxt", {{"id", "1"}, {"value", "1"}}, "SetDevUserTxt", 0x19},
        {"startBaseStationFirmwareUpdate", {{"filePath", "f"}}, "DevBaseFirmwareUpdate", 0x1C},
        {"startKeypadFirmwareUpdate", {{"filePath", "f"}}, "KeyFirmwareUpdateStart", 0x28},
        {"resetBase", nullptr, "resetBase", 0x2A},
    };
    for (const auto& [fun, params, request, funId] : cases) {
        json command = {{"fun", fun}, {"baseId", 1}, {"packetTag", "p"}};
        if (!params.is_null()) command["params"] = params;
        // The accepted run shows that the later event is caused by the false result and not by the
        // command's form.
        dispatch(command);
        EXPECT_TRUE(drainTx().empty()) << fun << " accepted";
        // The false result stays set for the rest of the loop, which is harmless because no two
        // rows use the same request.
        control({{"op", "setResult"}, {"fn", request}, {"value", false}});
        dispatch(command);
        EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", funId, "p")}) << fun;
    }
}

// For these commands a false result stays silent, unlike the ones in the test before. They also
// carry no "baseId", and their requests are made all the same.
TEST_F(InlineCommands, RequestsWhoseResultIsNotCheckedReportNothing)
{
    for (const char* fn : {"Get_QuickMatchPower", "SetDevLanguage", "ExitEvent", "GetDevUserTxt",
                           "KeyFirmwareUpdateStop"})
        control({{"op", "setResult"}, {"fn", fn}, {"value", false}});
    dispatch({{"fun", "readBaseStationQuickMatchPower"}, {"packetTag", "p"}});
    dispatch(
        {{"fun", "writeBaseStationLanguage"}, {"packetTag", "p"}, {"params", {{"value", "1"}}}});
    dispatch({{"fun", "stopBind"}, {"packetTag", "p"}});
    dispatch({{"fun", "readBaseStationUserTxt"}, {"packetTag", "p"}, {"params", {{"id", "1"}}}});
    dispatch({{"fun", "stopKeypadFirmwareUpdate"}, {"packetTag", "p"}});
    // Five commands must have led to five requests. Without this check the empty queue below could
    // just mean that nothing was sent to the SDK.
    EXPECT_EQ(requestsMade().size(), 5u);
    EXPECT_TRUE(drainTx().empty());
}

// Tests the limit set by a one-byte length. Where the byte carries length + 1, a text of 254 gives
// 255 and fits, while 255 would give 256 and wrap to 0. Where it carries the length alone, 255
// still fits.
TEST_F(InlineCommands, ATextTooLongForItsLengthByteIsRefusedUnsent)
{
    struct Case {
        const char* fun;
        size_t longest;  // the longest text the length byte can carry
        int funId;
    };
    const Case cases[] = {
        {"writeBaseStationUserTxt", 254, 0x19},       // length + 1
        {"writeBaseStationVotePassWord", 254, 0x18},  // length + 1
        {"checkVotePassWord", 255, 0x17},             // length alone
    };
    for (const Case& c : cases) {
        // The third length lies well past the wrap: 254 + 45 + 1 is 300, whose low byte is 44. A
        // check made on the byte after narrowing would let that text through, so the full length
        // has to be tested.
        for (size_t length : {c.longest, c.longest + 1, c.longest + 45}) {
            control({{"op", "clearCalls"}});
            // All three commands get an "id" so that they can share one shape; the user text is
            // the one that needs it.
            dispatch({{"fun", c.fun},
                      {"baseId", 1},
                      {"packetTag", "long"},
                      {"params", {{"id", "1"}, {"value", std::string(length, 'a')}}}});
            const bool fits = length <= c.longest;
            EXPECT_EQ(requestsMade().size(), fits ? 1u : 0u) << c.fun << " " << length;
            // The refusal has the same code and form as one that comes from the SDK, so only the
            // empty request list tells the two apart.
            const std::vector<std::string> refused{errorEventText("20004", c.funId, "long")};
            EXPECT_EQ(drainTx(), fits ? std::vector<std::string>{} : refused) << c.fun << length;
        }
    }
}

// A value of the wrong type or a missing one ends the command with a general error and no request.
// What the slot holds afterwards shows the order of reading: the tag is stored before "baseId" and
// the parameters are read.
TEST_F(InlineCommands, UnreadableValuesEndTheCommandWithoutARequest)
{
    struct Case {
        json command;
        PacketTagSlot slot;
        const char* slotAfter;  // a failure after the tag keeps the new tag
    };
    // A "baseId" of "3" is a text and not a number, so it fails after the tag "new" is stored. A
    // tag of 7, null or none at all fails earlier and leaves "old". A numeric updateMode ends the
    // command even though its filePath is good.
    const Case cases[] = {
        {{{"fun", "stopChoices"}, {"baseId", "3"}, {"packetTag", "new"}}, &Tags::stop_Tag, "new"},
        {{{"fun", "stopChoices"}, {"baseId", 3}, {"packetTag", 7}}, &Tags::stop_Tag, "old"},
        {{{"fun", "stopChoices"}, {"baseId", 3}}, &Tags::stop_Tag, "old"},
        {{{"fun", "writeBaseStationCRC"}, {"packetTag", "new"}}, &Tags::baseStationCRC_Tag, "new"},
        {{{"fun", "writeBaseStationCRC"}, {"packetTag", "new"}, {"params", {{"value", 3}}}},
         &Tags::baseStationCRC_Tag,
         "new"},
        {{{"fun", "readBaseStationUserTxt"}, {"packetTag", "new"}, {"params", {{"id", nullptr}}}},
         &Tags::baseStationUserTxt_Tag,
         "new"},
        {{{"fun", "startKeypadFirmwareUpdate"},
          {"packetTag", "new"},
          {"params", {{"filePath", "f"}, {"updateMode", 1}}}},
         &Tags::keypadFirmwareUpdate_Tag,
         "new"},
        {{{"fun", "startBindKeypad"}, {"packetTag", nullptr}},
         &Tags::baseStationCapacity_Tag,
         "old"},
    };
    for (const Case& c : cases) {
        control({{"op", "clearCalls"}});
        storeTag(c.slot, "old");
        dispatch(c.command);
        EXPECT_EQ(tagOf(c.slot), c.slotAfter) << c.command.dump();
        EXPECT_TRUE(requestsMade().empty()) << c.command.dump();
        // The event carries function number 0 and tag "0", even in the rows where the command's
        // own tag had already reached its slot.
        EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("10001", 0, "0")})
            << c.command.dump();
    }
}

// Separates two effects of the start command: the progress counter goes back to 0 whatever the SDK
// answers, while the queued base reads are dropped after an accepted start and kept after a
// refused one.
TEST_F(InlineCommands, BaseFirmwareStartResetsProgressAndClearsReadsOnlyWhenAccepted)
{
    const json command = {{"fun", "startBaseStationFirmwareUpdate"},
                          {"baseId", 1},
                          {"packetTag", "f"},
                          {"params", {{"filePath", "/b.bin"}}}};
    // The queue must be empty before this push, because the check after the refused start expects
    // exactly one entry.
    BaseId_Ch_RFPwr_Q.push(1);
    bUp_id.store(55);
    control({{"op", "setResult"}, {"fn", "DevBaseFirmwareUpdate"}, {"value", false}});
    dispatch(command);
    EXPECT_EQ(BaseId_Ch_RFPwr_Q.size(), 1u);
    EXPECT_EQ(bUp_id.load(), 0u);

    // The refused start has left 0 here, so a new non-zero value is needed to see the accepted
    // start reset it again.
    bUp_id.store(55);
    control({{"op", "setResult"}, {"fn", "DevBaseFirmwareUpdate"}, {"value", true}});
    dispatch(command);
    EXPECT_EQ(BaseId_Ch_RFPwr_Q.size(), 0u);
    EXPECT_EQ(bUp_id.load(), 0u);
}

// The keypad counter is reset for an accepted and for a refused start alike. It is set to 70 again
// in each round, or the second round would pass on the 0 left by the first.
TEST_F(InlineCommands, KeypadFirmwareStartResetsProgressEitherWay)
{
    const json command = {{"fun", "startKeypadFirmwareUpdate"},
                          {"baseId", 1},
                          {"packetTag", "f"},
                          {"params", {{"filePath", "/k.bin"}}}};
    for (bool accepted : {true, false}) {
        kUp_id.store(70);
        control({{"op", "setResult"}, {"fn", "KeyFirmwareUpdateStart"}, {"value", accepted}});
        dispatch(command);
        EXPECT_EQ(kUp_id.load(), 0u) << accepted;
    }
}
