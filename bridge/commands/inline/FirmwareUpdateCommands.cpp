// Firmware updates of the base station and of the keypads. Answered by the
// device reports kBaseFirmwareReport (startBaseStationFirmwareUpdate_Tag),
// kKeypadFirmwareReport, kKeypadFirmwareStatusReport and
// kSilentUpdateExitReport (keypadFirmwareUpdate_Tag).
#include "commands/inline/InlineCommands.h"
#include "commands/inline/InlineFrame.h"
#include "sdk/VX_SDK.h"

namespace inlinecmd {

namespace {

// A present "updateMode" counts unless it is null or an empty array or object.
bool updateModeGiven(const json& params)
{
    if (!params.is_object()) return false;
    const auto mode = params.find("updateMode");
    if (mode == params.end() || mode->is_null()) return false;
    return !((mode->is_array() || mode->is_object()) && mode->empty());
}

}  // namespace

// Reads the path before the mode, so a command without a usable "filePath" throws whatever its
// mode is. With the path "a.bin" the result is "1a.bin", or "2a.bin" when "updateMode" is "1".
std::string keypadFirmwareArgument(const json& command)
{
    const cmd::Params params(command);
    const std::string path = params.text("filePath");
    char mode = '1';
    // updateModeGiven runs first so that a null or empty container means the default instead of
    // reaching params.text. Any other text than "1" also keeps '1'.
    if (updateModeGiven(params.value()) && params.text("updateMode") == "1") mode = '2';
    return mode + path;
}

void startBaseStationFirmwareUpdate(const DispatchRequest& request)
{
    const std::string tag =
        storeCommandTag(request.command, &Tags::startBaseStationFirmwareUpdate_Tag);
    const uint8_t base = readBaseIdByte(request.command);
    const std::string path = cmd::Params(request.command).text("filePath");
    const bool accepted = DevBaseFirmwareUpdate(base, path.c_str());
    // Cleared only on acceptance; a refused update leaves the queued entries in place.
    if (accepted) BaseId_Ch_RFPwr_Q.clear();
    // Reset whether or not the SDK accepted, unlike the queue above.
    bUp_id.store(0);
    reportRefusal(accepted, 0x1C, tag);
}

// Both parameters are read before the SDK is called, so an unreadable one throws with no update
// started and kUp_id untouched, though the tag is already stored.
void startKeypadFirmwareUpdate(const DispatchRequest& request)
{
    const std::string tag = storeCommandTag(request.command, &Tags::keypadFirmwareUpdate_Tag);
    const uint8_t base = readBaseIdByte(request.command);
    const std::string argument = keypadFirmwareArgument(request.command);
    const bool accepted = KeyFirmwareUpdateStart(base, argument.c_str());
    kUp_id.store(0);
    reportRefusal(accepted, 0x28, tag);
}

void stopKeypadFirmwareUpdate(const DispatchRequest& request)
{
    // Shares its slot with the start and the silent exit, so the tag of the latest of these
    // commands is the one that later keypad firmware reports carry.
    requestForBase(request, &Tags::keypadFirmwareUpdate_Tag, KeyFirmwareUpdateStop);
}

void exitKeypadFirmwareSilentUpdate(const DispatchRequest& request)
{
    requestForBase(request, &Tags::keypadFirmwareUpdate_Tag, KeypadFirmwareExitSilentUpdate);
}

}  // namespace inlinecmd
