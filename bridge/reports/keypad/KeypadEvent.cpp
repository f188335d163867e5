/*
 * Builds the text of one keypad event from a declarative member list. addMembers walks the list
 * and memberValue fetches or formats each value from the report; keypadEventText then wraps the
 * finished "infos" with name, base id and tag. No state is kept between calls.
 */
#include "reports/keypad/KeypadEvent.h"

#include <cstdio>

#include "util/Numbers.h"
#include "util/TextHelpers.h"

namespace {

// 64 bytes suffice: the largest float has 39 digits before the point.
std::string formattedTime(const char* format, float time)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, static_cast<double>(time));
    return text;
}

int authorizeOf(const std::string& code)
{
    switch (leadingInt(code)) {
    case 44:
        return 1;
    case 46:
        return 3;
    default:
        return 2;
    }
}

json memberValue(const Member& member, const ReportValues& report)
{
    switch (member.from) {
    case From::Field:
        return report.fields[member.field];
    case From::WholeText:
        return report.text;
    case From::WholeTextGbk:
        return gbkToUtf8(report.text);
    case From::Time:
        return formattedTime("%.01f", report.time);
    case From::RushTime:
        return formattedTime("%.03f", report.time);
    case From::Zero:
        return "0";
    case From::WriteResult:
        return writeResult(report.fields[member.field]);
    case From::AuthorizeCode:
        return authorizeOf(report.fields[member.field]);
    case From::None:
        break;
    }
    return nullptr;
}

}  // namespace

const char* writeResult(const std::string& field) { return field == "2" ? "OK" : "FAIL"; }

void addMembers(json& infos, const InfoMembers& members, const ReportValues& report)
{
    for (const Member& member : members) {
        // What follows the end mark may have a null key and must not be used.
        if (member.from == From::None) break;
        // Replaces a value already stored under the same key.
        infos[member.key] = memberValue(member, report);
    }
}

// A null name or an empty baseId leaves that part of the envelope unset.
TxText keypadEventText(const char* fun, std::optional<int> baseId, const TagSource& tag, json infos)
{
    EventEnvelope event;
    if (fun) event.fun = fun;
    if (baseId) event.baseId = *baseId;
    // The slot wins when both are set.
    if (tag.slot)
        event.packetTag = tagOf(tag.slot);
    else if (tag.text)
        event.packetTag = tag.text;
    event.infos = std::move(infos);
    return eventText(std::move(event));
}
