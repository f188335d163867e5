// The comma-separated serial list that the white-list requests take.
#pragma once

#include <string>

#include "commands/common/RequestReader.h"
#include "core/Protocol.h"

namespace config {

// Each entry's "keySn" (a JSON string of decimal digits) as plain decimal,
// joined with ","; serial 0 is left out; any other text that is not one
// keypad's serial is rejected (cmd::Rejected).
std::string whiteListText(const cmd::Entries& entries);

}  // namespace config
