// Simulated requests of the keypad configuration commands: recorded with their
// arguments; the results are what tests set (true, or a count of 1, by default).
#include "SdkExportMacros.h"

// The argument order is what the answers in SimAnswers.cpp rely on. The plain setters are read at
// position 1, right after baseId, and so is the serial list of the white list writes.
// SetKeyFunPromptPresetTxt is read at positions 1 and 3, the keypad and the type: keypad 12 with
// type 3 is answered "12,3,1". The reads and writes of the five keyboard settings above the texts
// share one answer, the whole parameter block. SetKeyNameTxt, SetKeyMessage and SetKeyScreTxt2
// have no row in the answer table, so their reports come from keypadAnswersTo alone.
VX_COUNT_REQUEST(GetKeyboardAutoPowerOffLevel, (uint8_t baseId), baseId)
VX_COUNT_REQUEST(SetKeyboardAutoPowerOffLevel, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetKeyboardHeartbeat, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetKeyboardHeartbeat, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetKeyboardLoginMenu, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetKeyboardLoginMenu, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetKeyboardAttendanceTimes, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetKeyboardAttendanceTimes, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetKeyboardAttendancePower, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetKeyboardAttendancePower, (uint8_t baseId, uint8_t value), baseId, value)

VX_BOOL_REQUEST(SetKeyNameTxt,
                (uint8_t baseId, unsigned long long keySn, int mode, uint8_t length,
                 const char* text),
                baseId, keySn, mode, length, text)
VX_BOOL_REQUEST(SetKeyMessage, (uint8_t baseId, unsigned long long keySn, const char* text), baseId,
                keySn, text)
VX_BOOL_REQUEST(SetKeyTitleTxt2,
                (uint8_t baseId, unsigned long long keySn, int titleMode, int titleType,
                 uint8_t length, const char* text),
                baseId, keySn, titleMode, titleType, length, text)
VX_BOOL_REQUEST(SetKeyScreTxt2,
                (uint8_t baseId, unsigned long long keySn, int kind, uint8_t count,
                 const char* data, uint8_t tipFlag, uint8_t tipLength, const char* tip),
                baseId, keySn, kind, count, data, tipFlag, tipLength, tip)
VX_BOOL_REQUEST(SetKeyFunPromptPresetTxt,
                (uint8_t baseId, unsigned long long keySn, uint8_t mode, uint8_t type,
                 uint8_t length, const char* text),
                baseId, keySn, mode, type, length, text)

VX_BOOL_REQUEST(GetWhiteList, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetWhiteList, (uint8_t baseId, const char* keySnList), baseId, keySnList)
VX_BOOL_REQUEST(CleWhiteList, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(AddWhiteList, (uint8_t baseId, const char* keySnList), baseId, keySnList)
VX_BOOL_REQUEST(DelWhiteList, (uint8_t baseId, const char* keySnList), baseId, keySnList)
