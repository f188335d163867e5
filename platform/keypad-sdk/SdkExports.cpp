// The SDK's exported functions, each a thin call into the simulated station.
#include <string>

#include "SdkExportMacros.h"
#include "SimControl.h"
#include "SimControlServer.h"
#include "SimLog.h"
#include "SimStation.h"
#include "VX_SDK.h"

using vxsim::argList;
using vxsim::Station;

extern "C" {

VX_SDK_API void QTVX_SDK_Init()
{
    // Recorded before the start, so the call stands in the record ahead of what the running
    // station adds.
    Station::instance().record("QTVX_SDK_Init", argList());
    Station::instance().start();
    vxsim::logInfo("SDK initialised");
}

VX_SDK_API void SetHDParamCallBack(HDParamCallBack callback)
{
    // The record has no arguments: the function pointer is left out. The station holds one
    // callback of this kind, so a second call replaces the first. The four setters below work the
    // same way, each with its own field of the station.
    Station::instance().record("SetHDParamCallBack", argList());
    Station::instance().hdParam = callback;
}

VX_SDK_API void SetKeyEventCallBack(KeyEventCallBack callback)
{
    Station::instance().record("SetKeyEventCallBack", argList());
    Station::instance().keyEvent = callback;
}

VX_SDK_API void SetKeySnIdEventCallBack(KeySnIdEventCallBack callback)
{
    Station::instance().record("SetKeySnIdEventCallBack", argList());
    Station::instance().keySnIdEvent = callback;
}

VX_SDK_API void SetVoteEventCallBack(VoteEventCallBack callback)
{
    Station::instance().record("SetVoteEventCallBack", argList());
    Station::instance().voteEvent = callback;
}

VX_SDK_API void SetVoiceStreamEventCallBack(VoiceStreamEventCallBack callback)
{
    Station::instance().record("SetVoiceStreamEventCallBack", argList());
    Station::instance().voiceStreamEvent = callback;
}

VX_SDK_API void SetThread_Exit()
{
    // The request is recorded first, then the station is stopped. The callbacks set earlier are
    // not cleared here.
    Station::instance().record("SetThread_Exit", argList());
    Station::instance().stop();
}

// Goes to the traffic log and, unlike its neighbours, leaves no request record.
VX_SDK_API void LogTxt_WS(const char* text) { vxsim::logTraffic(text); }

VX_SDK_API const char* GetSDKVer()
{
    Station::instance().record("GetSDKVer", argList());
    // The library owns the text; one copy per thread keeps it stable for the caller.
    thread_local std::string version;
    // Assigning may move the text to another buffer, so the pointer is taken afterwards. It holds
    // until the same thread calls GetSDKVer again.
    version = Station::instance().sdkVersion();
    return version.c_str();
}

// Returns a C++ object under an unmangled name, so the caller has to be built with the same
// std::string layout; this holds for the other exports here that return std::string.
VX_SDK_API std::string GetConnectBase()
{
    Station::instance().record("GetConnectBase", argList());
    return Station::instance().connectBaseText();
}

VX_SDK_API int BaseSNToBaseID(const char* baseSn)
{
    Station::instance().record("BaseSNToBaseID", argList(baseSn));
    // The record above gets the serial as passed, null included; the lookup gets an empty text in
    // place of null.
    return Station::instance().baseSnToId(baseSn ? baseSn : "");
}

VX_SDK_API std::string BaseIDToBaseSN(uint8_t baseId)
{
    Station::instance().record("BaseIDToBaseSN", argList(baseId));
    return Station::instance().baseIdToSn(baseId);
}

VX_SDK_API int GetHidList_len()
{
    Station::instance().record("GetHidList_len", argList());
    return Station::instance().deviceCount();
}

VX_SDK_API std::string GetHidList_Inif()
{
    Station::instance().record("GetHidList_Inif", argList());
    return Station::instance().deviceListText();
}

VX_SDK_API const char* vxsim_control(const char* request)
{
    // One reply buffer per thread: the returned pointer holds until this thread makes its next
    // control call, so a caller that needs the reply longer must copy it.
    thread_local std::string reply;
    // A null request is handled as an empty line. The call itself is not recorded as an SDK
    // request.
    reply = vxsim::handleControlLine(request ? request : "");
    return reply.c_str();
}

}  // extern "C"

// These stand outside the block above because the macro brings its own extern "C". Their answers
// read arguments by position: ExitEvent with answer mode 10 is answered "10,1" from position 1,
// SetDevUserTxt takes the id at 1 and the text at 3, and the vote password requests take the text
// at 2. The two firmware starts record their path argument, while the answer functions in
// SimAnswers.cpp play fixed steps without reading it.
VX_BOOL_REQUEST(ExitEvent, (uint8_t baseId, int answerMode), baseId, answerMode)
VX_BOOL_REQUEST(Get_QuickMatchPower, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(Set_QuickMatchPower, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetDevSYSCODE, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetFeedbackMode, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetKeypadHandUpMode, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetKeyboardLoginPW, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetKeyboardLoginPW, (uint8_t baseId, uint16_t value), baseId, value)
VX_BOOL_REQUEST(GetDevBaseManualLogin, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetDevLanguage, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevLanguage, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetDevCRC, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevCRC, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetDevUserTxt, (uint8_t baseId, uint8_t id), baseId, id)
VX_BOOL_REQUEST(SetDevUserTxt, (uint8_t baseId, uint8_t id, uint8_t length, const char* value),
                baseId, id, length, value)
VX_BOOL_REQUEST(GetDevVotePW, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevVotePW, (uint8_t baseId, uint8_t length, const char* value), baseId, length,
                value)
VX_BOOL_REQUEST(CheckDevVotePW, (uint8_t baseId, uint8_t length, const char* value), baseId, length,
                value)
VX_BOOL_REQUEST(GetDevUID, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetNFCinf, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetNFC_Empty, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetKeyList_Sn, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(resetBase, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(DevBaseFirmwareUpdate, (uint8_t baseId, const char* filePath), baseId, filePath)
VX_BOOL_REQUEST(KeyFirmwareUpdateStart, (uint8_t baseId, const char* modeAndPath), baseId,
                modeAndPath)
VX_BOOL_REQUEST(KeyFirmwareUpdateStop, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(KeypadFirmwareExitSilentUpdate, (uint8_t baseId), baseId)
