// The frame of the answer-mode commands: a thin layer over the one request
// reader (commands/common/RequestReader.h) and the handler frame
// (commands/common/HandlerFrame.h) with what only these commands share: the
// error rule with one funId, the "baseId" rules that read booleans, the tip
// title, the test-mode switch, the keypad fan-out's "baseId" types and the
// keypad state event.
//
// A handler, its steps in this order:
//
//     answer::run(command, {funId, &Json_PacketTag_Type::<slot>}, [&] {
//         const cmd::Params params(command);            // "params", read in place
//         const int mode = params.ranged("mode", 1, 2);  // checks in the command's order
//         const cmd::DeviceText tip = answer::tipTitle(params);
//         if (answer::testModeOn(params)) ...            // substitutions
//         cmd::fanOutRequests(command, answer::kKeypadFanOut,
//                             [&](uint8_t base, unsigned long long keySn) {
//             Start_..._SN(base, keySn, mode, ..., tip.length, tip.data());
//         });
//     });
//
// run stores "packetTag" before anything else. A failed check (cmd::reject(),
// a range, a text too long, a serial that names no keypad) and every other
// standard exception in the body queue "20004" with the funId and the tag read
// again from the command; requests and events made before stay made. A
// "packetTag" that is missing or not a text leaves run (the dispatcher answers
// "10001", funId 0, tag "0") and the slot keeps its tag.
//
// Values: cmd::Params gives the "params" readers (text, optionalText, integer
// as atoi, byte, word, ranged); "params" that is itself a list is read with
// cmd::KeypadListReader(command, "params") or through FanOut::listKey; a JSON
// number other than "baseId" with cmd::readNumber(value, kBaseIdTypes).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "commands/common/KeypadFanOut.h"
#include "commands/common/RequestReader.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"

namespace answer {

// The JSON types of "baseId" and of the other JSON numbers these commands
// read: true and false count as 1 and 0.
inline constexpr cmd::BaseIdTypes kBaseIdTypes = cmd::BaseIdTypes::NumbersAndBooleans;

// Who answers a failure after the tag store: the command's own error event,
// or (leaving run) the dispatcher's "10001".
enum class ErrorEvent { Own, Dispatcher };
// When "baseId" (baseIdOf) is read: BeforeTag, a bad one ends the command
// with its error event and leaves the slot unchanged.
enum class BaseIdRead { InBody, BeforeTag };

struct Command {
    int funId;
    PacketTagSlot slot;
    ErrorEvent errors = ErrorEvent::Own;
    BaseIdRead baseId = BaseIdRead::InBody;
};

// Stores the tag, then runs body under the error rule.
void run(const json& command, const Command& frame, const std::function<void()>& body);

// ---------------------------------------------------------------- values

// "baseId" as a signed 32-bit integer, the rule of most commands.
int baseIdOf(const json& command);
// "baseId" cut to its low 8 bits at once, the rule of a few commands.
uint8_t baseByteOf(const json& command);

// "testMode" present and exactly "1" ("0", "01", "true" keep the mode).
bool testModeOn(const cmd::Params& params);

// The optional "tipTitle" in GBK with its byte count (no NUL); the empty text
// without one. A title longer than 255 GBK bytes is rejected rather than
// passed with a cut length.
cmd::DeviceText tipTitle(const cmd::Params& params);

// ---------------------------------------------------------------- keypad fan-out

// How these commands fan out to keypads (commands/common/KeypadFanOut.h):
// "baseId" read with kBaseIdTypes. A command that fans out otherwise starts
// from a copy and changes what it needs.
inline constexpr cmd::FanOut kKeypadFanOut{"keySnList", cmd::FanOut::Base::Read,
                                           cmd::FanOut::Serial::Checked, false, kBaseIdTypes};

// ---------------------------------------------------------------- events

// Queues the keypad state event {"baseId":0,"fun":fun,"infos":{["keySn":...,]
// "state":state},"packetTag":<the slot's tag>}; state "OK" or "FAIL".
void queueKeypadState(const char* fun, PacketTagSlot slot, const char* state,
                      const std::optional<std::string>& keySn = std::nullopt);

}  // namespace answer
