// White-list commands (read, replace, extend, shorten, clear the serial
// numbers a base station accepts) and the keypad lock commands, which accept
// a keypad list and send nothing. Answered by the device reports
// kWhiteListReport, kWhiteListWrittenReport, kWhiteListAddedReport and
// kWhiteListDeletedReport (whiteList_Tag), kWhiteListClearedReport,
// kKeypadLockedReport and kKeypadUnlockedReport.
#include <string>

#include "commands/common/HandlerFrame.h"
#include "commands/common/RequestReader.h"
#include "commands/config/PendingReads.h"
#include "commands/config/WhiteListText.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

using cmd::ErrorTag;
using cmd::Handler;
using cmd::Start;
using T = Json_PacketTag_Type;

namespace {
std::string whiteListOf(const json& command)
{
    return config::whiteListText(cmd::KeypadListReader(command, "keySnList").entries());
}

// addWhiteList and delWhiteList: nothing to send is a rejected command.
void changeWhiteList(const json& command, const Handler& handler,
                     bool (*request)(uint8_t baseId, const char* keySnList))
{
    cmd::run(command, handler, [&](int baseId) {
        const std::string keySnList = whiteListOf(command);
        if (keySnList.empty()) cmd::reject();
        request(cmd::low8(baseId), keySnList.c_str());
    });
}

// lockKeypad and unlockKeypad: the serial numbers are checked and go nowhere.
void checkKeypads(const json& command, const Handler& handler)
{
    cmd::run(command, handler, [&](int) {
        for (const json& entry : cmd::KeypadListReader(command, "keySnList").entries())
            cmd::keySnOf(entry);
    });
}
}  // namespace

void QTVornel::readWhiteList(const nlohmann::json& command)
{
    config::simpleRead(command, {0xF0092, &T::whiteList_Tag}, GetWhiteList);
}

void QTVornel::writeWhiteList(const nlohmann::json& command)
{
    const Handler handler{0xF0091, &T::whiteList_Tag, Start::TagThenBase, ErrorTag::Slot};
    cmd::run(command, handler, [&](int baseId) {
        const std::string keySnList = whiteListOf(command);
        if (keySnList.empty())
            CleWhiteList(cmd::low8(baseId));
        else
            SetWhiteList(cmd::low8(baseId), keySnList.c_str());
    });
}

void QTVornel::clearWhiteList(const nlohmann::json& command)
{
    config::simpleRead(command, {0xF0055, &T::clearWhiteList_Tag}, CleWhiteList);
}

void QTVornel::addWhiteList(const nlohmann::json& command)
{
    changeWhiteList(command, {0xF0109, &T::whiteList_Tag}, AddWhiteList);
}

void QTVornel::delWhiteList(const nlohmann::json& command)
{
    changeWhiteList(command, {0xF0108, &T::whiteList_Tag}, DelWhiteList);
}

void QTVornel::lockKeypad(const nlohmann::json& command)
{
    checkKeypads(command, {0xF0056, &T::lockKeypad_Tag, Start::BaseThenTag});
}

void QTVornel::unlockKeypad(const nlohmann::json& command)
{
    checkKeypads(command, {0xF0057, &T::unlockKeypad_Tag, Start::BaseThenTag});
}
