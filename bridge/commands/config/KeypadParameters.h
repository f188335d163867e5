// The keypad parameters a base station keeps for its keypads, each with its
// read and write request; answered by report 202 through BasePer_Q.
#pragma once

#include "core/Protocol.h"

namespace config {

enum class KeypadParameter {
    AutoPowerOffLevel,
    HeartBeat,
    LoginMenu,
    AttendanceTimes,
    AttendancePower,
};

// The handlers of the keypad parameter commands.
void readKeypadParameter(const json& command, KeypadParameter parameter);
void writeKeypadParameter(const json& command, KeypadParameter parameter);

}  // namespace config
