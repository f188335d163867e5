// What the send thread does to each queued event before handing it on.
#pragma once

#include <string>

// The text as the peer gets it: in jsonBase mode an event with "baseId"
// (other than "heartBeat" and "disconnectBase") gains "baseSn" from the SDK.
// Writes the traffic log line ("[WS_Tx]" + text), or "json转格式异常" when
// the text could not be read or rewritten; it then goes out unchanged.
std::string outgoingText(const std::string& queued, bool jsonBaseMode);
