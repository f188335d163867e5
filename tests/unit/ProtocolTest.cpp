/*
 * Pins the JSON event texts this program sends and the queue they go through. Each test builds an
 * event, then compares either the dumped text or what drainTx takes off the send queue. That queue
 * is shared between tests, so a test that looks at it has to empty it first.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "core/Protocol.h"
#include "core/SharedRecords.h"

namespace {

using testsupport::drainTx;
}  // namespace

TEST(SetJsonErr, QueuesTheExactErrorEvent)
{
    drainTx();
    struct Case {
        std::string code;
        int funId;
        std::string tag;
        std::string text;
    };
    const Case cases[] = {
        {"10001", 0, "0",
         R"({"fun":"error","infos":{"code":"10001","funId":"0","jsonErr":0},"packetTag":"0"})"},
        {"20004", 0x2A, "t1",
         R"({"fun":"error","infos":{"code":"20004","funId":"2A","jsonErr":0},"packetTag":"t1"})"},
        {"20004", 0xF0117, "\xe6\xa0\x87",
         "{\"fun\":\"error\",\"infos\":{\"code\":\"20004\",\"funId\":\"F0117\",\"jsonErr\":0},"
         "\"packetTag\":\"\xe6\xa0\x87\"}"},
    };
    for (const Case& c : cases) {
        SetJsonErr(c.code, c.funId, c.tag);
        EXPECT_EQ(drainTx(), std::vector<std::string>{c.text});
    }
}

TEST(Dump, IsCompactSortedAndKeepsUtf8)
{
    // The keys are given out of order on purpose, at both levels, because the expected text has
    // them sorted.
    json event = {{"packetTag", "0"},
                  {"infos", {{"value", "\xe4\xb8\xad"}, {"a", 1}}},
                  {"fun", "x"},
                  {"baseSn", "s"},
                  {"baseId", 2}};
    EXPECT_EQ(dumpCompact(event), "{\"baseId\":2,\"baseSn\":\"s\",\"fun\":\"x\",\"infos\":{\"a\":1,"
                                  "\"value\":\"\xe4\xb8\xad\"},"
                                  "\"packetTag\":\"0\"}");
}

TEST(QueueEvent, InvalidUtf8IsRefusedAndNothingQueued)
{
    drainTx();
    // 0xff can't occur in UTF-8, so the strict dump fails. queueEvent reports that as false and
    // doesn't throw.
    EXPECT_FALSE(queueEvent({{"fun", "x"}, {"infos", "\xff\xfe"}}));
    EXPECT_TRUE(drainTx().empty());
    EXPECT_TRUE(queueEvent({{"fun", "x"}}));
    EXPECT_EQ(drainTx(), std::vector<std::string>{R"({"fun":"x"})"});
    // The lenient dump keeps the event and puts U+FFFD (EF BF BD) in place of the bad byte.
    EXPECT_EQ(dumpLenient({{"v", "a\xff"}}), "{\"v\":\"a\xef\xbf\xbd\"}");
}

TEST(EventText, SaysWhetherTheSendThreadLogsTheEvent)
{
    // A "fun" that is null or missing counts as unlogged, but one of a wrong type, such as 7, is
    // still logged.
    const std::pair<json, TxLog> cases[] = {
        {{{"fun", "error"}, {"packetTag", "0"}}, TxLog::Logged},
        {{{"fun", 7}}, TxLog::Logged},
        {{{"fun", "answerVoiceStream"}, {"baseId", 1}}, TxLog::Unlogged},
        {{{"fun", nullptr}}, TxLog::Unlogged},
        {{{"baseId", 1}}, TxLog::Unlogged},
        {json(), TxLog::Unlogged},
    };
    for (const auto& c : cases) {
        const TxText text = eventText(c.first);
        EXPECT_EQ(text.text, dumpCompact(c.first));
        EXPECT_EQ(text.log, c.second) << text.text;
    }
}
