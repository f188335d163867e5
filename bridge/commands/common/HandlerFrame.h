// The frame of the configuration and answer-mode handlers: the first steps in
// the handler's order, then its body under the one error rule. Every failure
// that leaves the body (cmd::Rejected and every other std::exception, a
// reader's or the SDK layer's) becomes the error event "20004" with the
// handler's funId; what the body did before it stays done.
#pragma once

#include <functional>

#include "commands/common/RequestReader.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"

namespace cmd {

// The first steps of a handler, in its order.
enum class Start {
    TagThenBase,   // store the tag, then read "baseId" as readBaseId (the common order)
    BaseThenTag,   // read "baseId" first: a bad one leaves the slot unchanged
    TagOnly,       // store the tag; "baseId" is not read (the body gets 0 and reads it itself)
    TagIfPresent,  // store the tag only when "packetTag" is present and not null
};

// The tag of the error event when a failure other than a rejected check ends
// the handler.
enum class ErrorTag {
    Command,  // "packetTag" read again from the command; when that fails too, the
              // failure leaves the handler and the dispatcher answers "10001"
    Slot,     // the current text of the handler's slot
};

// One handler's row: its funId (the literal, where the handler is defined),
// its packet-tag slot and where it departs from the common frame.
struct Handler {
    int funId;
    PacketTagSlot slot;
    Start start = Start::TagThenBase;
    ErrorTag errorTag = ErrorTag::Command;
    // The JSON types the start steps accept for "baseId".
    BaseIdTypes baseIdTypes = BaseIdTypes::Numbers;
};

// Runs the start steps of the handler, then body(baseId): baseId is the
// command's "baseId" as readBaseId reads it (0 for TagOnly and TagIfPresent).
// A failed start step is reported like a failure of the body. A rejected check
// always carries the tag read again from the command, whatever the ErrorTag.
void run(const json& command, const Handler& handler, const std::function<void(int baseId)>& body);

}  // namespace cmd
