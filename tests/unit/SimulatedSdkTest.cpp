#include <gtest/gtest.h>

#include "TestSupport.h"

#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "SimControl.h"
#include "sdk/VX_SDK.h"

using nlohmann::json;

namespace {

using testsupport::control;

json callsOf(const std::string& fn)
{
    json matching = json::array();
    const json reply = control({{"op", "calls"}});
    for (const json& call : reply.at("calls"))
        if (call.at("fn") == fn) matching.push_back(call.at("args"));
    return matching;
}

struct Delivered {
    std::thread::id thread;
    int baseId;
    int type;
    std::string data;
};
std::mutex deliveredMutex;
std::vector<Delivered> delivered;

void onParam(int baseId, int type, const char* data)
{
    std::lock_guard<std::mutex> lock(deliveredMutex);
    delivered.push_back({std::this_thread::get_id(), baseId, type, data});
}

class SimulatedSdk : public ::testing::Test {
protected:
    void SetUp() override
    {
        control({{"op", "reset"}});
        control({{"op", "answering"}, {"on", false}});
        std::lock_guard<std::mutex> lock(deliveredMutex);
        delivered.clear();
    }
};

}  // namespace

TEST_F(SimulatedSdk, RecordsRequestsWithExactArguments)
{
    const char gbkTitle[] = "\xd6\xd0\xce\xc4";
    EXPECT_TRUE(SetDevUserTxt(3, 7, 5, gbkTitle));
    EXPECT_TRUE(SetKeyboardLoginPW(1, 0xBEEF));
    EXPECT_EQ(callsOf("SetDevUserTxt"), json::parse(R"([[3,7,5,{"bytes":"d6d0cec4"}]])"));
    EXPECT_EQ(callsOf("SetKeyboardLoginPW"), json::parse("[[1,48879]]"));
}

TEST_F(SimulatedSdk, ReturnsTheResultsTestsSet)
{
    EXPECT_TRUE(resetBase(1));
    control({{"op", "setResult"}, {"fn", "resetBase"}, {"value", false}});
    EXPECT_FALSE(resetBase(1));
    EXPECT_TRUE(GetDevCRC(1)) << "other functions keep their default";
}

TEST_F(SimulatedSdk, IdentityFollowsTheStationList)
{
    EXPECT_EQ(GetConnectBase(), "1,2100000001,VX-B200,V4.2.0");
    EXPECT_EQ(BaseSNToBaseID("2100000001"), 1);
    EXPECT_EQ(BaseSNToBaseID("nope"), 0);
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
    control({{"op", "sync"}});
    std::lock_guard<std::mutex> lock(deliveredMutex);
    ASSERT_EQ(delivered.size(), 5u);
    EXPECT_EQ(delivered[0].data, "a");
    EXPECT_EQ(delivered[1].data, "\xff");
    EXPECT_EQ(delivered[1].type, 13);
    for (size_t i = 2; i < 5; ++i) EXPECT_EQ(delivered[i].data, "\xd6\xd0");
    for (const Delivered& d : delivered) EXPECT_NE(d.thread, std::this_thread::get_id());
}

TEST_F(SimulatedSdk, ControlErrorsAreReportedNotThrown)
{
    json reply = json::parse(vxsim_control("{\"op\":\"nope\"}"));
    EXPECT_FALSE(reply.at("ok").get<bool>());
    reply = json::parse(vxsim_control("not json"));
    EXPECT_FALSE(reply.at("ok").get<bool>());
}
