// Acknowledgements of stopped and started answer modes that need more than a
// shared shape: the stop report, the rush-answer start and the
// multiple-question steps.
#include "core/AnswerModes.h"
#include "core/ErrorCodes.h"
#include "reports/device/DeviceReportBuilders.h"
#include "util/Numbers.h"

namespace {

using T = Json_PacketTag_Type;

// The event name of a multiple-question layout code, or null.
const char* multipleQuestionsEventOf(int layoutCode)
{
    if (layoutCode >= 1 && layoutCode <= 3) return "keyPadMultipleQuestionsTest";
    if (layoutCode == 4) return "keyPadMultipleQuestionsSubjective";
    if (layoutCode >= 5 && layoutCode <= 7) return "keyPadMultipleQuestionsCourse";
    return nullptr;
}

DeviceEvent unlistedModeEvent()
{
    DeviceEvent event;
    event.fun = kUnlistedAnswerModeFun;
    event.baseId = 0;
    event.infos = "";
    return event;
}

}  // namespace

std::optional<DeviceEvent> stopAcknowledgement(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const int mode = leadingInt(fields[0]);
    DeviceEvent event = eventOf(report, row, {{"state", fields[1]}});
    if (mode == kExitAnswerMode) {
        // The stop that "exit" asked for goes out as the bare text null, which
        // is what peers of this protocol receive for it.
        event = DeviceEvent();
        event.nullText = true;
    } else if (mode == kKeypadOnLineScanMode) {
        event.fun = "stopgetKeypadOnLine";
        event.slot = &T::getKeypadOnLine_Tag;
    } else if (const char* stop = stopCommandOf(mode)) {
        event.fun = stop;
    } else {
        event = unlistedModeEvent();
    }
    return event;
}

std::optional<DeviceEvent> rushAnswerStarted(const DeviceReport& report, const ReportRow& row)
{
    std::optional<DeviceEvent> event = wholeTextReport(report, row);
    // Collect rush answers afresh: the list is emptied with the flag, so
    // answers released before are never sent a second time.
    event->afterQueued = resetRushAnswers;
    return event;
}

std::optional<DeviceEvent> multipleQuestionsAcknowledgement(const DeviceReport& report,
                                                            const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    DeviceEvent event = eventOf(report, row, {{"state", fields[1]}});
    const char* fun = multipleQuestionsEventOf(leadingInt(fields[0]));
    if (fun) {
        event.fun = fun;
    } else {
        event.fun.reset();
    }
    return event;
}
