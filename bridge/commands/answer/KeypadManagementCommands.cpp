// Keypad binding and management: unbinding, backend binding and
// authorisation, subject and question-type names, remote shutdown. The
// keypads answer through the key and vote callbacks (keypad write results,
// "keyPadAuthorize" vote events), echoing the slots stored here; only the
// whole-base unbinding and shutdown report on themselves at once.
#include "commands/answer/AnswerFrame.h"
#include "commands/common/KeypadStateEvent.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using T = Json_PacketTag_Type;
using cmd::FanOut;

constexpr int kUnbindMode = 1;  // SetKeyNameTxt mode that clears the keypad's binding

// A request that carries one 8-bit value from "params" to each keypad.
using KeypadByteRequest = bool (*)(uint8_t, unsigned long long, uint8_t);

void keypadByteCommand(const json& command, const answer::Command& frame, const char* key,
                       KeypadByteRequest request)
{
    answer::run(command, frame, [&] {
        const uint8_t value = cmd::Params(command).byte(key);
        cmd::fanOutRequests(
            command, answer::kKeypadFanOut,
            [&](uint8_t base, unsigned long long keySn) { request(base, keySn, value); });
    });
}

// A request that writes one numbered name to the keypads; the whole-base
// request goes to base station 0.
using KeypadNameRequest = bool (*)(uint8_t, unsigned long long, int, uint8_t, const char*);

void keypadNameCommand(const json& command, PacketTagSlot slot, unsigned maxId,
                       KeypadNameRequest request)
{
    answer::run(command, {0xF0122, slot}, [&] {
        const cmd::Params params(command);
        const int id = params.ranged("id", 0, maxId);
        // Its length travels in 8 bits: a longer name is refused, not cut.
        const cmd::DeviceText name = cmd::deviceText(params.text("name"), cmd::Length::WithoutNul);
        FanOut how = answer::kKeypadFanOut;
        how.wholeBaseZero = true;
        cmd::fanOutRequests(command, how, [&](uint8_t base, unsigned long long keySn) {
            request(base, keySn, id, name.length, name.data());
        });
    });
}

// The commands that carry their keypad list in "params" and address base
// station 0 as a whole: the request, then (whole base only) the OK event.
void everyKeypadOrListed(const json& command, const char* fun, PacketTagSlot slot,
                         FanOut::Base base, const cmd::KeypadRequest& request)
{
    FanOut how = answer::kKeypadFanOut;
    how.listKey = "params";
    how.base = base;
    cmd::fanOut(
        command, how,
        [&](int) {
            request(0, 0);
            answer::queueKeypadState(fun, slot, "OK", cmd::kEveryKeypad);
        },
        [&](const cmd::ListedKeypad& keypad) { request(keypad.base(), keypad.keySn); });
}
}  // namespace

void QTVornel::removeBind(const nlohmann::json& command)
{
    // No error event of its own: every failure reaches the dispatcher's "10001".
    const PacketTagSlot slot = &T::removeBind_Tag;
    answer::run(command, {0, slot, answer::ErrorEvent::Dispatcher}, [&] {
        everyKeypadOrListed(command, "removeBind", slot, FanOut::Base::PerKeypad,
                            [](uint8_t base, unsigned long long keySn) {
                                SetKeyNameTxt(base, keySn, kUnbindMode, 0, "");
                            });
    });
}

void QTVornel::remoteKeyShutdown(const nlohmann::json& command)
{
    // "baseId" is never read: a keypad not on line is addressed through base 0.
    const PacketTagSlot slot = &T::remoteKeyShutdown_Tag;
    answer::run(command, {0xF0075, slot}, [&] {
        everyKeypadOrListed(
            command, "remoteKeyShutdown", slot, FanOut::Base::Unread,
            [](uint8_t base, unsigned long long keySn) { SetKeyRemoteShutdown(base, keySn); });
    });
}

void QTVornel::backendBind_js(const nlohmann::json& command)
{
    keypadByteCommand(command, {0xF0119, &T::backendBind_Tag}, "mode", ::backendBind);
}

void QTVornel::keyPadAuthorize_js(const nlohmann::json& command)
{
    keypadByteCommand(command, {0xF0120, &T::backendBind_Tag}, "authorize", KeyPadAuthorize);
}

void QTVornel::SetsubjectName_js(const nlohmann::json& command)
{
    keypadNameCommand(command, &T::setSubjectName_Tag, 9, SetsubjectName);
}

void QTVornel::SetQuestionTypeName_js(const nlohmann::json& command)
{
    keypadNameCommand(command, &T::setSubjectName_Tag, 6, SetQuestionTypeName);
}
