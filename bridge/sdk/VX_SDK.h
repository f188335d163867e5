// Declarations of the keypad base-station library (libVX_SDK_V4) as the bridge
// uses it. Plain functions with unmangled names; every request returns at once
// and its answer, if any, arrives later through one of the callbacks.
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32)
#define VX_SDK_API __declspec(dllimport)
#else
#define VX_SDK_API __attribute__((visibility("default")))
#endif

// Callback types. `data` is a NUL-terminated text, never null.
typedef void (*HDParamCallBack)(int baseId, int type, const char* data);
typedef void (*KeyEventCallBack)(int baseId, unsigned long long keySn, float time, int eventType,
                                 int eventMode, const char* data);
typedef void (*KeySnIdEventCallBack)(int baseId, unsigned long long keySn, unsigned short keyId,
                                     float time, int eventType, int eventMode, const char* data);
typedef void (*VoteEventCallBack)(int baseId, int eventType, const char* data);
typedef void (*VoiceStreamEventCallBack)(int, unsigned long, int, unsigned short, unsigned short,
                                         const char*, int, int, int, int, int);

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

// Lifecycle
VX_SDK_API void QTVX_SDK_Init();
VX_SDK_API void SetHDParamCallBack(HDParamCallBack callback);
VX_SDK_API void SetKeyEventCallBack(KeyEventCallBack callback);
VX_SDK_API void SetKeySnIdEventCallBack(KeySnIdEventCallBack callback);
VX_SDK_API void SetVoteEventCallBack(VoteEventCallBack callback);
VX_SDK_API void SetVoiceStreamEventCallBack(VoiceStreamEventCallBack callback);
VX_SDK_API void SetThread_Exit();

// Logging and identity
VX_SDK_API void LogTxt_WS(const char* text);
VX_SDK_API const char* GetSDKVer();
VX_SDK_API std::string GetConnectBase();
VX_SDK_API int BaseSNToBaseID(const char* baseSn);
VX_SDK_API std::string BaseIDToBaseSN(uint8_t baseId);
// The devices the library sees: how many, and their list as one text.
VX_SDK_API int GetHidList_len();
VX_SDK_API std::string GetHidList_Inif();

// Answer modes
VX_SDK_API bool ExitEvent(uint8_t baseId, int answerMode);

// Simple base-station reads and writes
VX_SDK_API bool Get_QuickMatchPower(uint8_t baseId);
VX_SDK_API bool Set_QuickMatchPower(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetDevSYSCODE(uint8_t baseId);
VX_SDK_API bool GetFeedbackMode(uint8_t baseId);
VX_SDK_API bool GetKeypadHandUpMode(uint8_t baseId);
VX_SDK_API bool GetKeyboardLoginPW(uint8_t baseId);
VX_SDK_API bool SetKeyboardLoginPW(uint8_t baseId, uint16_t value);
VX_SDK_API bool GetDevBaseManualLogin(uint8_t baseId);
VX_SDK_API bool GetDevLanguage(uint8_t baseId);
VX_SDK_API bool SetDevLanguage(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetDevCRC(uint8_t baseId);
VX_SDK_API bool SetDevCRC(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetDevUserTxt(uint8_t baseId, uint8_t id);
VX_SDK_API bool SetDevUserTxt(uint8_t baseId, uint8_t id, uint8_t length, const char* value);
VX_SDK_API bool GetDevVotePW(uint8_t baseId);
VX_SDK_API bool SetDevVotePW(uint8_t baseId, uint8_t length, const char* value);
VX_SDK_API bool CheckDevVotePW(uint8_t baseId, uint8_t length, const char* value);
VX_SDK_API bool GetDevUID(uint8_t baseId);
VX_SDK_API bool GetNFCinf(uint8_t baseId);
VX_SDK_API bool SetNFC_Empty(uint8_t baseId);
VX_SDK_API bool GetKeyList_Sn(uint8_t baseId);
VX_SDK_API bool resetBase(uint8_t baseId);

// Firmware updates
VX_SDK_API bool DevBaseFirmwareUpdate(uint8_t baseId, const char* filePath);
VX_SDK_API bool KeyFirmwareUpdateStart(uint8_t baseId, const char* modeAndPath);
VX_SDK_API bool KeyFirmwareUpdateStop(uint8_t baseId);
VX_SDK_API bool KeypadFirmwareExitSilentUpdate(uint8_t baseId);

}  // extern "C"

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// Requests of the configuration and answer-mode commands.
#include "VX_SDK_Answer.h"
#include "VX_SDK_ConfigBase.h"
#include "VX_SDK_ConfigKeypad.h"
