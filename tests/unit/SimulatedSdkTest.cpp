/*
 * Drives the simulated SDK from both sides: the SDK functions are called as a program would call
 * them, while JSON control requests set results and state, inject callbacks and read back the
 * recorded calls. The fixture sends a reset before each test, and the tests count on starting from
 * the default results and stations. Injected callbacks run on another thread and land in a
 * mutex-guarded list, so a test sends the sync request before it reads that list.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <functional>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "SimControl.h"
#include "sdk/VX_SDK.h"

using nlohmann::json;

namespace {

using testsupport::control;

// Keeps the argument arrays of one function's calls, in recorded order. Without a match the result
// is an empty array, not null.
json callsOf(const std::string& fn)
{
    json matching = json::array();
    const json reply = control({{"op", "calls"}});
    for (const json& call : reply.at("calls"))
        if (call.at("fn") == fn) matching.push_back(call.at("args"));
    return matching;
}

// One callback as it arrived. The text is copied up to its first NUL, so it doesn't depend on how
// long the caller's pointer stays valid.
struct Delivered {
    std::thread::id thread;
    int baseId;
    int type;
    std::string data;
};
// Guards delivered, which onParam fills on the library's thread while the test thread clears and
// reads it.
std::mutex deliveredMutex;
std::vector<Delivered> delivered;

void onParam(int baseId, int type, const char* data)
{
    std::lock_guard<std::mutex> lock(deliveredMutex);
    // The thread id is taken inside the callback, so it names the thread that made the call. data
    // must not be null, because a std::string is built from it.
    delivered.push_back({std::this_thread::get_id(), baseId, type, data});
}

class SimulatedSdk : public ::testing::Test {
protected:
    void SetUp() override
    {
        control({{"op", "reset"}});
        control({{"op", "answering"}, {"on", false}});
        // Locked only after the control requests have returned, so a callback still being
        // delivered can take the mutex meanwhile.
        std::lock_guard<std::mutex> lock(deliveredMutex);
        delivered.clear();
    }
};

}  // namespace

TEST_F(SimulatedSdk, RecordsRequestsWithExactArguments)
{
    // These bytes are not valid UTF-8, so the record can't hold them as a JSON text; it gives them
    // as hex under "bytes".
    const char gbkTitle[] = "\xd6\xd0\xce\xc4";
    EXPECT_TRUE(SetDevUserTxt(3, 7, 5, gbkTitle));
    EXPECT_TRUE(SetKeyboardLoginPW(1, 0xBEEF));
    EXPECT_EQ(callsOf("SetDevUserTxt"), json::parse(R"([[3,7,5,{"bytes":"d6d0cec4"}]])"));
    // 0xBEEF is 48879 in decimal. The outer list holds the calls and the inner one the arguments
    // of a call, hence the double brackets.
    EXPECT_EQ(callsOf("SetKeyboardLoginPW"), json::parse("[[1,48879]]"));
}

TEST_F(SimulatedSdk, ReturnsTheResultsTestsSet)
{
    // Called before setResult to show that the default is true, so the false further down comes
    // from the control request.
    EXPECT_TRUE(resetBase(1));
    control({{"op", "setResult"}, {"fn", "resetBase"}, {"value", false}});
    EXPECT_FALSE(resetBase(1));
    EXPECT_TRUE(GetDevCRC(1)) << "other functions keep their default";
}

TEST_F(SimulatedSdk, IdentityFollowsTheStationList)
{
    EXPECT_EQ(GetConnectBase(), "1,2100000001,VX-B200,V4.2.0");
    EXPECT_EQ(BaseSNToBaseID("2100000001"), 1);
    // An unknown serial gives 0, while an unknown id further down gives an empty text.
    EXPECT_EQ(BaseSNToBaseID("nope"), 0);
    // The new list replaces the old one as a whole, so station 1 no longer resolves afterwards.
    // Station 5 has neither model nor version; its fields stay empty but keep their commas, which
    // gives "5,A5,,".
    control({{"op", "setState"},
             {"sdkVersion", "V9"},
             {"bases",
              {{{"id", 2}, {"sn", "A2"}, {"model", "M"}, {"version", "v"}},
               {{"id", 5}, {"sn", "A5"}}}}});
    EXPECT_STREQ(GetSDKVer(), "V9");
    EXPECT_EQ(GetConnectBase(), "2,A2,M,v;5,A5,,");
    EXPECT_EQ(BaseIDToBaseSN(5), "A5");
    EXPECT_EQ(BaseSNToBaseID("A2"), 2);
    EXPECT_EQ(BaseIDToBaseSN(1), "");
}

TEST_F(SimulatedSdk, InjectedCallbacksArriveInOrderFromTheLibrarysThread)
{
    SetHDParamCallBack(onParam);
    control({{"op", "inject"}, {"callback", "param"}, {"baseId", 1}, {"type", 12}, {"data", "a"}});
    // dataHex carries bytes that a JSON text can't hold, such as ff, which is never valid UTF-8.
    control({{"op", "inject"},
             {"callback", "param"},
             {"baseId", 2},
             {"type", 13},
             {"dataHex", "ff00"}});  // stops at the NUL, as a C text does
    control({{"op", "inject"},
             {"callback", "param"},
             {"baseId", 3},
             {"type", 14},
             {"dataHex", "d6d0"},
             {"count", 3}});
    // Waits for the injected callbacks; without it the list could be read while some are still on
    // their way. The lock comes after it because onParam needs the same mutex, and holding it here
    // could leave both threads waiting.
    control({{"op", "sync"}});
    std::lock_guard<std::mutex> lock(deliveredMutex);
    // One, one and three deliveries make five. A wrong count ends the test here, before the
    // indexing below could run past the end.
    ASSERT_EQ(delivered.size(), 5u);
    EXPECT_EQ(delivered[0].data, "a");
    EXPECT_EQ(delivered[1].data, "\xff");
    EXPECT_EQ(delivered[1].type, 13);
    for (size_t i = 2; i < 5; ++i) EXPECT_EQ(delivered[i].data, "\xd6\xd0");
    for (const Delivered& d : delivered) EXPECT_NE(d.thread, std::this_thread::get_id());
}

TEST_F(SimulatedSdk, ControlErrorsAreReportedNotThrown)
{
    // Calls vxsim_control directly, because control() expects an ok reply and would fail the test
    // on these.
    json reply = json::parse(vxsim_control("{\"op\":\"nope\"}"));
    EXPECT_FALSE(reply.at("ok").get<bool>());
    reply = json::parse(vxsim_control("not json"));
    EXPECT_FALSE(reply.at("ok").get<bool>());
}

// Every answer-mode request is recorded with its arguments in declaration
// order: widths as the function takes them, texts as their bytes.
TEST_F(SimulatedSdk, RecordsAnswerModeRequestsWithExactArguments)
{
    const char gbk[] = "\xd6\xd0\xce\xc4";  // GBK text, not UTF-8
    // args is the expected argument list as JSON; it is compared after parsing, so its spacing
    // doesn't matter.
    struct Case {
        const char* fn;
        std::function<bool()> request;
        const char* args;
    };
    // Several arguments sit at the edge of their type: 18446744073709551615 is the largest
    // unsigned 64-bit value and would change if it passed through a double or a signed type, and
    // -1 must stay negative.
    const Case cases[] = {
        {"Start_Choice_Event_SN",
         [&] { return Start_Choice_Event_SN(5, 0, 1, 0, 1, 2, 10, 10, 4, gbk); },
         R"([5,0,1,0,1,2,10,10,4,{"bytes":"d6d0cec4"}])"},
        {"Start_TrueFalse_Event_SN",
         [] { return Start_TrueFalse_Event_SN(1, 18446744073709551615ull, 3, 1, 0, 0, ""); },
         R"([1,18446744073709551615,3,1,0,0,{"bytes":""}])"},
        {"Start_Rush_Answer_Event_SN", [] { return Start_Rush_Answer_Event_SN(255, 7, 6, 0, 1); },
         "[255,7,6,0,1]"},
        {"Start_TextAnswer_Event_SN", [] { return Start_TextAnswer_Event_SN(2, 0, 4, 1, 0); },
         "[2,0,4,1,0]"},
        {"Start_Number_Event_SN",
         [] { return Start_Number_Event_SN(1, 0, 20, 1, 0, 1, 65530, 12, 44, "t"); },
         R"([1,0,20,1,0,1,65530,12,44,{"bytes":"74"}])"},
        {"Start_Sign_in_Event_SN",
         [] { return Start_Sign_in_Event_SN(1, 0, 1, 1, 0, 10, 14, 0, 0, ""); },
         R"([1,0,1,1,0,10,14,0,0,{"bytes":""}])"},
        {"backendBind", [] { return backendBind(5, 9, 44); }, "[5,9,44]"},
        {"KeyPadAuthorize", [] { return KeyPadAuthorize(3, 9, 2); }, "[3,9,2]"},
        {"SetsubjectName", [&] { return SetsubjectName(0, 0, 9, 4, gbk); },
         R"([0,0,9,4,{"bytes":"d6d0cec4"}])"},
        {"SetQuestionTypeName", [] { return SetQuestionTypeName(4, 12, -1, 0, ""); },
         R"([4,12,-1,0,{"bytes":""}])"},
        {"SetKeyRemoteShutdown", [] { return SetKeyRemoteShutdown(0, 0); }, "[0,0]"},
        {"QuickMatch", [] { return QuickMatch(2); }, "[2]"},
        {"MockTest_Event", [] { return MockTest_Event(0, 2, 5, 3); }, "[0,2,5,3]"},
        {"TestMode_Event", [] { return TestMode_Event(1, 2, 65535); }, "[1,2,65535]"},
        {"Start_Multiple_Questions_Event",
         [] { return Start_Multiple_Questions_Event(1, 65535, 2, 4, 1, "0,0,A,1,4;0,0,B,3,0;"); },
         R"([1,65535,2,4,1,{"bytes":"302c302c412c312c343b302c302c422c332c303b"}])"},
        {"Continue_Multiple_Questions_Event",
         [] { return Continue_Multiple_Questions_Event(3, 7, 1, 4, 4, "\xe4\xb8\xad"); },
         R"([3,7,1,4,4,{"bytes":"e4b8ad"}])"},
        {"Pause_Multiple_Questions_Event", [] { return Pause_Multiple_Questions_Event(9); }, "[9]"},
        {"Ok_Multiple_Questions_Event", [&] { return Ok_Multiple_Questions_Event(1, 300, gbk); },
         R"([1,300,{"bytes":"d6d0cec4"}])"},
        {"Copy_Multiple_Questions_Event",
         [] { return Copy_Multiple_Questions_Event(1, 1000000001, 0, 0, "1,3,A;"); },
         R"([1,1000000001,0,0,{"bytes":"312c332c413b"}])"},
        {"KeyPadFinalSubmit_Event", [] { return KeyPadFinalSubmit_Event(3, 12, 2); }, "[3,12,2]"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison below also proves that the request was recorded
        // exactly once. json::array adds the outer list: [5,9,44] is expected as [[5,9,44]].
        control({{"op", "clearCalls"}});
        EXPECT_TRUE(c.request()) << c.fn;
        EXPECT_EQ(callsOf(c.fn), json::array({json::parse(c.args)})) << c.fn;
    }
    control({{"op", "setResult"}, {"fn", "Start_Choice_Event_SN"}, {"value", false}});
    EXPECT_FALSE(Start_Choice_Event_SN(1, 0, 1, 0, 0, 0, 1, 1, 0, "")) << "the result tests set";
}
