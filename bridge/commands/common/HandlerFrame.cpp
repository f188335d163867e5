#include "commands/common/HandlerFrame.h"

#include <exception>
#include <new>

#include "commands/common/RequestReader.h"
#include "core/ErrorCodes.h"

namespace cmd {

namespace {
int startSteps(const json& command, const Handler& handler)
{
    switch (handler.start) {
    case Start::TagThenBase:
        storeCommandTag(command, handler.slot);
        return readBaseId(command, handler.baseIdTypes);
    case Start::BaseThenTag: {
        const int baseId = readBaseId(command, handler.baseIdTypes);
        storeCommandTag(command, handler.slot);
        return baseId;
    }
    case Start::TagOnly:
        storeCommandTag(command, handler.slot);
        return 0;
    case Start::TagIfPresent: {
        const auto tag = command.find("packetTag");
        if (tag != command.end() && !tag->is_null())
            storeTag(handler.slot, tag->get<std::string>());
        return 0;
    }
    }
    return 0;
}
}  // namespace

void run(const json& command, const Handler& handler, const std::function<void(int baseId)>& body)
{
    try {
        body(startSteps(command, handler));
    } catch (const Rejected&) {
        SetJsonErr(kErrInvalidParams, handler.funId, readTag(command));
    } catch (const std::bad_alloc&) {
        throw;  // the dispatcher drops the command
    } catch (const std::exception&) {
        const std::string tag =
            handler.errorTag == ErrorTag::Slot ? tagOf(handler.slot) : readTag(command);
        SetJsonErr(kErrInvalidParams, handler.funId, tag);
    }
}

}  // namespace cmd
