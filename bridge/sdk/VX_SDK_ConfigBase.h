// Keypad SDK requests of the base-station configuration commands (included by VX_SDK.h).
#pragma once

#include <cstdint>

extern "C" {

// Identity and radio
VX_SDK_API bool GetDevBaseId(uint8_t baseId);
VX_SDK_API bool SetDevBaseId(int pathAdd, uint8_t value);
VX_SDK_API bool GetDevCHAN(uint8_t baseId);
// channels: 4 bytes, entries beyond count are 0.
VX_SDK_API bool SetDevCHAN(uint8_t baseId, uint8_t count, const uint8_t* channels);
VX_SDK_API bool GetDevRFPWR(uint8_t baseId);
VX_SDK_API bool SetDevRFPWR(uint8_t baseId, uint8_t value);
VX_SDK_API bool GetDevBaseModel(uint8_t baseId);
VX_SDK_API bool GetDevBaseVer(uint8_t baseId);
VX_SDK_API bool GetDevBaseSn(uint8_t baseId);
VX_SDK_API bool GetDevKPNUMS(uint8_t baseId);
VX_SDK_API bool SetDevKPNUMS(uint8_t baseId, uint16_t keypadNumber, uint8_t lock);
VX_SDK_API bool ScanKeyboard_Event(uint8_t baseId, int mode);
VX_SDK_API bool GetKeyList(uint8_t baseId);

// Settings; the pair-mode and title requests return a count.
VX_SDK_API int GetDevPairMode(uint8_t baseId);
VX_SDK_API int SetDevPairMode(uint8_t baseId, uint8_t mode);
VX_SDK_API int GetDevNmae(uint8_t baseId);
VX_SDK_API int SetDevNmae(uint8_t baseId, uint8_t length, const char* title);
// code: 4 bytes, first pair of the hexadecimal text first.
VX_SDK_API bool SetDevSYSCODE(uint8_t baseId, const uint8_t* code);
VX_SDK_API bool SetFeedbackMode(uint8_t baseId, uint8_t mode, uint8_t value);
VX_SDK_API bool SetKeypadHandUpMode(uint8_t baseId, uint8_t mode);
VX_SDK_API bool GetBasicConfigMode(uint8_t baseId);
VX_SDK_API bool SetBasicConfigMode(uint8_t baseId, uint8_t beacon, uint8_t listenIn);
VX_SDK_API bool GetBasicRFBIC(uint8_t baseId);
VX_SDK_API bool SetBasicRFBIC(uint8_t baseId, uint16_t bic, uint16_t pid);
VX_SDK_API bool SetDevBaseManualLogin(uint8_t baseId, uint8_t flag);
VX_SDK_API bool SetNFCinf(uint8_t baseId, uint8_t length, const char* userName);
VX_SDK_API bool SetNFCmatchCode(uint8_t baseId, const uint8_t* code);
VX_SDK_API bool Key_Pause_Sleep(uint8_t baseId, uint8_t mode);
VX_SDK_API bool GetBasicSet(uint8_t baseId);
// Each flag 0, 1, or -1 when not given.
VX_SDK_API bool SetBasicSet(uint8_t baseId, int bootVibraton, int voteVibraton, int led);

}  // extern "C"
