// Vote reports in, event texts out: every report kind and every sub-kind of
// both start-report columns, the rush-answer reset of a keypad's rush start,
// the failure line and the guards. Each slot holds its own name as tag.
#include "DeviceReportTest.h"

using namespace devicereports;

namespace {

// Hands one report to the callback on the test's own thread and returns everything then waiting in
// the send queue. Texts left over from earlier steps would be returned too, so a test has to drain
// those first.
std::vector<std::string> vote(int kind, const std::string& data, int baseId = 4)
{
    QTVornel::VoteEventCallBackFunc(baseId, kind, data.c_str());
    return drainTx();
}

// The expected event, with its keys in sorted order. The base id is fixed at 4, the default of
// vote(), so this doesn't fit a report sent with another id.
std::string named(const char* fun, const std::string& infos, const char* tag)
{
    return "{\"baseId\":4,\"fun\":\"" + std::string(fun) + "\",\"infos\":" + infos +
           ",\"packetTag\":\"" + tag + "\"}";
}

// The text expected where a start report's sub-kind has no event name: the infos alone, without
// base id, name or tag.
std::string infosAlone(const std::string& infos) { return "{\"infos\":" + infos + "}"; }

const std::string kStarted = R"({"keySn":"0012","state":"OK"})";

class VoteReports : public DeviceReports {};

}  // namespace

TEST_F(VoteReports, StartReportsBySubKind)
{
    // in301 and in302 tell whether that report kind knows the sub-kind. fun and tag are null where
    // neither does.
    struct Start {
        int subKind;
        const char* fun;
        const char* tag;
        bool in301;
        bool in302;
    };
    // clang-format off
    const Start starts[] = {
        {1, "startBind", "startBind_Tag", true, true},
        {4, "startNumber", "startNumber_Tag", true, true},
        {5, "startTrueFalse", "startTrueFalse_Tag", true, true},
        {10, "startChoices", "startChoices_Tag", true, true},
        {12, "startTextAnswer", "startTextAnswer_Tag", true, false},
        {13, "startRushAnswer", "startRushAnswer_Tag", true, true},
        {14, "startKeyPadMultipleQuestions", "keyPadMultipleQuestions_Tag", false, true},
        {16, "startVoice", "startVoice_Tag", false, true},
        {40, "startQuickMatch", "startQuickMatch_Tag", true, true},
        {210, "startMulQuestions", "startMulQuestions_Tag", false, true},
        {0, nullptr, nullptr, false, false},
        {9, nullptr, nullptr, false, false},
        {220, nullptr, nullptr, false, false},
    };
    // clang-format on
    for (const Start& s : starts) {
        // The fields are sub-kind, keypad serial and state, and a state of 2 is reported as OK.
        // The serial stays a text, so 0012 keeps its zeros.
        const std::string data = std::to_string(s.subKind) + ",0012,2";
        // The null check has to come first, since named() builds a std::string from fun.
        const std::string whole = s.fun ? named(s.fun, kStarted, s.tag) : "";
        EXPECT_EQ(vote(301, data), std::vector<std::string>{s.in301 ? whole : infosAlone(kStarted)})
            << "301 sub-kind " << s.subKind;
        EXPECT_EQ(vote(302, data), std::vector<std::string>{s.in302 ? whole : infosAlone(kStarted)})
            << "302 sub-kind " << s.subKind;
    }
    EXPECT_EQ(vote(301, ""),
              std::vector<std::string>{infosAlone(R"({"keySn":"","state":"FAIL"})")});
    // The sub-kind is read from its leading digits, so 13abc counts as 13. The state must be
    // exactly "2": both "02" here and " 2" below give FAIL.
    EXPECT_EQ(vote(302, "13abc,k,02"),
              std::vector<std::string>{named("startRushAnswer", R"({"keySn":"k","state":"FAIL"})",
                                             "startRushAnswer_Tag")});
    EXPECT_EQ(vote(302, "10,1, 2"),
              std::vector<std::string>{
                  named("startChoices", R"({"keySn":"1","state":"FAIL"})", "startChoices_Tag")});
}

TEST_F(VoteReports, KeypadManagementResults)
{
    const auto authorize = [](const char* code) {
        return vote(310, std::string("x,0012,y,z,") + code);
    };
    // This event carries the tag of the backendBind slot, not one named after itself.
    const auto authorized = [](int value) {
        return std::vector<std::string>{named(
            "keyPadAuthorize", R"({"authorize":)" + std::to_string(value) + R"(,"keySn":"0012"})",
            "backendBind_Tag")};
    };
    // The code is the fifth field: 44 gives 1, 46 gives 3, and the other codes tried, the empty
    // one included, give 2. A leading blank and trailing letters don't matter, so " 46x" counts as
    // 46.
    EXPECT_EQ(authorize("44"), authorized(1));
    EXPECT_EQ(authorize("45"), authorized(2));
    EXPECT_EQ(authorize("46"), authorized(3));
    EXPECT_EQ(authorize("47"), authorized(2));
    EXPECT_EQ(authorize(""), authorized(2));
    EXPECT_EQ(authorize(" 46x"), authorized(3));

    EXPECT_EQ(vote(304, "2,a,b,c,0012"),
              std::vector<std::string>{named("removeBind", kStarted, "removeBind_Tag")});
    // The serial of a 304 report is its fifth field. With only four fields it is reported as
    // empty, and the event is still sent.
    EXPECT_EQ(vote(304, "2,0012,b,c"),
              std::vector<std::string>{
                  named("removeBind", R"({"keySn":"","state":"OK"})", "removeBind_Tag")});
    EXPECT_EQ(vote(308, "x,0012,2"), std::vector<std::string>{named("remoteKeyShutdown", kStarted,
                                                                    "remoteKeyShutdown_Tag")});
    // In a 308 report the third field decides the state; the 2 in the first field here doesn't
    // make it OK.
    EXPECT_EQ(vote(308, "2,0012,1"), std::vector<std::string>{named(
                                         "remoteKeyShutdown", R"({"keySn":"0012","state":"FAIL"})",
                                         "remoteKeyShutdown_Tag")});

    for (int kind : {300, 303, 305, 306, 307, 309, 311, 0, -302})
        EXPECT_TRUE(vote(kind, "13,1,2").empty()) << kind;
    // Twelve characters reach just past the -3, so this checks that a negative base id keeps its
    // sign.
    EXPECT_EQ(vote(304, "2,,,,1", -3)[0].substr(0, 12), R"({"baseId":-3)");
}

TEST_F(VoteReports, KeypadRushStartResetsTheRankingOnlyIn302)
{
    addOrSendRushAnswer({1.0f, "parked"});
    vote(301, "13,1,2");
    EXPECT_EQ(m_Rx_RushAnswer_List.size(), 1u) << "301 leaves the ranking alone";

    vote(302, "13,1,2");
    EXPECT_TRUE(m_Rx_RushAnswer_List.empty());

    addOrSendRushAnswer({1.0f, "parked"});
    ASSERT_TRUE(releaseRushAnswers());
    drainTx();
    {
        const testsupport::ConsoleLines console;
        EXPECT_TRUE(vote(302, "13,\xff,2").empty()) << "not UTF-8: no event";
        ASSERT_EQ(console.taken().size(), 1u);
        EXPECT_EQ(console.taken()[0].rfind("report dropped: VoteEventCallBack type 302: ", 0), 0u);
    }
    EXPECT_TRUE(m_Rx_RushAnswer_List.empty()) << "the reset stands";
    EXPECT_FALSE(b_Rx_RushAnswer);
    addOrSendRushAnswer({2.0f, "next"});
    EXPECT_TRUE(drainTx().empty()) << "collecting again";
}

TEST_F(VoteReports, GuardsAndNullText)
{
    // A null text is treated like an empty one and gives the same event.
    QTVornel::VoteEventCallBackFunc(4, 301, nullptr);
    EXPECT_EQ(drainTx(), std::vector<std::string>{infosAlone(R"({"keySn":"","state":"FAIL"})")});
    storeTag(&T::startQuickMatch_Tag, "Q");
    // Both kinds must take the tag from the same slot; if one used another, the texts would differ
    // now that "Q" is stored.
    EXPECT_EQ(vote(301, "40,1,2"), vote(302, "40,1,2"));
    // Comes after the checks that need events: once ThreadExit is 1, even a valid rush start
    // queues nothing.
    ThreadExit.store(1);
    EXPECT_TRUE(vote(302, "13,1,2").empty());
    QTVornel::VoiceStreamEventCallBackFunc(1, 2, 3, 4, 5, nullptr, 6, 7, 8, 9, 10);
    EXPECT_TRUE(drainTx().empty());
}
