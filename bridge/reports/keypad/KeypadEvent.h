// What the key and vote events share: where an event's packet tag comes from,
// the declarative "infos" members of a table row, and the one envelope.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/Protocol.h"
#include "core/SharedRecords.h"
#include "reports/device/DeviceReport.h"

// The "packetTag" of an event: a slot copied while the event is built, or a
// fixed text; with neither the event has no "packetTag".
struct TagSource {
    PacketTagSlot slot = nullptr;
    const char* text = nullptr;
};

constexpr TagSource tagSlot(PacketTagSlot slot) { return {slot, nullptr}; }
constexpr TagSource kTagZero{nullptr, "0"};
constexpr TagSource kTag999{nullptr, "999"};
constexpr TagSource kNoTag{nullptr, nullptr};

// Where the value of one "infos" member comes from.
enum class From {
    None,           // ends a member list
    Field,          // data field n as received
    WholeText,      // the whole report text, not split
    WholeTextGbk,   // the whole report text from GBK to UTF-8
    Time,           // the answer time, "%.01f"
    RushTime,       // the answer time, "%.03f"
    Zero,           // the text "0"
    WriteResult,    // "OK" when field n is exactly "2", else "FAIL"
    AuthorizeCode,  // field n as a JSON number: 44 -> 1, 46 -> 3, anything else 2
};

struct Member {
    const char* key;
    From from;
    int field;
};

constexpr Member field(const char* key, int n) { return {key, From::Field, n}; }
constexpr Member result(const char* key, int n) { return {key, From::WriteResult, n}; }
constexpr Member kAnswerTime{"time", From::Time, 0};

constexpr size_t kMaxMembers = 6;
using InfoMembers = std::array<Member, kMaxMembers>;

// The report an event is built from, as far as the members read it.
struct ReportValues {
    const std::string& text;
    const ReportFields& fields;
    float time;
};

// Adds the row's members to infos.
void addMembers(json& infos, const InfoMembers& members, const ReportValues& report);

// Text of a result field: "OK" only for the exact text "2".
const char* writeResult(const std::string& field);

// The compact text of one event; members left out are absent. Throws when a
// text is not valid UTF-8.
TxText keypadEventText(const char* fun, std::optional<int> baseId, const TagSource& tag,
                       json infos);
