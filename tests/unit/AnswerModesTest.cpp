// The answer-mode table walked row by row: every road of a mode (its start
// commands, the station's acknowledgement, the keypads' start reports, its
// answers and its stop) meets at the row's slot and names the row's events.
// Each slot holds its own name as tag.
#include "core/AnswerModes.h"
#include "DeviceReportTest.h"
#include "reports/keypad/KeyReport.h"

using namespace devicereports;
using nlohmann::json;

namespace {

std::string slotName(PacketTagSlot slot)
{
    for (const auto& named : kSlots)
        if (named.first == slot) return named.second;
    return "?";
}

// The one event a callback queued.
json onlyEvent(const std::vector<std::string>& texts)
{
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? json() : json::parse(texts[0]);
}

std::string modeText(const AnswerMode& mode) { return "mode " + std::to_string(mode.number); }

class AnswerModes : public DeviceReports {
protected:
    void SetUp() override
    {
        DeviceReports::SetUp();
        testsupport::control({{"op", "reset"}});
        testsupport::control({{"op", "answering"}, {"on", false}});
    }
};

}  // namespace

TEST_F(AnswerModes, StartCommandsStoreTheirTagInTheModesSlot)
{
    for (const AnswerMode& mode : kAnswerModes) {
        for (const char* start : mode.startCommands) {
            if (start == nullptr) continue;
            testsupport::dispatch({{"fun", start}, {"baseId", 1}, {"packetTag", "started"}});
            EXPECT_EQ(tagOf(mode.slot), "started") << start;
            storeTag(mode.slot, slotName(mode.slot));
        }
    }
    drainTx();
}

TEST_F(AnswerModes, TheStationsAcknowledgementEchoesTheSlotAndNamesTheStart)
{
    for (const AnswerMode& mode : kAnswerModes) {
        if (mode.acknowledgement.reportType == 0) continue;
        const json event = onlyEvent(report(1, mode.acknowledgement.reportType, "1,1"));
        EXPECT_EQ(event.value("packetTag", ""), slotName(acknowledgementSlot(mode)))
            << modeText(mode);
        // A question bank's acknowledgement is named by its layout code instead.
        if (mode.number != kQuestionSetMode) {
            EXPECT_EQ(event.value("fun", ""), mode.startEvent) << modeText(mode);
        }
        EXPECT_EQ(findReportRow(mode.acknowledgement.reportType)->slot, acknowledgementSlot(mode));
    }
}

TEST_F(AnswerModes, KeypadStartReportsNameTheModeWhereTheRowSaysSo)
{
    for (const AnswerMode& mode : kAnswerModes) {
        for (const int kind : {kVoteStarted301, kVoteStarted302}) {
            QTVornel::VoteEventCallBackFunc(1, kind,
                                            (std::to_string(mode.number) + ",0012,2").c_str());
            const json event = onlyEvent(drainTx());
            const KeypadStart named = kind == kVoteStarted301 ? mode.in301 : mode.in302;
            if (named == KeypadStart::Unnamed) {
                EXPECT_FALSE(event.contains("fun")) << modeText(mode) << " in " << kind;
                continue;
            }
            EXPECT_EQ(event.value("fun", ""), mode.startEvent) << modeText(mode) << " in " << kind;
            EXPECT_EQ(event.value("packetTag", ""), slotName(mode.slot)) << modeText(mode);
        }
    }
}

TEST_F(AnswerModes, EveryAnswerHasAKeyRowWithItsEventAndTheModesSlot)
{
    for (const AnswerMode& mode : kAnswerModes) {
        for (const ModeAnswer& answer : mode.answers) {
            if (answer.event == nullptr) continue;
            const KeyRows rows = keyRowsOf(answer.selector);
            bool found = false;
            for (const KeyRow* row = rows.begin; row != rows.end; ++row)
                found = found ||
                        (row->shape.fun != nullptr && std::string(row->shape.fun) == answer.event &&
                         row->shape.tag.slot == mode.slot);
            EXPECT_TRUE(found) << modeText(mode) << ": " << answer.event;
        }
    }
}

TEST_F(AnswerModes, StopCommandsEndTheirModeAndTheirAcknowledgementIsNamedAfterThem)
{
    for (const AnswerMode& mode : kAnswerModes) {
        testsupport::control({{"op", "clearCalls"}});
        testsupport::dispatch({{"fun", mode.stopCommand}, {"baseId", 3}, {"packetTag", "s"}});
        json exits = json::array();
        for (const json& call : testsupport::callsMade())
            if (call.at("fn") == "ExitEvent") exits.push_back(call.at("args"));
        EXPECT_EQ(exits, json::array({json::array({3, mode.number})})) << mode.stopCommand;
        storeTag(&T::stop_Tag, "stop_Tag");
        const json event =
            onlyEvent(report(3, kAnswerModeStoppedReport, std::to_string(mode.number) + ",1"));
        EXPECT_EQ(event.value("fun", ""), mode.stopCommand);
        EXPECT_EQ(event.value("packetTag", ""), "stop_Tag");
    }
    drainTx();
}
