// Keypad SDK requests of the keypad configuration commands (included by VX_SDK.h).
#pragma once

#include <cstdint>

extern "C" {

// Keypad parameters kept by the base station; answered by report 202.
VX_SDK_API int GetKeyboardAutoPowerOffLevel(uint8_t baseId);
VX_SDK_API int SetKeyboardAutoPowerOffLevel(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetKeyboardHeartbeat(uint8_t baseId);
VX_SDK_API bool SetKeyboardHeartbeat(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetKeyboardLoginMenu(uint8_t baseId);
VX_SDK_API bool SetKeyboardLoginMenu(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetKeyboardAttendanceTimes(uint8_t baseId);
VX_SDK_API bool SetKeyboardAttendanceTimes(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetKeyboardAttendancePower(uint8_t baseId);
VX_SDK_API bool SetKeyboardAttendancePower(uint8_t baseId, uint8_t value);

// Keypad texts (GBK, NUL-terminated). keySn 0 addresses every keypad of the base.
VX_SDK_API bool SetKeyNameTxt(uint8_t baseId, unsigned long long keySn, int mode, uint8_t length,
                              const char* text);
VX_SDK_API bool SetKeyMessage(uint8_t baseId, unsigned long long keySn, const char* text);
VX_SDK_API bool SetKeyTitleTxt2(uint8_t baseId, unsigned long long keySn, int titleMode,
                                int titleType, uint8_t length, const char* text);
VX_SDK_API bool SetKeyScreTxt2(uint8_t baseId, unsigned long long keySn, int kind, uint8_t count,
                               const char* data, uint8_t tipFlag, uint8_t tipLength,
                               const char* tip);
VX_SDK_API bool SetKeyFunPromptPresetTxt(uint8_t baseId, unsigned long long keySn, uint8_t mode,
                                         uint8_t type, uint8_t length, const char* text);

// White list: comma-separated decimal serial numbers, NUL-terminated.
VX_SDK_API bool GetWhiteList(uint8_t baseId);
VX_SDK_API bool SetWhiteList(uint8_t baseId, const char* keySnList);
VX_SDK_API bool CleWhiteList(uint8_t baseId);
VX_SDK_API bool AddWhiteList(uint8_t baseId, const char* keySnList);
VX_SDK_API bool DelWhiteList(uint8_t baseId, const char* keySnList);

}  // extern "C"
