// Base-station commands and the stop commands that end an answer mode.
// Answered by the device reports kResetReport (tag "0"), kCapacityReport
// (the tag "startBindKeypad" left in baseStationCapacity_Tag) and
// kAnswerModeStoppedReport (stop_Tag).
#include "commands/inline/InlineCommands.h"
#include "commands/inline/InlineFrame.h"
#include "sdk/VX_SDK.h"

namespace inlinecmd {

void resetBase(const DispatchRequest& request)
{
    // The tag must be a text but has no slot: the reset report carries "0".
    const std::string tag = readTag(request.command);
    reportRefusal(::resetBase(readBaseIdByte(request.command)), 0x2A, tag);
}

void startBindKeypad(const DispatchRequest& request)
{
    // The next capacity report carries this tag; nothing else happens.
    storeCommandTag(request.command, &Tags::baseStationCapacity_Tag);
}

void stopAnswerMode(const DispatchRequest& request, int answerMode)
{
    storeCommandTag(request.command, &Tags::stop_Tag);
    ExitEvent(readBaseIdByte(request.command), answerMode);
}

}  // namespace inlinecmd
