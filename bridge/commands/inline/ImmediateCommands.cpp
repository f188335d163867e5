// "heartBeat" and "getSdkVer": answered at once, echoing "packetTag" with its
// JSON type (null when absent). No "baseId" in either answer; no slot, no
// device report.
#include "commands/inline/InlineCommands.h"
#include "commands/inline/InlineFrame.h"
#include "sdk/VX_SDK.h"

namespace inlinecmd {

void heartBeat(const DispatchRequest& request)
{
    if (request.settings.suppressHeartBeat) return;
    answerAtOnce({{"fun", "heartBeat"}, {"packetTag", echoedTag(request.command)}});
}

void getSdkVer(const DispatchRequest& request)
{
    const char* version = GetSDKVer();
    answerAtOnce({{"fun", "getSdkVer"},
                  {"infos", {{"value", version ? version : ""}}},
                  {"packetTag", echoedTag(request.command)}});
}

}  // namespace inlinecmd
