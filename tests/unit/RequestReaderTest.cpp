#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/common/HandlerFrame.h"
#include "commands/common/KeypadFanOut.h"
#include "commands/common/RequestReader.h"
#include "commands/config/PendingReads.h"
#include "core/PeerLimits.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"
#include "util/Numbers.h"

using cmd::ErrorTag;
using cmd::Handler;
using cmd::Params;
using cmd::Start;

namespace {

using testsupport::drainKinds;
using testsupport::drainTx;

using Tags = Json_PacketTag_Type;
// A pointer to member that picks one tag string of the shared record; every frame test uses this
// same slot.
const PacketTagSlot kSlot = &Tags::baseStationClock_Tag;

// Gives each test an empty send queue, an empty pending-read queue and "old" in the slot, so that
// a slot still holding "old" proves that no tag was stored.
class HandlerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearTx();
        storeTag(kSlot, "old");
        BasePer_Q.clear();
    }
};

// Makes the code comparable with the expected vectors in the table.
std::vector<uint8_t> bytesOf(const std::array<uint8_t, 4>& code)
{
    return std::vector<uint8_t>(code.begin(), code.end());
}

}  // namespace

// ---------------------------------------------------------------- handler frame

TEST_F(HandlerFrame, RejectedCheckReportsWithTheCommandTagAfterStoringIt)
{
    // -1 is never passed by the calls below, so it would show that the handler didn't run.
    int seenBase = -1;
    cmd::run(json{{"packetTag", "t1"}, {"baseId", 257}}, {0xF0024, kSlot}, [&](int baseId) {
        seenBase = baseId;
        cmd::reject();
    });
    // The handler gets the full 257, not its low byte 1; otherwise a range check in the handler
    // would accept it.
    EXPECT_EQ(seenBase, 257);
    EXPECT_EQ(tagOf(kSlot), "t1");
    EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", 0xF0024, "t1")});
}

TEST_F(HandlerFrame, StartOrderDecidesWhetherABadBaseIdReplacesTheSlot)
{
    struct Case {
        Start start;
        const char* expectedSlot;
    };
    // The base id "1" is a text and fails in both orders. With BaseThenTag that happens before the
    // tag is stored, so the slot keeps "old". The error event carries "new" either way, because
    // its tag is read from the command and not from the slot.
    const Case cases[] = {{Start::TagThenBase, "new"}, {Start::BaseThenTag, "old"}};
    for (const Case& c : cases) {
        // The first case leaves "new" in the slot, which would hide a wrong result in the second.
        storeTag(kSlot, "old");
        bool ran = false;
        cmd::run(json{{"packetTag", "new"}, {"baseId", "1"}}, {0x24, kSlot, c.start},
                 [&](int) { ran = true; });
        EXPECT_FALSE(ran);
        EXPECT_EQ(tagOf(kSlot), c.expectedSlot);
        EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", 0x24, "new")});
    }
}

TEST_F(HandlerFrame, TagOnlyAndTagIfPresentDoNotReadTheBaseId)
{
    int seenBase = -1;
    // A base id that can't be read does no harm here, since TagOnly never looks at it and hands
    // the handler 0.
    cmd::run(json{{"packetTag", "p"}, {"baseId", "not a number"}}, {1, kSlot, Start::TagOnly},
             [&](int baseId) { seenBase = baseId; });
    EXPECT_EQ(seenBase, 0);
    EXPECT_EQ(tagOf(kSlot), "p");

    // With TagIfPresent a missing tag and a null tag are the same: the handler still runs and the
    // slot keeps the "p" stored above.
    for (const json& command : {json{{"baseId", 3}}, json{{"packetTag", nullptr}}}) {
        seenBase = -1;
        cmd::run(command, {1, kSlot, Start::TagIfPresent}, [&](int baseId) { seenBase = baseId; });
        EXPECT_EQ(seenBase, 0);
        EXPECT_EQ(tagOf(kSlot), "p");
    }
    EXPECT_TRUE(drainTx().empty());
}

TEST_F(HandlerFrame, ExceptionWithoutReadableTagEscapesOrUsesTheSlot)
{
    const json noTag{{"baseId", 1}};
    // Reading the tag again fails a second time: the dispatcher reports it.
    EXPECT_THROW(cmd::run(noTag, {0xF0049, kSlot}, [](int) {}), json::exception);
    EXPECT_TRUE(drainTx().empty());

    // ErrorTag::Slot takes the tag for the error event from the slot, so the failure can be
    // reported even though the command has no tag. The slot still holds "old" because nothing was
    // stored.
    cmd::run(noTag, {0xF0049, kSlot, Start::TagThenBase, ErrorTag::Slot}, [](int) {});
    EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", 0xF0049, "old")});

    // TagIfPresent forgives only an absent or null tag; the number 5 is present and fails as a
    // wrong type.
    cmd::run(json{{"packetTag", 5}}, {0xF0001, kSlot, Start::TagIfPresent, ErrorTag::Slot},
             [](int) {});
    EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", 0xF0001, "old")});
}

TEST_F(HandlerFrame, WorkDoneBeforeAFailureStaysDone)
{
    // The handler queues a read and then throws, as at() on a null value does. Nothing is rolled
    // back: the 7 stays queued and the error event is sent as well.
    cmd::run(json{{"packetTag", "w"}, {"baseId", 1}}, {0xF0083, kSlot}, [](int) {
        BasePer_Q.push(7);
        json().at("missing");
    });
    EXPECT_EQ(drainKinds(BasePer_Q), std::vector<int>{7});
    EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", 0xF0083, "w")});
}

// ---------------------------------------------------------------- numbers

TEST(ReaderNumbers, JsonNumbersBecomeIntegersWithoutUndefinedCuts)
{
    struct Case {
        json value;
        int expected;
    };
    // Casting a double that is out of range straight to int is undefined in C++, so values go
    // through a saturated 64-bit integer and then keep their low 32 bits. 4294967297 is 2^32 + 1
    // and gives 1; the largest uint64_t has all bits set and gives -1. 9.5e18 lies above 2^63 but
    // still fits the unsigned type. Fractions are cut towards zero.
    const Case cases[] = {
        {257, 257},
        {-1, -1},
        {1.9, 1},
        {-1.9, -1},
        {json(std::numeric_limits<uint64_t>::max()), -1},
        {4294967297LL, 1},  // low 32 bits
        {1e300, -1},        // saturates to 2^64-1
        {-1e300, 0},        // saturates to -2^63
        {9.5e18, static_cast<int>(static_cast<uint64_t>(9.5e18))},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonInt(c.value), c.expected) << c.value.dump();
    EXPECT_EQ(cmd::low8(cmd::readBaseId(json{{"baseId", 257}})), 1);
}

TEST(ReaderNumbers, OtherJsonTypesAndNonFiniteNumbersFail)
{
    // Huge finite numbers saturate, but NaN and infinity are refused, as are booleans under this
    // default rule.
    for (const json& value : {json("1"), json(true), json(nullptr), json::array({1}),
                              json(std::nan("")), json(std::numeric_limits<double>::infinity())})
        EXPECT_THROW(jsonInt(value), std::exception) << value.dump();
    EXPECT_THROW(cmd::readBaseId(json::object()), std::exception);
}

TEST(ReaderNumbers, BaseIdTakesBooleansOnlyWhereTheFamilyAllowsThem)
{
    using cmd::BaseIdTypes;
    struct Case {
        json baseId;
        // An empty optional means that the read must throw, which no int could express, since -1
        // and 0 are valid results here.
        std::optional<int> numbers;  // nothing: fails
        std::optional<int> numbersAndBooleans;
    };
    const Case cases[] = {
        {300, 300, 300},
        {-1.9, -1, -1},
        {true, std::nullopt, 1},
        {false, std::nullopt, 0},
        {"3", std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
        {json::array(), std::nullopt, std::nullopt},
        {json::object(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const json command = {{"baseId", c.baseId}};
        // Each base id is tried under both rules, so a boolean has to fail under the first and
        // read as 1 or 0 under the second.
        const std::pair<BaseIdTypes, std::optional<int>> rules[] = {
            {BaseIdTypes::Numbers, c.numbers},
            {BaseIdTypes::NumbersAndBooleans, c.numbersAndBooleans},
        };
        for (const auto& [types, expected] : rules) {
            // All three readers must refuse the same inputs. The continue is needed because an
            // empty optional may not be dereferenced below.
            if (!expected) {
                EXPECT_THROW(cmd::readBaseId(command, types), std::exception) << c.baseId;
                EXPECT_THROW(cmd::readBaseIdByte(command, types), std::exception) << c.baseId;
                EXPECT_THROW(cmd::readNumber(c.baseId, types), std::exception) << c.baseId;
                continue;
            }
            EXPECT_EQ(cmd::readBaseId(command, types), *expected) << c.baseId;
            EXPECT_EQ(cmd::readNumber(c.baseId, types), *expected) << c.baseId;
            // The byte reader is the int reader followed by the cut: 300 gives 44 and -1.9 gives
            // 255.
            EXPECT_EQ(cmd::readBaseIdByte(command, types), cmd::low8(*expected)) << c.baseId;
        }
    }
}

TEST(ReaderNumbers, RangeChecksCompareTheFullIntegerAsUnsigned)
{
    struct Case {
        int value;
        unsigned low;
        unsigned high;
        bool accepted;
    };
    // Compared as unsigned, -1 becomes 4294967295 and falls above any small upper bound, so a
    // single comparison covers negatives. 256 must be refused here, because cut to a byte it would
    // turn into 0.
    const Case cases[] = {
        {0, 0, 1, true},      {1, 0, 1, true},     {2, 0, 1, false},
        {-1, 0, 1, false},    {255, 1, 255, true}, {0, 1, 255, false},
        {256, 1, 255, false}, {-1, 1, 255, false}, {std::numeric_limits<int>::max(), 0, 1, false},
    };
    for (const Case& c : cases) {
        if (c.accepted)
            EXPECT_EQ(cmd::checkRange(c.value, c.low, c.high), c.value) << c.value;
        else
            EXPECT_THROW(cmd::checkRange(c.value, c.low, c.high), cmd::Rejected) << c.value;
    }
}

// ---------------------------------------------------------------- params

TEST(ReaderParams, MissingOrNullParamsReadAsEmptyObject)
{
    for (const json& command : {json{{"fun", "x"}}, json{{"params", nullptr}}}) {
        const Params params(command);
        EXPECT_FALSE(params.has("value"));
        EXPECT_THROW(params.text("value"), json::exception);
    }
}

TEST(ReaderParams, ParamsThatIsNotAnObjectFailsOnAnyKey)
{
    for (const json& value : {json::array({"1"}), json("1"), json(1)}) {
        const json command = {{"params", value}};
        const Params params(command);
        EXPECT_THROW(params.has("value"), std::exception) << value.dump();
        EXPECT_THROW(params.text("value"), std::exception) << value.dump();
    }
}

TEST(ReaderParams, OptionalKeysCountNullAsAbsentAndRequiredKeysMustBeTexts)
{
    const json command = {{"params", {{"a", nullptr}, {"b", 5}, {"c", "7"}}}};
    const Params params(command);
    EXPECT_FALSE(params.has("a"));
    EXPECT_TRUE(params.has("b"));
    EXPECT_THROW(params.text("b"), json::type_error);
    EXPECT_THROW(params.text("a"), json::type_error);
    EXPECT_EQ(params.text("c"), "7");
}

TEST(ReaderParams, DecimalTextsReadAsAtoiSaturatedThenCut)
{
    struct Case {
        const char* text;
        int integer;
        uint8_t byte;
        uint16_t word;
    };
    const Case cases[] = {
        {"  -12abc", -12, 244, 65524},
        {"300", 300, 44, 300},
        {"65537", 65537, 1, 1},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"+7", 7, 7, 7},
        // overflow saturates: 4294967297 would otherwise wrap to 1
        {"4294967297", std::numeric_limits<int>::max(), 255, 65535},
        {"-99999999999", std::numeric_limits<int>::min(), 0, 0},
    };
    for (const Case& c : cases) {
        const json command = {{"params", {{"v", c.text}}}};
        const Params params(command);
        EXPECT_EQ(params.integer("v"), c.integer) << c.text;
        EXPECT_EQ(params.byte("v"), c.byte) << c.text;
        EXPECT_EQ(params.word("v"), c.word) << c.text;
    }
}

TEST(ReaderParams, RangedRejectsOutsideTheBounds)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"0", false},   {"1", true},   {"255", true},
                          {"256", false}, {"-1", false}, {"99999999999", false}};
    for (const Case& c : cases) {
        const json command = {{"params", {{"v", c.text}}}};
        const Params params(command);
        if (c.accepted)
            EXPECT_EQ(params.ranged("v", 1, 255), std::atoi(c.text)) << c.text;
        else
            EXPECT_THROW(params.ranged("v", 1, 255), cmd::Rejected) << c.text;
    }
}

// ---------------------------------------------------------------- codes

TEST(ReaderCodes, HexCodeTakesFourPairsInTextOrder)
{
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    // Each pair is read as a hex number of its own that ends at the first bad character: "zz"
    // gives 0 and "1G" gives 1. A single last digit is the low half of its byte, so "D" is 0x0D
    // and not 0xD0. Missing pairs are 0 and anything after the fourth pair is ignored.
    const Case cases[] = {
        {"A1B2C3D4", {0xA1, 0xB2, 0xC3, 0xD4}},
        {"a1b2c3d4", {0xA1, 0xB2, 0xC3, 0xD4}},
        {"A1B2C3", {0xA1, 0xB2, 0xC3, 0x00}},
        {"A1B2C3D", {0xA1, 0xB2, 0xC3, 0x0D}},
        {"A1B2C3D4E5", {0xA1, 0xB2, 0xC3, 0xD4}},
        {"zz1G", {0x00, 0x01, 0x00, 0x00}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(bytesOf(cmd::hexCode(c.text)), c.bytes) << c.text;
}

TEST(ReaderCodes, HexWordReadsQtsBase16AndKeepsLow16Bits)
{
    struct Case {
        const char* text;
        uint16_t value;
    };
    // Two kinds of excess differ. "12345" fits an int and is cut to 0x2345, but "FFFFFFFF" doesn't
    // fit a signed int, so the conversion fails and gives 0 instead of 0xFFFF.
    const Case cases[] = {{"1A2B", 0x1A2B}, {"zz", 0},       {"12345", 0x2345},
                          {"", 0},          {"FFFFFFFF", 0}, {"ffff", 0xFFFF}};
    for (const Case& c : cases) EXPECT_EQ(cmd::hexWord(c.text), c.value) << c.text;
}

// ---------------------------------------------------------------- device texts

TEST(ReaderTexts, LengthCountsTheNulOrNotAndMustFitEightBits)
{
    using cmd::Length;
    struct Case {
        std::string utf8;
        Length rule;
        int length;  // -1: rejected
    };
    // The length is counted in GBK bytes, not in characters or UTF-8 bytes, and has to fit a byte.
    // 254 letters plus the NUL make 255 and pass; 255 letters pass only when the NUL isn't
    // counted.
    const Case cases[] = {
        {"", Length::WithNul, 1},
        {"", Length::WithoutNul, 0},
        {"abcde", Length::WithNul, 6},
        {"abcde", Length::WithoutNul, 5},
        {"\xE4\xB8\xAD\xE6\x96\x87", Length::WithNul, 5},  // two characters, four GBK bytes
        {std::string(254, 'x'), Length::WithNul, 255},
        {std::string(255, 'x'), Length::WithNul, -1},
        {std::string(255, 'x'), Length::WithoutNul, 255},
        {std::string(256, 'x'), Length::WithoutNul, -1},
    };
    for (const Case& c : cases) {
        if (c.length < 0) {
            EXPECT_THROW(cmd::deviceText(c.utf8, c.rule), cmd::Rejected) << c.utf8.size();
            continue;
        }
        const cmd::DeviceText text = cmd::deviceText(c.utf8, c.rule);
        EXPECT_EQ(text.length, c.length) << c.utf8;
        // The terminator must be there under both rules; the rule changes only whether the length
        // includes it.
        EXPECT_EQ(text.data()[text.gbk.size()], '\0');
    }
    // The same character takes three bytes in UTF-8 and two in GBK.
    EXPECT_EQ(cmd::deviceText("\xE4\xB8\xAD", Length::WithoutNul).gbk, "\xD6\xD0");
}

// ---------------------------------------------------------------- pending reads

TEST(PendingReads, KindsAreQueuedOnceOrCountTimes)
{
    BasePer_Q.clear();
    const ReadTarget base1 = stationTarget(1);
    config::queueIfAccepted(false, BasePer_Q, 4, base1);
    config::queueIfAccepted(true, BasePer_Q, 4, base1);
    config::queueCount(3, BasePer_Q, 3, base1);
    config::queueCount(0, BasePer_Q, 3, base1);
    config::queueCount(-1, BasePer_Q, 3, base1);
    EXPECT_EQ(drainKinds(BasePer_Q), (std::vector<int>{4, 3, 3, 3}));

    // A count beyond what the queue holds makes no more pushes than it holds.
    config::queueCount(std::numeric_limits<int>::max(), BasePer_Q, 3, base1);
    EXPECT_EQ(BasePer_Q.size(), peerlimits::kMaxPendingReads);
    BasePer_Q.clear();
}

namespace {
// The fakes are plain functions that can't capture anything, so their results and the last base
// asked for live here. The values outlast a test, so each test sets what it depends on. -1 can't
// come from a uint8_t and thus means that no request was made.
int g_requestedBase = -1;
bool g_boolResult = true;
int g_countResult = 1;
bool fakeBoolRead(uint8_t base)
{
    g_requestedBase = base;
    return g_boolResult;
}
int fakeCountRead(uint8_t base)
{
    g_requestedBase = base;
    return g_countResult;
}
}  // namespace

TEST_F(HandlerFrame, SimpleReadsQueueByTheirResult)
{
    // 513 is 2 * 256 + 1, so the read functions must be asked for base 1.
    const json command{{"packetTag", "r"}, {"baseId", 513}};
    g_boolResult = true;
    config::simpleRead(command, {0xF0034, kSlot}, fakeBoolRead, BasePer_Q, 4);
    g_boolResult = false;
    config::simpleRead(command, {0xF0034, kSlot}, fakeBoolRead, BasePer_Q, 4);
    EXPECT_EQ(g_requestedBase, 1);
    // Two reads were made but only the accepted one queued its kind.
    EXPECT_EQ(drainKinds(BasePer_Q), std::vector<int>{4});

    for (int count : {3, -1}) {
        g_countResult = count;
        config::simpleRead(command, {0xF0116, kSlot}, fakeCountRead, BasePer_Q, 3);
        // The count is clamped before the cast, as -1 would become a huge size_t.
        EXPECT_EQ(drainKinds(BasePer_Q).size(), static_cast<size_t>(count > 0 ? count : 0));
    }
    EXPECT_EQ(tagOf(kSlot), "r");
    EXPECT_TRUE(drainTx().empty());
}

TEST_F(HandlerFrame, SimpleReadWithABadBaseIdMakesNoRequest)
{
    // An earlier test may have left a base id here, which would look like a request.
    g_requestedBase = -1;
    config::simpleRead(json{{"packetTag", "r"}, {"baseId", "1"}}, {0xF0034, kSlot}, fakeBoolRead,
                       BasePer_Q, 4);
    EXPECT_EQ(g_requestedBase, -1);
    EXPECT_EQ(BasePer_Q.size(), 0u);
    EXPECT_EQ(drainTx(), std::vector<std::string>{errorEventText("20004", 0xF0034, "r")});
}

TEST_F(HandlerFrame, SimpleReadsWaitForTheStationOfTheirBaseId)
{
    g_boolResult = true;
    g_countResult = 2;
    config::simpleRead(json{{"packetTag", "r"}, {"baseId", 513}}, {0xF0034, kSlot}, fakeBoolRead,
                       BasePer_Q, 4);
    EXPECT_EQ(BasePer_Q.take({2}), std::nullopt);
    EXPECT_EQ(BasePer_Q.take({1}), 4);
    // Base id 0 reaches every station: each of the count may come from any.
    config::simpleRead(json{{"packetTag", "r"}, {"baseId", 0}}, {0xF0116, kSlot}, fakeCountRead,
                       BasePer_Q, 3);
    EXPECT_EQ(BasePer_Q.take({7}), 3);
    EXPECT_EQ(BasePer_Q.take({2}), 3);
    EXPECT_EQ(BasePer_Q.size(), 0u);
}

// ---------------------------------------------------------------- keypads

TEST(ReaderKeypads, ListsCountByTheirShapeAndOnlyArraysHaveEntries)
{
    struct Case {
        json holder;
        size_t count;
        int entries;  // -1: fails at the first entry
    };
    const Case cases[] = {
        {json::object(), 0, 0},
        {json{{"keySnList", nullptr}}, 0, 0},
        {json{{"keySnList", json::array()}}, 0, 0},
        {json{{"keySnList", json::object()}}, 0, 0},
        {json{{"keySnList", json::array({json{{"keySn", "1"}}, json{{"keySn", "2"}}})}}, 2, 2},
        {json{{"keySnList", json{{"keySn", "1"}}}}, 1, -1},
        {json{{"keySnList", json{{"a", 1}, {"b", 2}}}}, 2, -1},
        {json{{"keySnList", "1"}}, 1, -1},
        {json{{"keySnList", 1}}, 1, -1},
        {json{{"keySnList", false}}, 1, -1},
    };
    for (const Case& c : cases) {
        const cmd::KeypadListReader list(c.holder, "keySnList");
        EXPECT_EQ(list.count(), c.count) << c.holder.dump();
        if (c.entries < 0) {
            EXPECT_THROW(list.entries(), std::exception) << c.holder.dump();
            EXPECT_THROW(list.entry(0), std::exception) << c.holder.dump();
        } else {
            EXPECT_EQ(list.entries().size(), static_cast<size_t>(c.entries)) << c.holder.dump();
        }
    }
    const json second = {{"keySn", "2"}};
    const json holder = {{"keySnList", {json::object(), second}}};
    EXPECT_EQ(cmd::KeypadListReader(holder, "keySnList").entry(1), second);
}

TEST(ReaderKeypads, SerialsThatNameNoSingleKeypadAreRejected)
{
    EXPECT_EQ(cmd::keySnOf(json{{"keySn", "1000000001"}}), 1000000001ULL);
    // The largest uint64_t is still a valid serial; one more, in the refused list below, would
    // overflow.
    EXPECT_EQ(cmd::keySnOf(json{{"keySn", "18446744073709551615"}}), 18446744073709551615ULL);
    EXPECT_EQ(cmd::keySnOf(json{{"old", "0007"}}, "old"), 7ULL);
    // Unlike the atoi-like params, a serial must consist of digits only and must not be 0, so
    // blanks, signs and trailing letters are refused.
    for (const char* text : {"0", "", "12ab", " 12", "-1", "18446744073709551616"})
        EXPECT_THROW(cmd::keySnOf(json{{"keySn", text}}), cmd::Rejected) << text;
    // A wrong type and a missing key surface as the JSON library's own exceptions and not as
    // Rejected.
    EXPECT_THROW(cmd::keySnOf(json{{"keySn", 12}}), json::type_error);
    EXPECT_THROW(cmd::keySnOf(json::object()), json::out_of_range);
}

namespace {
// The one keypad a fan-out over a one-entry list addresses.
cmd::ListedKeypad fannedOut(const json& entry, int baseId)
{
    cmd::ListedKeypad keypad;
    cmd::fanOut(
        {{"baseId", baseId}, {"keySnList", {entry}}}, {}, [](int) {},
        [&](const cmd::ListedKeypad& listed) { keypad = listed; });
    return keypad;
}
}  // namespace

TEST(ReaderKeypads, TargetTakesTheBaseOfTheFirstEqualSerialElseTheFallback)
{
    replaceKeyList({{"2", "0012"}, {"258", "12"}, {"4", "12"}});
    const cmd::ListedKeypad listed = fannedOut(json{{"keySn", "12"}}, 9);
    EXPECT_EQ(listed.keySn, 12ULL);
    EXPECT_EQ(listed.keySnText, "12");
    EXPECT_EQ(listed.base(), 2);  // 258, low 8 bits
    EXPECT_EQ(fannedOut(json{{"keySn", "0012"}}, 9).base(), 2);
    EXPECT_EQ(fannedOut(json{{"keySn", "99"}}, 257).base(), 1);
    replaceKeyList({});
}
