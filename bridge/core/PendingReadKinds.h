// Pending-read kinds: what a read (or write) queues and what its device reply
// reports. One enum per queue, and one row per kind.
#pragma once

#include <cstddef>
#include <optional>

#include "core/SharedRecords.h"

// BaseId_Ch_RFPwr_Q: answered by the id/channel/power block report.
enum BaseIdChRFPwrKind : int {
    kConnectBaseKind = 0,
    kIdKind = 1,
    kChannelKind = 2,
    kRFPowerKind = 3,
};

// BaseMode_Ver_SN_Q: answered by the model/version/serial block report.
enum BaseModeVerSnKind : int {
    kModelKind = 1,
    kHVersionKind = 2,
    kSVersionKind = 3,
    kSerialKind = 4,
};

// BasePer_Q: answered by the keypad parameter block report.
enum BasePerKind : int {
    kAutoPowerOffLevelKind = 3,
    kHeartBeatKind = 4,
    kLoginMenuKind = 5,
    kAttendanceTimesKind = 7,
    kAttendancePowerKind = 9,
};

// BasePairMode_Nmae_Q: answered by the pair-mode/title block report.
enum BasePairModeNameKind : int {
    kPairModeKind = 1,
    kTitleKind = 2,
    kBaseStationPairModeKind = 3,
};

// A kind as its reply reports it: the event, the slot it echoes and the field
// of the block that gives its "value".
struct PendingKind {
    int reply;  // the report type that answers it
    int kind;
    const char* fun;
    PacketTagSlot slot;
    std::size_t field;
};

// The row of a kind of that reply; null for no kind or a kind without a row.
const PendingKind* pendingKindOf(int reply, std::optional<int> kind);
