// What the send thread does to each queued event before handing it on.
#pragma once

#include <string>

#include "core/SharedRecords.h"

// The text as the peer gets it: in jsonBase mode an event with "baseId"
// (other than "heartBeat" and "disconnectBase") gains "baseSn" from the SDK.
// Writes the traffic log line ("[WS_Tx]" + text), or "json转格式异常" when
// the text could not be read or rewritten; it then goes out unchanged.
// Outside jsonBase mode a text whose producer said whether it is logged is
// not read again; a text given back (TxLog::Ready) goes out as it is.
std::string outgoingText(TxText queued, bool jsonBaseMode);
