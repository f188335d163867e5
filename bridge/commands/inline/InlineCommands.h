// The commands the dispatcher carries out itself, on its own thread. Each
// stores its packet tag first, then reads "baseId" and its parameters, calls
// the SDK and reports only a refused request ("20004" with its funId); a value
// that cannot be read throws, which the dispatcher reports as "10001".
#pragma once

#include "core/DispatchTable.h"

namespace inlinecmd {

// ---- simple reads and writes of base-station and keypad settings
void readBaseStationQuickMatchPower(const DispatchRequest& request);
void writeBaseStationQuickMatchPower(const DispatchRequest& request);
void readBaseStationMatchCode(const DispatchRequest& request);
void readKeypadFeedbackMode(const DispatchRequest& request);
void readKeypadHandUpMode(const DispatchRequest& request);
void readKeyboardLoginPW(const DispatchRequest& request);
void writeKeyboardLoginPW(const DispatchRequest& request);
void readBaseStationNameHidden(const DispatchRequest& request);
void readBaseStationLanguage(const DispatchRequest& request);
void writeBaseStationLanguage(const DispatchRequest& request);
void readBaseStationCRC(const DispatchRequest& request);
void writeBaseStationCRC(const DispatchRequest& request);
void readBaseStationUserTxt(const DispatchRequest& request);
void writeBaseStationUserTxt(const DispatchRequest& request);
void readBaseStationVotePassWord(const DispatchRequest& request);
void writeBaseStationVotePassWord(const DispatchRequest& request);
void checkVotePassWord(const DispatchRequest& request);
void readBaseStationUID(const DispatchRequest& request);
void readNFCInfo(const DispatchRequest& request);
void writeNFCEmpty(const DispatchRequest& request);
void readBaseStationKeypadList(const DispatchRequest& request);

// ---- base-station commands and the stop commands
void resetBase(const DispatchRequest& request);
void startBindKeypad(const DispatchRequest& request);
// Ends the answer mode of the given number (the table in AnswerModes.h).
void stopAnswerMode(const DispatchRequest& request, int answerMode);

// ---- firmware updates
void startBaseStationFirmwareUpdate(const DispatchRequest& request);
void startKeypadFirmwareUpdate(const DispatchRequest& request);
void stopKeypadFirmwareUpdate(const DispatchRequest& request);
void exitKeypadFirmwareSilentUpdate(const DispatchRequest& request);

// ---- commands answered at once
void heartBeat(const DispatchRequest& request);
void getSdkVer(const DispatchRequest& request);
void exit(const DispatchRequest& request);

// The argument of KeyFirmwareUpdateStart: the mode character ('1', or '2'
// when "updateMode" is "1") followed by the path.
std::string keypadFirmwareArgument(const json& command);

}  // namespace inlinecmd
