// The frame of the keypad reports that reach QTVornel::KeyEventCallBackFunc
// and QTVornel::KeySnIdEventCallBackFunc: the report, the event shape a table
// row gives, and the one table selector -> row with its sub-kind tables.
#pragma once

#include <optional>
#include <string>

#include "reports/keypad/KeypadEvent.h"

struct KeyReport {
    int baseId = 0;
    unsigned long long keySn = 0;
    std::optional<unsigned short> keyId;  // the keypad-id callback's reports only
    float time = 0.0f;
    int eventType = 0;  // the selector
    int eventMode = 0;  // sub-kind of selectors 9, 10 and 14
    std::string data;
};

// What a row makes of a report.
struct KeyEventShape {
    const char* fun;  // null: the event has no "fun"
    TagSource tag;
    const char* infosText;  // not null: "infos" is this text, not an object
    InfoMembers members;    // added to "keySn" (and "keyId")
    bool restartInfos;      // "infos" starts over with "keySn" alone (no "keyId")
    bool park;              // a rush answer, parked for ranking while collecting
    bool send;              // false: the report gives no event
};

// A sub-kind (data field 2 read as a number) from..to and its event.
struct SubKindRow {
    int from;
    int to;
    KeyEventShape shape;
};

struct SubKindTable {
    const SubKindRow* begin;
    const SubKindRow* end;
    KeyEventShape otherwise;
};

using RowCondition = bool (*)(int eventMode, const ReportFields& fields);

// One row of the selector table. Several rows of one selector are tried in
// order; the first whose condition holds (none: always) is taken.
struct KeyRow {
    int selector;
    RowCondition when;
    KeyEventShape shape;
    const SubKindTable* subKinds;  // not null: the shape comes from the sub-kind
    bool fieldsFromGbk;            // the text is converted from GBK before it is split
};

// The rows of one selector, in table order; empty for a selector without a row.
struct KeyRows {
    const KeyRow* begin;
    const KeyRow* end;
};
KeyRows keyRowsOf(int selector);
// The event of a selector without a row.
const KeyEventShape& unknownSelectorShape();

// The shape for this report, or null when it gives no event.
const KeyEventShape* keyEventShapeOf(const KeyReport& report, const ReportFields& fields);

// Builds the event of one report and queues (or parks) it; drops it on failure.
void handleKeyReport(const KeyReport& report);
