// The intake of one text frame from a peer, as the dispatcher takes it off
// WebS_Rx_Q: the frame becomes its commands, one per base station of a
// "baseSnList", or one error event "10001" when it cannot be a command.
#pragma once

#include <functional>
#include <string>

#include "core/Protocol.h"

// One command of a frame: its text, as the traffic log shows it, and the
// document read from that text, so that the dispatcher need not read it again.
struct RxCommand {
    std::string text;
    json document;
};

using RxCommandSink = std::function<void(RxCommand)>;

// Hands the commands of one frame to each, in order. Refused with "10001"
// (SetJsonErr): a text that is not JSON or is nested too deeply, a value
// without "fun" (or with a null one), a "baseSnList" that is neither an array
// nor an empty object, an element that is not a text (the copies before it
// are handed on already), and a list longer than kMaxBaseSnListEntries or
// whose copies together would pass the split bound (nothing handed on). The
// copies are made one at a time, each handed on before the next is made. No
// memory drops the frame (noteOutOfMemory).
void takeInCommand(const std::string& text, const RxCommandSink& each);
