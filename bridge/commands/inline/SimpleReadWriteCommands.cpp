// Simple reads and writes of base-station and keypad settings. The answers
// arrive later as device reports carrying the stored tag: kQuickMatchPowerReport,
// kMatchCodeReport, kFeedbackModeReport and kHandUpModeReport (one slot),
// kLoginPasswordReport, kNameHiddenReport, kLanguageReport, kCrcReport,
// kUserTextReport, kVotePasswordReport, kVotePasswordCheckReport, kUidReport,
// kNfcEmptiedReport and kBaseKeypadListReport. "readNFCInfo" has no answer.
#include "commands/inline/InlineCommands.h"
#include "commands/inline/InlineFrame.h"
#include "sdk/VX_SDK.h"

namespace inlinecmd {

namespace {

// Zero means that no refusal is reported, so 0 cannot be passed to writeValue as a real funId.
constexpr int kNoRefusalReport = 0;

// Writes "value" as an integer cut to the SDK argument's width.
template <typename T>
void writeValue(const DispatchRequest& request, PacketTagSlot slot, bool (*sdk)(uint8_t, T),
                int refusalFunId = kNoRefusalReport)
{
    // Stored before the base and value are read: a command that then throws has already replaced
    // the tag in the slot.
    const std::string tag = storeCommandTag(request.command, slot);
    const uint8_t base = readBaseIdByte(request.command);
    // The cast drops the high bits without a range check: 300 becomes 44 as uint8_t, and 65537
    // becomes 1 as uint16_t.
    const T value = static_cast<T>(cmd::Params(request.command).integer("value"));
    const bool accepted = sdk(base, value);
    // Without a funId the SDK's refusal is dropped and the client gets no "20004". Of the writes
    // built on this helper, only the quick-match power passes one.
    if (refusalFunId != kNoRefusalReport) reportRefusal(accepted, refusalFunId, tag);
}

}  // namespace

void readBaseStationQuickMatchPower(const DispatchRequest& request)
{
    requestForBase(request, &Tags::baseStationQuickMatchPower_Tag, Get_QuickMatchPower);
}

void writeBaseStationQuickMatchPower(const DispatchRequest& request)
{
    writeValue<uint8_t>(request, &Tags::baseStationQuickMatchPower_Tag, Set_QuickMatchPower, 0x10);
}

void readBaseStationMatchCode(const DispatchRequest& request)
{
    requestForBase(request, &Tags::baseStationMatchCode_Tag, GetDevSYSCODE);
}

void readKeypadFeedbackMode(const DispatchRequest& request)
{
    requestForBase(request, &Tags::keypadFeedbackMode_Tag, GetFeedbackMode);
}

void readKeypadHandUpMode(const DispatchRequest& request)
{
    // Uses the slot of readKeypadFeedbackMode. If both reads are under way, the later command's
    // tag goes out with both reports, so a client cannot tell them apart by tag.
    requestForBase(request, &Tags::keypadFeedbackMode_Tag, GetKeypadHandUpMode);
}

void readKeyboardLoginPW(const DispatchRequest& request)
{
    requestForBase(request, &Tags::keyboardLoginPW_Tag, GetKeyboardLoginPW);
}

void writeKeyboardLoginPW(const DispatchRequest& request)
{
    // The type given here must match the value parameter of the SDK function. With 16 bits, 0 to
    // 65535 pass uncut; the uint8_t writes keep only 0 to 255.
    writeValue<uint16_t>(request, &Tags::keyboardLoginPW_Tag, SetKeyboardLoginPW);
}

void readBaseStationNameHidden(const DispatchRequest& request)
{
    requestForBase(request, &Tags::baseStationNameHidden_Tag, GetDevBaseManualLogin);
}

void readBaseStationLanguage(const DispatchRequest& request)
{
    requestForBase(request, &Tags::baseStationLanguage_Tag, GetDevLanguage);
}

void writeBaseStationLanguage(const DispatchRequest& request)
{
    writeValue<uint8_t>(request, &Tags::baseStationLanguage_Tag, SetDevLanguage);
}

void readBaseStationCRC(const DispatchRequest& request)
{
    requestForBase(request, &Tags::baseStationCRC_Tag, GetDevCRC);
}

void writeBaseStationCRC(const DispatchRequest& request)
{
    writeValue<uint8_t>(request, &Tags::baseStationCRC_Tag, SetDevCRC);
}

// Written out because the SDK call needs the text's id besides the base, which requestForBase
// cannot pass. As there, the result is not checked, so a refusal goes unreported.
void readBaseStationUserTxt(const DispatchRequest& request)
{
    storeCommandTag(request.command, &Tags::baseStationUserTxt_Tag);
    const uint8_t base = readBaseIdByte(request.command);
    GetDevUserTxt(base, cmd::Params(request.command).byte("id"));
}

// The three texts with an 8-bit length: a text whose length does not fit is
// refused like a request the SDK turned down, and the SDK is not called.

void writeBaseStationUserTxt(const DispatchRequest& request)
{
    // Every parameter is read before the length is tested, so a missing or wrongly typed one
    // throws and is not reported as a refusal with this funId.
    const std::string tag = storeCommandTag(request.command, &Tags::baseStationUserTxt_Tag);
    const uint8_t base = readBaseIdByte(request.command);
    const cmd::Params params(request.command);
    const uint8_t id = params.byte("id");
    const std::string value = params.text("value");
    // size() counts bytes, not characters, so a text with multi-byte characters reaches the limit
    // with fewer of them.
    const auto length = cmd::textLength(value.size(), cmd::Length::WithNul);
    // The && stops at an absent length, so *length is read only when there is one. The test is for
    // presence, not for the number: a length of 0 would still go to the SDK.
    reportRefusal(length && SetDevUserTxt(base, id, *length, value.c_str()), 0x19, tag);
}

void readBaseStationVotePassWord(const DispatchRequest& request)
{
    requestForBase(request, &Tags::baseStationVotePassWord_Tag, GetDevVotePW);
}

void writeBaseStationVotePassWord(const DispatchRequest& request)
{
    const std::string tag = storeCommandTag(request.command, &Tags::baseStationVotePassWord_Tag);
    const uint8_t base = readBaseIdByte(request.command);
    const std::string value = cmd::Params(request.command).text("value");
    // Measured with the NUL here but without it in checkVotePassWord. The same password thus has a
    // different length mode for setting and for checking; code shared between the two must keep
    // that difference.
    const auto length = cmd::textLength(value.size(), cmd::Length::WithNul);
    reportRefusal(length && SetDevVotePW(base, *length, value.c_str()), 0x18, tag);
}

void checkVotePassWord(const DispatchRequest& request)
{
    const std::string tag = storeCommandTag(request.command, &Tags::checkVotePassWord_Tag);
    const uint8_t base = readBaseIdByte(request.command);
    const std::string value = cmd::Params(request.command).text("value");
    const auto length = cmd::textLength(value.size(), cmd::Length::WithoutNul);
    // A refusal here says that the check could not be requested, not that the password was wrong;
    // the outcome comes with kVotePasswordCheckReport.
    reportRefusal(length && CheckDevVotePW(base, *length, value.c_str()), 0x17, tag);
}

void readBaseStationUID(const DispatchRequest& request)
{
    requestForBase(request, &Tags::readBaseStationUID_Tag, GetDevUID);
}

void readNFCInfo(const DispatchRequest& request)
{
    requestForBase(request, &Tags::readNFCInfo_Tag, GetNFCinf);
}

void writeNFCEmpty(const DispatchRequest& request)
{
    // Despite being a write it takes no value beyond the base, so it runs like the reads and a
    // refusal by the SDK stays silent.
    requestForBase(request, &Tags::writeNFCEmpty_Tag, SetNFC_Empty);
}

void readBaseStationKeypadList(const DispatchRequest& request)
{
    requestForBase(request, &Tags::readBaseStationKeypadList_Tag, GetKeyList_Sn);
}

}  // namespace inlinecmd
