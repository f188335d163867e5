// Shared fixture of the device-report tests: every packet-tag slot holds its
// own member name as tag, so an event shows which slot it echoed.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/QTVornel.h"
#include "core/SharedRecords.h"

namespace devicereports {

using T = Json_PacketTag_Type;

// Pairs each slot, as a pointer to member, with the member's name as text. The names are typed by
// hand and must match the member beside them, or an event would seem to echo another slot.
// resetRecords() and SetUp() both walk this list, so a slot missing here is neither reset nor
// given its name. inline lets several test files include the header and still share one array.
inline const std::pair<PacketTagSlot, const char*> kSlots[] = {
    {&T::baseStationChannel_Tag, "baseStationChannel_Tag"},
    {&T::baseStationRFPower_Tag, "baseStationRFPower_Tag"},
    {&T::pairMode_Tag, "pairMode_Tag"},
    {&T::baseStationQuickMatchPower_Tag, "baseStationQuickMatchPower_Tag"},
    {&T::baseStationID_Tag, "baseStationID_Tag"},
    {&T::baseStationTitle_Tag, "baseStationTitle_Tag"},
    {&T::keypadAutoPowerOffLevel_Tag, "keypadAutoPowerOffLevel_Tag"},
    {&T::keypadFeedbackMode_Tag, "keypadFeedbackMode_Tag"},
    {&T::baseStationMatchCode_Tag, "baseStationMatchCode_Tag"},
    {&T::readBaseStationSN_Tag, "readBaseStationSN_Tag"},
    {&T::readBaseStationHVersion_Tag, "readBaseStationHVersion_Tag"},
    {&T::readBaseStationSVersion_Tag, "readBaseStationSVersion_Tag"},
    {&T::readBaseStationModel_Tag, "readBaseStationModel_Tag"},
    {&T::baseStationCapacity_Tag, "baseStationCapacity_Tag"},
    {&T::keyboardLoginMenu_Tag, "keyboardLoginMenu_Tag"},
    {&T::keyboardLoginPW_Tag, "keyboardLoginPW_Tag"},
    {&T::baseStationNameHidden_Tag, "baseStationNameHidden_Tag"},
    {&T::baseStationLanguage_Tag, "baseStationLanguage_Tag"},
    {&T::baseStationCRC_Tag, "baseStationCRC_Tag"},
    {&T::keyboardHeartBeat_Tag, "keyboardHeartBeat_Tag"},
    {&T::checkVotePassWord_Tag, "checkVotePassWord_Tag"},
    {&T::baseStationUserTxt_Tag, "baseStationUserTxt_Tag"},
    {&T::baseStationVotePassWord_Tag, "baseStationVotePassWord_Tag"},
    {&T::readBaseStationUID_Tag, "readBaseStationUID_Tag"},
    {&T::readBaseStationKeypadList_Tag, "readBaseStationKeypadList_Tag"},
    {&T::baseStationAES_Tag, "baseStationAES_Tag"},
    {&T::getKeypadOnLine_Tag, "getKeypadOnLine_Tag"},
    {&T::stop_Tag, "stop_Tag"},
    {&T::startChoices_Tag, "startChoices_Tag"},
    {&T::startTrueFalse_Tag, "startTrueFalse_Tag"},
    {&T::startRushAnswer_Tag, "startRushAnswer_Tag"},
    {&T::startTextAnswer_Tag, "startTextAnswer_Tag"},
    {&T::startNumber_Tag, "startNumber_Tag"},
    {&T::startBind_Tag, "startBind_Tag"},
    {&T::startVoice_Tag, "startVoice_Tag"},
    {&T::startQuickMatch_Tag, "startQuickMatch_Tag"},
    {&T::startKeyPadTest_Tag, "startKeyPadTest_Tag"},
    {&T::startTestMode_Tag, "startTestMode_Tag"},
    {&T::startFreeQuestion_Tag, "startFreeQuestion_Tag"},
    {&T::removeBind_Tag, "removeBind_Tag"},
    {&T::writeOneKeypadUserName_Tag, "writeOneKeypadUserName_Tag"},
    {&T::writeKeypadUserName_Tag, "writeKeypadUserName_Tag"},
    {&T::setSubjectName_Tag, "setSubjectName_Tag"},
    {&T::startBaseStationFirmwareUpdate_Tag, "startBaseStationFirmwareUpdate_Tag"},
    {&T::keypadFirmwareUpdate_Tag, "keypadFirmwareUpdate_Tag"},
    {&T::writeKeypadDevice_Tag, "writeKeypadDevice_Tag"},
    {&T::writeKeyMessage_Tag, "writeKeyMessage_Tag"},
    {&T::reserved47_Tag, "reserved47_Tag"},
    {&T::clearWhiteList_Tag, "clearWhiteList_Tag"},
    {&T::lockKeypad_Tag, "lockKeypad_Tag"},
    {&T::unlockKeypad_Tag, "unlockKeypad_Tag"},
    {&T::writeKeypadFreeTitle_Tag, "writeKeypadFreeTitle_Tag"},
    {&T::writeKeypadCustomInfo_Tag, "writeKeypadCustomInfo_Tag"},
    {&T::baseStationClock_Tag, "baseStationClock_Tag"},
    {&T::keyboardAttendanceTimes_Tag, "keyboardAttendanceTimes_Tag"},
    {&T::keyboardAttendancePower_Tag, "keyboardAttendancePower_Tag"},
    {&T::writeKeyboardPauseSleep_Tag, "writeKeyboardPauseSleep_Tag"},
    {&T::writeKeypadMatchCode_Tag, "writeKeypadMatchCode_Tag"},
    {&T::writeKeypadDate_Tag, "writeKeypadDate_Tag"},
    {&T::writeKeyFSN_Tag, "writeKeyFSN_Tag"},
    {&T::writeKeypadFunPromptPreset_Tag, "writeKeypadFunPromptPreset_Tag"},
    {&T::keyPadMultipleQuestions_Tag, "keyPadMultipleQuestions_Tag"},
    {&T::pauseKeyPadMultipleQuestions_Tag, "pauseKeyPadMultipleQuestions_Tag"},
    {&T::startKeyPadCustomQuestions_Tag, "startKeyPadCustomQuestions_Tag"},
    {&T::reserved64_Tag, "reserved64_Tag"},
    {&T::startMulQuestions_Tag, "startMulQuestions_Tag"},
    {&T::readNFCInfo_Tag, "readNFCInfo_Tag"},
    {&T::writeNFCInfo_Tag, "writeNFCInfo_Tag"},
    {&T::writeNFCEmpty_Tag, "writeNFCEmpty_Tag"},
    {&T::remoteKeyShutdown_Tag, "remoteKeyShutdown_Tag"},
    {&T::whiteList_Tag, "whiteList_Tag"},
    {&T::baseStationTcpIp_Tag, "baseStationTcpIp_Tag"},
    {&T::baseStationBaseConfig_Tag, "baseStationBaseConfig_Tag"},
    {&T::readConnectBase_Tag, "readConnectBase_Tag"},
    {&T::basicConfigMode_Tag, "basicConfigMode_Tag"},
    {&T::backendBind_Tag, "backendBind_Tag"},
    {&T::basicBicPid_Tag, "basicBicPid_Tag"},
};

using testsupport::drainTx;

// One report through the callback, and the texts it queued.
inline std::vector<std::string> report(int baseId, int type, const std::string& data)
{
    // The callback gets a C string, so data containing a NUL would end there.
    QTVornel::HDParamCallBackFunc(baseId, type, data.c_str());
    // Drains straight after the call, so a report's texts count only if they are queued before the
    // callback returns. The queue is left empty for the next report.
    return drainTx();
}

// Puts every record the reports touch back to its start-up value.
inline void resetRecords()
{
    // This function runs before and after each test, so a value changed by one test does not reach
    // the next.
    ThreadExit.store(0);
    // Leftover texts would otherwise be returned by the first report() of the next test, ahead of
    // its own events.
    clearTx();
    // Gives the slots the neutral tag "0". SetUp() replaces it with the names afterwards.
    for (const auto& slot : kSlots) storeTag(slot.first, "0");
    // The loop goes over addresses because a braced list of the queues themselves would hold
    // copies, and clearing those would leave the real queues filled.
    for (PendingReadQueue* queue :
         {&BaseId_Ch_RFPwr_Q, &BaseMode_Ver_SN_Q, &BasePer_Q, &BasePairMode_Nmae_Q})
        queue->clear();
    // An empty list takes the place of the current one, so keypads recorded by an earlier test are
    // gone.
    replaceKeyList({});
    resetRushAnswers();
    bUp_id.store(0);
    kUp_id.store(0);
}

// Gives each test empty queues and slots that name themselves. With that, a packetTag of "0" in an
// event means that no slot was echoed, and any slot name shows exactly which one was.
class DeviceReports : public ::testing::Test {
protected:
    // The order matters: resetRecords() writes "0" into the slots, so setting the names first
    // would wipe them out again.
    void SetUp() override
    {
        resetRecords();
        // The pointer to member picks the slot and its name becomes the stored tag.
        for (const auto& slot : kSlots) storeTag(slot.first, slot.second);
    }
    // Clears the slot names again, so other tests in the same program do not find them as tags.
    void TearDown() override { resetRecords(); }
};

}  // namespace devicereports
