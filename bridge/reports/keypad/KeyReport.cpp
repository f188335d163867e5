#include "reports/keypad/KeyReport.h"

#include <cstdio>
#include <exception>

#include "core/QTVornel.h"
#include "reports/DroppedReport.h"
#include "util/TextHelpers.h"

namespace {

// Pads to ten digits: 1234 becomes "0000001234". Longer numbers are not cut, and the buffer holds
// the 20 digits of the largest 64-bit value.
std::string keySnText(unsigned long long keySn)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%010llu", keySn);
    return text;
}

std::string keyIdText(unsigned short keyId)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%05d", static_cast<int>(keyId));
    return text;
}

json infosOf(const KeyEventShape& shape, const KeyReport& report, const ReportValues& values)
{
    // A fixed text replaces the whole object, so "keySn" and the members are left out.
    if (shape.infosText) return shape.infosText;
    json infos = {{"keySn", keySnText(report.keySn)}};
    if (report.keyId && !shape.restartInfos) infos["keyId"] = keyIdText(*report.keyId);
    addMembers(infos, shape.members, values);
    return infos;
}

}  // namespace

void handleKeyReport(const KeyReport& report)
{
    const KeyRows rows = keyRowsOf(report.eventType);
    // The conversion must precede the split, and the split precedes the row conditions, so the
    // first row decides for its whole selector.
    const bool fromGbk = rows.begin != rows.end && rows.begin->fieldsFromGbk;
    const std::string text = fromGbk ? gbkToUtf8(report.data) : report.data;
    const ReportFields fields(text, ',');
    const KeyEventShape* shape = keyEventShapeOf(report, fields);
    if (shape == nullptr) return;
    // Holds the unconverted text, because WholeTextGbk converts it itself. The struct keeps
    // references and must not outlive this call.
    const ReportValues values{report.data, fields, report.time};
    TxText event =
        keypadEventText(shape->fun, report.baseId, shape->tag, infosOf(*shape, report, values));
    if (shape->park)
        addOrSendRushAnswer({report.time, std::move(event.text)});
    else
        pushTx(std::move(event));
}

namespace {

// Both callbacks: no keypad or shutdown drops the report; a null text reads
// as empty; a report that cannot be turned into an event is dropped with its
// trace, and nothing leaves into the SDK's thread.
void keyCallback(const char* callback, int baseId, unsigned long long keySn,
                 std::optional<unsigned short> keyId, float time, int eventType, int eventMode,
                 const char* data)
{
    if (keySn == 0 || ThreadExit.load() > 0) return;
    try {
        handleKeyReport({baseId, keySn, keyId, time, eventType, eventMode, data ? data : ""});
    } catch (const std::exception& failure) {
        reportDropped(callback, eventType, failure.what());
    }
}

}  // namespace

void QTVornel::KeyEventCallBackFunc(int baseId, unsigned long long keySn, float time, int eventType,
                                    int eventMode, const char* data)
{
    keyCallback("KeyEventCallBack", baseId, keySn, std::nullopt, time, eventType, eventMode, data);
}

void QTVornel::KeySnIdEventCallBackFunc(int baseId, unsigned long long keySn, unsigned short keyId,
                                        float time, int eventType, int eventMode, const char* data)
{
    keyCallback("KeySnIdEventCallBack", baseId, keySn, keyId, time, eventType, eventMode, data);
}
