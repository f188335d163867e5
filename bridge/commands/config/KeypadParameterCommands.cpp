// Keypad parameter commands: one get or set request each; an accepted request
// queues the kind of its parameter on BasePer_Q (n times for a count result).
// Answered by the device report kKeypadParametersReport.
#include "commands/config/KeypadParameters.h"

#include "commands/common/HandlerFrame.h"
#include "commands/common/RequestReader.h"
#include "commands/config/PendingReads.h"
#include "core/PendingReadKinds.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace config {

namespace {
// The auto power-off pair returns a count, the others a truth value.
template <typename Result>
struct Requests {
    // The return type is the template argument, so it also selects the simpleRead and queueResult
    // overloads further down.
    Result (*get)(uint8_t baseId);
    Result (*set)(uint8_t baseId, uint8_t value);
};

// One table row. Exactly one of counted and checked holds functions and the other is a pair of
// null pointers; access() tests counted.get to tell which. A row with both filled would use only
// counted.
struct Parameter {
    PacketTagSlot slot;
    int kind;
    // The two funIds identify the command in error events. They may be equal, as in the auto
    // power-off row.
    int readFunId;
    int writeFunId;
    Requests<int> counted;
    Requests<bool> checked;
};

const Parameter& parameterOf(KeypadParameter parameter)
{
    using T = Json_PacketTag_Type;
    // Rows are indexed by the enumerator's value, so they must stay in the order of
    // KeypadParameter: AutoPowerOffLevel is row 0, HeartBeat row 1. The index is not checked, so a
    // new enumerator needs its row at the same position. The table is static, which keeps the
    // returned reference valid after the call.
    static const Parameter table[] = {
        {&T::keypadAutoPowerOffLevel_Tag,
         kAutoPowerOffLevelKind,
         0xF0116,
         0xF0116,
         {GetKeyboardAutoPowerOffLevel, SetKeyboardAutoPowerOffLevel},
         {nullptr, nullptr}},
        {&T::keyboardHeartBeat_Tag,
         kHeartBeatKind,
         0xF0034,
         0xF0035,
         {nullptr, nullptr},
         {GetKeyboardHeartbeat, SetKeyboardHeartbeat}},
        {&T::keyboardLoginMenu_Tag,
         kLoginMenuKind,
         0xF0028,
         0xF0029,
         {nullptr, nullptr},
         {GetKeyboardLoginMenu, SetKeyboardLoginMenu}},
        {&T::keyboardAttendanceTimes_Tag,
         kAttendanceTimesKind,
         0xF0061,
         0xF0062,
         {nullptr, nullptr},
         {GetKeyboardAttendanceTimes, SetKeyboardAttendanceTimes}},
        {&T::keyboardAttendancePower_Tag,
         kAttendancePowerKind,
         0xF0063,
         0xF0064,
         {nullptr, nullptr},
         {GetKeyboardAttendancePower, SetKeyboardAttendancePower}},
    };
    return table[static_cast<int>(parameter)];
}

void queueResult(int count, int kind, ReadTarget target)
{
    queueCount(count, BasePer_Q, kind, target);
}
void queueResult(bool accepted, int kind, ReadTarget target)
{
    queueIfAccepted(accepted, BasePer_Q, kind, target);
}

template <typename Result>
void access(const json& command, const cmd::Handler& handler, const Requests<Result>& requests,
            int kind, bool write)
{
    if (!write) {
        simpleRead(command, handler, requests.get, BasePer_Q, kind);
        return;
    }
    cmd::run(command, handler, [&](int baseId) {
        const uint8_t value = cmd::Params(command).byte("value");
        const uint8_t base = cmd::low8(baseId);
        queueResult(requests.set(base, value), kind, stationTarget(base));
    });
}

void access(const json& command, KeypadParameter parameter, bool write)
{
    const Parameter& p = parameterOf(parameter);
    // Reading and writing a parameter share the slot and the kind; only the funId depends on the
    // direction.
    const cmd::Handler handler{write ? p.writeFunId : p.readFunId, p.slot};
    // The five-argument calls below resolve to the template above, not back to this function. The
    // branches cannot be merged into one conditional expression because the two pairs have
    // different types.
    if (p.counted.get != nullptr)
        access(command, handler, p.counted, p.kind, write);
    else
        access(command, handler, p.checked, p.kind, write);
}
}  // namespace

void readKeypadParameter(const json& command, KeypadParameter parameter)
{
    access(command, parameter, false);
}

void writeKeypadParameter(const json& command, KeypadParameter parameter)
{
    access(command, parameter, true);
}

}  // namespace config

using config::KeypadParameter;

void QTVornel::readKeypadAutoPowerOffLevel(const nlohmann::json& command)
{
    config::readKeypadParameter(command, KeypadParameter::AutoPowerOffLevel);
}

void QTVornel::writeKeypadAutoPowerOffLevel(const nlohmann::json& command)
{
    config::writeKeypadParameter(command, KeypadParameter::AutoPowerOffLevel);
}

void QTVornel::readKeyboardHeartBeat(const nlohmann::json& command)
{
    config::readKeypadParameter(command, KeypadParameter::HeartBeat);
}

void QTVornel::writeKeyboardHeartBeat(const nlohmann::json& command)
{
    config::writeKeypadParameter(command, KeypadParameter::HeartBeat);
}

void QTVornel::readKeyboardLoginMenu(const nlohmann::json& command)
{
    config::readKeypadParameter(command, KeypadParameter::LoginMenu);
}

void QTVornel::writeKeyboardLoginMenu(const nlohmann::json& command)
{
    config::writeKeypadParameter(command, KeypadParameter::LoginMenu);
}

void QTVornel::readKeyboardAttendanceTimes(const nlohmann::json& command)
{
    config::readKeypadParameter(command, KeypadParameter::AttendanceTimes);
}

void QTVornel::writeKeyboardAttendanceTimes(const nlohmann::json& command)
{
    config::writeKeypadParameter(command, KeypadParameter::AttendanceTimes);
}

void QTVornel::readKeyboardAttendancePower(const nlohmann::json& command)
{
    config::readKeypadParameter(command, KeypadParameter::AttendancePower);
}

void QTVornel::writeKeyboardAttendancePower(const nlohmann::json& command)
{
    config::writeKeypadParameter(command, KeypadParameter::AttendancePower);
}
