/*
 * Checks outgoingText, which turns a queued TxText into the text that goes out, against exact
 * strings, so key order and spacing count. The mode flag decides whether a "baseSn" is put in, and
 * the TxLog word queued with the text decides whether the text is treated as finished already.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "transport/SendThread.h"

namespace {

struct Outgoing {
    const char* queued;
    bool jsonBase;
    const char* sent;
};

}  // namespace

// An existing "baseSn" is replaced, not doubled. Base id 257 (256 + 1) gets the serial of station
// 1, while id 7, which has no station, still gets the key with an empty value. The text "1" in
// quotes is no usable id.
TEST(OutgoingText, AddsBaseSnInJsonBaseModeOnly)
{
    // The simulated base station 1 has the serial 2100000001, id 7 none.
    // clang-format off
    const Outgoing cases[] = {
        {R"({"baseId": 1, "fun":"x"})", false, R"({"baseId": 1, "fun":"x"})"},
        {R"({"baseId":1,"fun":"x","infos":{},"packetTag":"0"})", true,
         R"({"baseId":1,"baseSn":"2100000001","fun":"x","infos":{},"packetTag":"0"})"},
        {R"({"baseId":257,"baseSn":"old","fun":"x"})", true,
         R"({"baseId":257,"baseSn":"2100000001","fun":"x"})"},
        {R"({"baseId":7,"fun":"x"})", true, R"({"baseId":7,"baseSn":"","fun":"x"})"},
        {R"({"fun":"heartBeat","packetTag":"-1"})", true, R"({"fun":"heartBeat","packetTag":"-1"})"},
        {R"({"baseId":1,"fun":"disconnectBase"})", true, R"({"baseId":1,"fun":"disconnectBase"})"},
        // no usable "baseId": unchanged
        {R"({"fun":"error","infos":{},"packetTag":"0"})", true,
         R"({"fun":"error","infos":{},"packetTag":"0"})"},
        {R"({"baseId":"1","fun":"x"})", true, R"({"baseId":"1","fun":"x"})"},
        {"null", true, "null"},
        {"null", false, "null"},
        {"not json", false, "not json"},
    };
    // clang-format on
    for (const Outgoing& c : cases)
        EXPECT_EQ(outgoingText(TxText{c.queued}, c.jsonBase), c.sent)
            << c.queued << " " << c.jsonBase;
}

// The log word must not change the text: for the same event the three words give the same result
// in either mode.
TEST(OutgoingText, AProducersWordStandsForReadingTheTextOutsideJsonBaseMode)
{
    const std::string event = R"({"baseId":1,"fun":"x"})";
    for (const TxLog log : {TxLog::Logged, TxLog::Unlogged, TxLog::Unknown}) {
        EXPECT_EQ(outgoingText(TxText{event, log}, false), event);
        EXPECT_EQ(outgoingText(TxText{event, log}, true),
                  R"({"baseId":1,"baseSn":"2100000001","fun":"x"})");
    }
}

// Had the Ready text been rewritten again, "then" would have become 2100000001 in JSON base mode.
TEST(OutgoingText, ATextGivenBackGoesOutAsItIsAndIsNotLoggedAgain)
{
    // rewritten and logged when it was first handed over
    const std::string given = R"({"baseId":1,"baseSn":"then","fun":"x"})";
    // Taken before the calls, so lines logged by earlier tests do not count.
    const uint64_t mark = testsupport::logMark();
    for (const bool jsonBase : {false, true}) {
        EXPECT_EQ(outgoingText(TxText{given, TxLog::Ready}, jsonBase), given) << jsonBase;
        EXPECT_EQ(outgoingText(TxText{"not json", TxLog::Ready}, jsonBase), "not json");
    }
    EXPECT_EQ(testsupport::loggedSince(mark), std::vector<std::string>{});
}
