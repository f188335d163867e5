// Steps shared by the inline command families.
#pragma once

#include <string>

#include "commands/common/RequestReader.h"
#include "core/DispatchTable.h"
#include "core/ErrorCodes.h"
#include "core/SharedRecords.h"

namespace inlinecmd {

using Tags = Json_PacketTag_Type;
using cmd::echoedTag;
using cmd::readBaseIdByte;
using cmd::readTag;
using cmd::storeCommandTag;

// A request whose only argument is the base; its result is not checked.
inline void requestForBase(const DispatchRequest& request, PacketTagSlot slot, bool (*sdk)(uint8_t))
{
    storeCommandTag(request.command, slot);
    sdk(readBaseIdByte(request.command));
}

// An answer the command gives at once; a text that is not UTF-8 throws.
inline void answerAtOnce(const json& event) { pushTx(eventText(event)); }

// A request the SDK (or the command itself) refused: "20004" with the funId.
inline void reportRefusal(bool accepted, int funId, const std::string& tag)
{
    if (!accepted) SetJsonErr(kErrInvalidParams, funId, tag);
}

}  // namespace inlinecmd
