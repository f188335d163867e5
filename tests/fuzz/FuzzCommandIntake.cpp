// One frame from a peer through the intake and the dispatcher, against the
// in-process simulated SDK. Nothing nested past the limit may reach the
// dispatcher, and every event queued must be sound JSON.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/BoundedJson.h"
#include "core/CommandIntake.h"
#include "core/DispatchTable.h"
#include "core/PeerLimits.h"
#include "core/QTVornel.h"

namespace {

QTVornel* app = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::setUpProcess();
    app = new QTVornel("server", "127.0.0.1", "40000", "0", "20", "0", "0", "en", "0", "0", "");
    // As at shut-down: every wait of a handler (the keypad scan) ends at once.
    ThreadExit.store(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string frame(reinterpret_cast<const char*>(data), size);
    std::vector<RxCommand> commands;
    takeInCommand(frame, [&](RxCommand command) { commands.push_back(std::move(command)); });
    // Both modes of naming base stations, chosen by the input's length.
    DispatchSettings settings;
    settings.jsonBase = size % 2 == 1;
    for (RxCommand& command : commands) {
        if (!nestingWithin(command.text, peerlimits::kMaxCommandDepth))
            fuzzsupport::fail("a command nested too deeply was queued", command.text);
        dispatchCommand(app, settings, std::move(command));
    }
    fuzzsupport::checkQueuedEvents();
    return 0;
}
