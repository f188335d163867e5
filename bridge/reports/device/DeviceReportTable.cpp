// The one table of base-station report types: type -> builder, with the event
// name, the echoed packet-tag slot, the separator and the "infos" keys by field.
#include <algorithm>

#include "core/AnswerModes.h"
#include "core/FunIds.h"
#include "reports/device/DeviceReportBuilders.h"
#include "sdk/VX_SDK_ReportTypes.h"

namespace {

using T = Json_PacketTag_Type;
using Keys = std::array<const char*, 5>;
// deviceEventText tests the slot for null before it calls tagOf, so a row with kNoTag never looks
// up a stored tag.
constexpr PacketTagSlot kNoTag = nullptr;  // the event echoes "0"

// Row for a report whose text goes out undivided under one infos key. A kMatchCodeReport with the
// text "12" becomes infos {"value":"12"}, and the value stays a string even when it looks like a
// number. Commas or semicolons inside the text are kept, so use this shape only where the receiver
// expects the raw text.
constexpr ReportRow whole(int type, const char* fun, const char* key, PacketTagSlot slot)
{
    // The values follow the member order of ReportRow, so a new member there must be added in each
    // of these helpers too. The separator is a mere filler, because wholeTextReport does not
    // split. {key} fills keys[0] and leaves the other four null. The closing 0 is failureFunId: a
    // report that throws while it is built or dumped is dropped without an error event.
    return {type, wholeTextReport, fun, slot, '\0', {key}, 0};
}

// Row for a report that is split at the separator and copied field by field. The position in keys
// is the field number: kCapacityReport with "40,1" gives {"keypadNumber":"40","lock":"1"}. To skip
// a field, put nullptr in its place, as kKeypadOnLineOneReport does for field 3 so that field 4
// lands under "keyId". Keys left off at the end are null as well, so those fields are not
// reported. At most five fields can be named.
constexpr ReportRow fields(int type, char separator, const char* fun, PacketTagSlot slot, Keys keys)
{
    // Here too failureFunId is 0, so a field text that is not UTF-8 loses the whole event and the
    // peer hears nothing.
    return {type, namedFieldsReport, fun, slot, separator, keys, 0};
}

// Row for a report that needs its own builder. One builder may serve several rows and tell them
// apart by what the row holds: keypadsOnLineReport reports three values per keypad for one type
// and five for the other, purely because of the keys. Leave keys out when the builder writes its
// key names itself, as firmwareProgressReport does. A null fun is for builders that choose the
// event name from the data, such as stopAcknowledgement; eventOf then leaves the name unset.
constexpr ReportRow custom(int type, ReportBuilder build, const char* fun, PacketTagSlot slot,
                           char separator, Keys keys = {})
{
    // The separator is only handed on; a builder that splits at a fixed character or not at all is
    // unaffected by it.
    return {type, build, fun, slot, separator, keys, 0};
}

// A pending-read answer: the builder picks name and slot by the queued kind,
// and a failed report answers "20004" with the funId.
constexpr ReportRow pending(int type, ReportBuilder build, char separator, int failureFunId)
{
    // With a null name and no slot, eventOf yields an event without "fun" that echoes "0", so the
    // builder has to fill in both. The nonzero failureFunId is what makes handleDeviceReport call
    // SetJsonErr when building or dumping throws.
    return {type, build, nullptr, kNoTag, separator, {}, failureFunId};
}

// A mode's start acknowledgement: its type, name and slot from the answer-mode
// table.
constexpr ReportRow started(int number, ReportBuilder build = wholeTextReport,
                            char separator = '\0', Keys keys = {"state"})
{
    const AnswerMode& mode = answerMode(number);
    return {mode.acknowledgement.reportType,
            build,
            mode.startEvent,
            acknowledgementSlot(mode),
            separator,
            keys,
            0};
}

// The builder names the event.
constexpr ReportRow namedByBuilder(ReportRow row)
{
    row.fun = nullptr;
    return row;
}

// Sorted by type.
// clang-format off
constexpr ReportRow kReportTable[] = {
    whole(kMatchCodeReport, "baseStationMatchCode", "value", &T::baseStationMatchCode_Tag),
    whole(kChannelInterferenceReport, "baseStationChannelInterference", "value", kNoTag),
    fields(kCapacityReport, ',', "baseStationCapacity", &T::baseStationCapacity_Tag, {"keypadNumber", "lock"}),
    custom(kBaseKeypadListReport, baseKeypadListReport, "baseStationKeypadList", &T::readBaseStationKeypadList_Tag, ';',
           {nullptr, "keySn"}),
    custom(kKeypadsOnLineReport, keypadsOnLineReport, "keypadOnLine", kNoTag, ';', {"baseId", "keySn", "ver"}),
    custom(kScannedKeypadsReport, keypadsOnLineReport, "keypadOnLine", &T::getKeypadOnLine_Tag, ';',
           {"baseId", "keySn", "ver", "volt", "hModel"}),
    whole(kQuickMatchPowerReport, "baseStationQuickMatchPower", "value", &T::baseStationQuickMatchPower_Tag),
    fields(kLoginPasswordReport, ',', "baseStationKeyboardLoginPW", &T::keyboardLoginPW_Tag, {"value"}),
    fields(kNameHiddenReport, ',', "baseStationNameHidden", &T::baseStationNameHidden_Tag, {"value"}),
    fields(kLanguageReport, ',', "baseStationLanguage", &T::baseStationLanguage_Tag, {"value"}),
    fields(kCrcReport, ',', "baseStationCRC", &T::baseStationCRC_Tag, {"value"}),
    custom(kVotePasswordCheckReport, flagReport, "baseStationCheckVotePassWord", &T::checkVotePassWord_Tag, ',', {"state"}),
    fields(kVotePasswordReport, ',', "baseStationVotePassWord", &T::baseStationVotePassWord_Tag, {"value"}),
    fields(kUserTextReport, ',', "baseStationUserTxt", &T::baseStationUserTxt_Tag, {"id", "value"}),
    fields(kUidReport, ',', "baseStationUID", &T::readBaseStationUID_Tag, {"value"}),
    fields(kFeedbackModeReport, ',', "keypadFeedbackMode", &T::keypadFeedbackMode_Tag, {"mode", "value"}),
    custom(kBaseFirmwareReport, firmwareProgressReport, "baseStationFirmwareUpdate",
           &T::startBaseStationFirmwareUpdate_Tag, ','),
    custom(kBaseDisconnectedReport, disconnectBaseReport, "disconnectBase", kNoTag, '\0'),
    custom(kKeypadFirmwareReport, firmwareProgressReport, "keypadFirmwareUpdate", &T::keypadFirmwareUpdate_Tag, ','),
    custom(kWhiteListDeletedReport, keypadFlagReport, "delWhiteList", &T::whiteList_Tag, ','),
    custom(kWhiteListClearedReport, flagReport, "clearWhiteList", &T::clearWhiteList_Tag, ',', {"state"}),
    custom(kKeypadLockedReport, lockResultReport, "lockKeypad", &T::lockKeypad_Tag, ','),
    custom(kKeypadUnlockedReport, lockResultReport, "unlockKeypad", &T::unlockKeypad_Tag, ','),
    fields(kKeypadTitleReport, ',', "writeKeypadFreeTitle", &T::writeKeypadFreeTitle_Tag, {"state"}),
    fields(kClockReport, ',', "baseStationClock", &T::baseStationClock_Tag, {"hour", "min", "sec"}),
    fields(kKeypadFirmwareStatusReport, ',', "keypadFirmwareUpdateStatus", &T::keypadFirmwareUpdate_Tag,
           {"keySn", "keyVer", "state"}),
    fields(kPromptPresetReport, ',', "writeKeypadFunPromptPreset", &T::writeKeypadFunPromptPreset_Tag,
           {"keySn", "type", "state"}),
    whole(kResetReport, "resetBase", "state", kNoTag),
    whole(kNfcInfoReport, "writeNFCInfo", "value", &T::writeNFCInfo_Tag),
    whole(kNfcEmptiedReport, "writeNFCEmpty", "value", &T::writeNFCEmpty_Tag),
    custom(kWhiteListReport, whiteListReport, "whiteList", &T::whiteList_Tag, ';'),
    custom(kWhiteListAddedReport, whiteListFlagReport, "whiteList", &T::whiteList_Tag, ','),
    whole(kPauseSleepReport, "writeKeyboardPauseSleep", "value", &T::writeKeyboardPauseSleep_Tag),
    custom(kTcpIpReport, networkSettingReport, "baseStationTcpIp", &T::baseStationTcpIp_Tag, ';'),
    fields(kAesReport, ';', "baseStationAES", &T::baseStationAES_Tag, {"value"}),
    custom(kWhiteListWrittenReport, whiteListStatesReport, "whiteList", &T::whiteList_Tag, ';'),
    fields(kBaseConfigReport, ';', "baseStationBaseConfig", &T::baseStationBaseConfig_Tag,
           {"bootVibraton", "voteVibraton", "led"}),
    fields(kBasicConfigModeReport, ',', "basicConfigMode", &T::basicConfigMode_Tag, {"beacon", "listenIn"}),
    custom(kHandUpModeReport, handUpModeReport, "keypadHandUpMode", &T::keypadFeedbackMode_Tag, ',', {"value"}),
    fields(kBackendBindReport, ',', "backendBind", &T::backendBind_Tag, {"mode", "state"}),
    fields(kBicPidReport, ',', "basicBicPid", &T::basicBicPid_Tag, {"bic", "pid"}),
    custom(kSilentUpdateExitReport, silentUpdateExitReport, "exitKeypadFirmwareSilentUpdate", &T::keypadFirmwareUpdate_Tag,
           '\0'),
    pending(kIdChannelPowerReport, GetDevBaseId_Ch_RFPwr, ';', funid::kIdChannelPower),
    pending(kKeypadParametersReport, GetBasePer, ',', funid::kIdChannelPower),
    pending(kModelVersionSerialReport, GetDevBaseMode_Ver_SN, ';', funid::kModelVersionSerial),
    pending(kPairModeTitleReport, pairModeTitleReport, ',', funid::kPairModeTitle),
    pending(kChannelListReport, channelListReport, ';', 0xF0074),
    fields(kErrorReport, ',', "error", kNoTag, {"funId", "code"}),
    fields(kKeypadOnLineOneReport, ';', "keyboardOnlineOne", kNoTag, {"keySn", "hModel", "keyVer", nullptr, "keyId"}),
    fields(kRemoteControlReport, ',', "KeypadRemoteControl", kNoTag, {"keySn", "keyValue", "count", "keyId"}),
    custom(kAnswerModeStoppedReport, stopAcknowledgement, nullptr, &T::stop_Tag, ','),
    started(kChoicesMode),
    started(kTrueFalseMode),
    started(kRushAnswerMode, rushAnswerStarted),
    started(kNumberMode),
    started(kBindMode),
    started(kQuickMatchMode),
    namedByBuilder(started(kQuestionSetMode, multipleQuestionsAcknowledgement, ',', {})),
    started(kVoiceMode),
    started(kMulQuestionsMode),
    started(kTextAnswerMode),
    whole(kMultipleQuestionsCopiedReport, "copyKeyPadMultipleQuestions", "state", &T::keyPadMultipleQuestions_Tag),
    whole(kMultipleQuestionsOkReport, "okKeyPadMultipleQuestions", "state", &T::keyPadMultipleQuestions_Tag),
    whole(kMultipleQuestionsPausedReport, "pauseKeyPadMultipleQuestions", "state", &T::keyPadMultipleQuestions_Tag),
    started(kTestModeMode, wholeTextReport, '\0', {"value"}),
    started(kCustomQuestionsMode),
    started(kFreeQuestionMode),
    started(kKeypadScanMode, namedFieldsReport, ';'),
    fields(kKeypadScanAnswerReport, ';', "answerKeyPadScan", &T::startTestMode_Tag, {"keySn", "hModel", "keyVer", "keyBattery"}),
};
// clang-format on

constexpr int kIgnoredReports[] = {kSilentReport, kSilentReportE001, kSilentReportE113,
                                   kSilentReportE11C};

}  // namespace

// Finds the row by binary search, which relies on the table's ascending order: a row put in the
// wrong place can be missed, or can hide others. Of two rows with the same type only the first
// would be found. Null means the type is not listed, and handleDeviceReport then queues its "HDP
// Err" event. The pointer refers to static data and stays valid for the whole run.
const ReportRow* findReportRow(int type)
{
    // Kept in a variable because it serves both as the search limit and as the "nothing found"
    // mark below.
    const ReportRow* end = reportTableEnd();
    // Gives the first row whose type is not below the wanted one, which need not be a match. With
    // types 10, 20 and 30, a search for 20 stops at 20, one for 25 stops at 30, and one for 35
    // returns end.
    const ReportRow* row = std::lower_bound(reportTableBegin(), end, type,
                                            [](const ReportRow& r, int t) { return r.type < t; });
    // The end test must come first, since end points past the last row and may not be read. The
    // equality test then turns away the near miss, such as 30 found for 25.
    return row != end && row->type == type ? row : nullptr;
}

// handleDeviceReport asks this before it looks for a row, so these types produce no event at all
// instead of the one for unrecognised types. A type listed both here and in the table would be
// ignored.
bool isIgnoredReport(int type)
{
    // A linear search, so this short list needs no order, unlike the table.
    return std::find(std::begin(kIgnoredReports), std::end(kIgnoredReports), type) !=
           std::end(kIgnoredReports);
}

// Together with reportTableEnd this gives the half-open range of rows, so code outside this file
// can walk the table although the array itself is local to it.
const ReportRow* reportTableBegin() { return std::begin(kReportTable); }
// One past the last row: compare with it, never read through it.
const ReportRow* reportTableEnd() { return std::end(kReportTable); }
