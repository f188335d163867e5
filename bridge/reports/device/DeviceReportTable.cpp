// The one table of base-station report types: type -> builder, with the event
// name, the echoed packet-tag slot, the separator and the "infos" keys by field.
#include <algorithm>

#include "reports/device/DeviceReportBuilders.h"

namespace {

using T = Json_PacketTag_Type;
using Keys = std::array<const char*, 5>;
constexpr PacketTagSlot kNoTag = nullptr;  // the event echoes "0"

constexpr ReportRow whole(int type, const char* fun, const char* key, PacketTagSlot slot)
{
    return {type, wholeTextReport, fun, slot, '\0', {key}, 0};
}

constexpr ReportRow fields(int type, char separator, const char* fun, PacketTagSlot slot, Keys keys)
{
    return {type, namedFieldsReport, fun, slot, separator, keys, 0};
}

constexpr ReportRow custom(int type, ReportBuilder build, const char* fun, PacketTagSlot slot,
                           char separator, Keys keys = {})
{
    return {type, build, fun, slot, separator, keys, 0};
}

// A pending-read answer: the builder picks name and slot by the queued kind,
// and a failed report answers "20004" with the funId.
constexpr ReportRow pending(int type, ReportBuilder build, char separator, int failureFunId)
{
    return {type, build, nullptr, kNoTag, separator, {}, failureFunId};
}

// Sorted by type.
constexpr ReportRow kReportTable[] = {
    whole(5, "baseStationMatchCode", "value", &T::baseStationMatchCode_Tag),
    whole(9, "baseStationChannelInterference", "value", kNoTag),
    fields(10, ',', "baseStationCapacity", &T::baseStationCapacity_Tag, {"keypadNumber", "lock"}),
    custom(11, baseKeypadListReport, "baseStationKeypadList", &T::readBaseStationKeypadList_Tag, ';',
           {nullptr, "keySn"}),
    custom(12, keypadsOnLineReport, "keypadOnLine", kNoTag, ';', {"baseId", "keySn", "ver"}),
    custom(13, keypadsOnLineReport, "keypadOnLine", &T::getKeypadOnLine_Tag, ';',
           {"baseId", "keySn", "ver", "volt", "hModel"}),
    whole(16, "baseStationQuickMatchPower", "value", &T::baseStationQuickMatchPower_Tag),
    fields(18, ',', "baseStationKeyboardLoginPW", &T::keyboardLoginPW_Tag, {"value"}),
    fields(19, ',', "baseStationNameHidden", &T::baseStationNameHidden_Tag, {"value"}),
    fields(21, ',', "baseStationLanguage", &T::baseStationLanguage_Tag, {"value"}),
    fields(22, ',', "baseStationCRC", &T::baseStationCRC_Tag, {"value"}),
    custom(23, flagReport, "baseStationCheckVotePassWord", &T::checkVotePassWord_Tag, ',', {"state"}),
    fields(24, ',', "baseStationVotePassWord", &T::baseStationVotePassWord_Tag, {"value"}),
    fields(25, ',', "baseStationUserTxt", &T::baseStationUserTxt_Tag, {"id", "value"}),
    fields(26, ',', "baseStationUID", &T::readBaseStationUID_Tag, {"value"}),
    fields(27, ',', "keypadFeedbackMode", &T::keypadFeedbackMode_Tag, {"mode", "value"}),
    custom(28, firmwareProgressReport, "baseStationFirmwareUpdate",
           &T::startBaseStationFirmwareUpdate_Tag, ','),
    custom(29, disconnectBaseReport, "disconnectBase", kNoTag, '\0'),
    custom(30, firmwareProgressReport, "keypadFirmwareUpdate", &T::keypadFirmwareUpdate_Tag, ','),
    custom(31, keypadFlagReport, "delWhiteList", &T::whiteList_Tag, ','),
    custom(32, flagReport, "clearWhiteList", &T::clearWhiteList_Tag, ',', {"state"}),
    custom(33, lockResultReport, "lockKeypad", &T::lockKeypad_Tag, ','),
    custom(34, lockResultReport, "unlockKeypad", &T::unlockKeypad_Tag, ','),
    fields(35, ',', "writeKeypadFreeTitle", &T::writeKeypadFreeTitle_Tag, {"state"}),
    fields(36, ',', "baseStationClock", &T::baseStationClock_Tag, {"hour", "min", "sec"}),
    fields(40, ',', "keypadFirmwareUpdateStatus", &T::keypadFirmwareUpdate_Tag,
           {"keySn", "keyVer", "state"}),
    fields(41, ',', "writeKeypadFunPromptPreset", &T::writeKeypadFunPromptPreset_Tag,
           {"keySn", "type", "state"}),
    whole(42, "resetBase", "state", kNoTag),
    whole(43, "writeNFCInfo", "value", &T::writeNFCInfo_Tag),
    whole(45, "writeNFCEmpty", "value", &T::writeNFCEmpty_Tag),
    custom(47, whiteListReport, "whiteList", &T::whiteList_Tag, ';'),
    custom(48, whiteListFlagReport, "whiteList", &T::whiteList_Tag, ','),
    whole(53, "writeKeyboardPauseSleep", "value", &T::writeKeyboardPauseSleep_Tag),
    custom(54, networkSettingReport, "baseStationTcpIp", &T::baseStationTcpIp_Tag, ';'),
    fields(55, ';', "baseStationAES", &T::baseStationAES_Tag, {"value"}),
    custom(56, whiteListStatesReport, "whiteList", &T::whiteList_Tag, ';'),
    fields(57, ';', "baseStationBaseConfig", &T::baseStationBaseConfig_Tag,
           {"bootVibraton", "voteVibraton", "led"}),
    fields(59, ',', "basicConfigMode", &T::basicConfigMode_Tag, {"beacon", "listenIn"}),
    custom(60, handUpModeReport, "keypadHandUpMode", &T::keypadFeedbackMode_Tag, ',', {"value"}),
    fields(61, ',', "backendBind", &T::backendBind_Tag, {"mode", "state"}),
    fields(62, ',', "basicBicPid", &T::basicBicPid_Tag, {"bic", "pid"}),
    custom(63, silentUpdateExitReport, "exitKeypadFirmwareSilentUpdate", &T::keypadFirmwareUpdate_Tag,
           '\0'),
    pending(201, GetDevBaseId_Ch_RFPwr, ';', 0xF0004),
    pending(202, GetBasePer, ',', 0xF0004),
    pending(203, GetDevBaseMode_Ver_SN, ';', 0xF0014),
    pending(204, pairModeTitleReport, ',', 0xF0024),
    pending(206, channelListReport, ';', 0xF0074),
    fields(500, ',', "error", kNoTag, {"funId", "code"}),
    fields(600, ';', "keyboardOnlineOne", kNoTag, {"keySn", "hModel", "keyVer", nullptr, "keyId"}),
    fields(610, ',', "KeypadRemoteControl", kNoTag, {"keySn", "keyValue", "count", "keyId"}),
    custom(900, stopAcknowledgement, nullptr, &T::stop_Tag, ','),
    whole(910, "startChoices", "state", &T::startChoices_Tag),
    whole(912, "startTrueFalse", "state", &T::startTrueFalse_Tag),
    custom(914, rushAnswerStarted, "startRushAnswer", &T::startRushAnswer_Tag, '\0', {"state"}),
    whole(916, "startNumber", "state", &T::startNumber_Tag),
    whole(918, "startBind", "state", &T::startBind_Tag),
    whole(920, "startQuickMatch", "state", &T::startQuickMatch_Tag),
    custom(921, multipleQuestionsAcknowledgement, nullptr, &T::keyPadMultipleQuestions_Tag, ','),
    whole(922, "startVoice", "state", &T::startVoice_Tag),
    whole(923, "startMulQuestions", "state", &T::startMulQuestions_Tag),
    whole(924, "startTextAnswer", "state", &T::startTextAnswer_Tag),
    whole(926, "copyKeyPadMultipleQuestions", "state", &T::keyPadMultipleQuestions_Tag),
    whole(927, "okKeyPadMultipleQuestions", "state", &T::keyPadMultipleQuestions_Tag),
    whole(928, "pauseKeyPadMultipleQuestions", "state", &T::keyPadMultipleQuestions_Tag),
    whole(931, "startTestMode", "value", &T::startTestMode_Tag),
    whole(935, "startKeyPadCustomQuestions", "state", &T::startKeyPadCustomQuestions_Tag),
    whole(943, "startFreeQuestion", "state", &T::startFreeQuestion_Tag),
    fields(945, ';', "startKeyPadScan", &T::startTestMode_Tag, {"state"}),
    fields(946, ';', "answerKeyPadScan", &T::startTestMode_Tag, {"keySn", "hModel", "keyVer", "keyBattery"}),
};

constexpr int kIgnoredReports[] = {0, 0xE001, 0xE113, 0xE11C};

}  // namespace

const ReportRow* findReportRow(int type)
{
    const ReportRow* end = reportTableEnd();
    const ReportRow* row = std::lower_bound(reportTableBegin(), end, type,
                                            [](const ReportRow& r, int t) { return r.type < t; });
    return row != end && row->type == type ? row : nullptr;
}

bool isIgnoredReport(int type)
{
    return std::find(std::begin(kIgnoredReports), std::end(kIgnoredReports), type) !=
           std::end(kIgnoredReports);
}

const ReportRow* reportTableBegin() { return std::begin(kReportTable); }
const ReportRow* reportTableEnd() { return std::end(kReportTable); }
