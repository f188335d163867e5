// Commands accepted and checked for their JSON types that the SDK has no
// request for: encryption, clock and network settings of the base station and
// the replacement of keypad serial numbers. Nothing is sent and nothing queued;
// a base station that reports kAesReport, kClockReport or kTcpIpReport on its
// own echoes the slots stored here.
#include <initializer_list>

#include "commands/common/HandlerFrame.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"

using cmd::Handler;
using cmd::Params;
using cmd::Start;

namespace {
using Tags = Json_PacketTag_Type;

const Handler kAES{0xF0105, &Tags::baseStationAES_Tag};
const Handler kClock{0x24, &Tags::baseStationClock_Tag};
const Handler kTcpIp{0xF0099, &Tags::baseStationTcpIp_Tag};

void requireTexts(const Params& params, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) params.text(key);
}

// Keys that may be absent or null; a present one must be a text.
void allowTexts(const Params& params, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) params.optionalText(key);
}

void ignore(int) {}
}  // namespace

void QTVornel::readBaseStationAES(const json& command) { cmd::run(command, kAES, ignore); }

void QTVornel::writeBaseStationAES(const json& command)
{
    const Handler handler{kAES.funId, kAES.slot, Start::BaseThenTag};
    cmd::run(command, handler, [&](int) { allowTexts(Params(command), {"value"}); });
}

void QTVornel::copyBaseStationAES(const json& command)
{
    const Handler handler{0xF0106, &Tags::baseStationAES_Tag, Start::BaseThenTag};
    cmd::run(command, handler, [&](int) {
        allowTexts(Params(command), {"destBaseID", "sourceBaseID"});
    });
}

void QTVornel::readBaseStationClock(const json& command) { cmd::run(command, kClock, ignore); }

void QTVornel::writeBaseStationClock(const json& command)
{
    cmd::run(command, kClock, [&](int) { requireTexts(Params(command), {"HOUR", "MIN", "SEC"}); });
}

void QTVornel::readBaseStationTcpIp(const json& command) { cmd::run(command, kTcpIp, ignore); }

void QTVornel::writeBaseStationTcpIp(const json& command)
{
    cmd::run(command, kTcpIp, [&](int) {
        requireTexts(Params(command), {"ip", "mask", "gateway", "mac"});
    });
}

void QTVornel::writeKeyFSN(const json& command)
{
    const Handler handler{0x1B1, &Tags::writeKeyFSN_Tag, Start::TagOnly};
    cmd::run(command, handler, [&](int) {
        const Params params(command);
        if (!params.has("keySnList")) return;
        for (const json& entry : cmd::KeypadListReader(params.value(), "keySnList").entries()) {
            entry.at("keySnOld").get<std::string>();
            entry.at("keySnNew").get<std::string>();
        }
    });
}
