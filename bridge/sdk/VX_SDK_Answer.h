// Keypad SDK requests of the answer-mode and keypad-management commands
// (included by VX_SDK.h). keySn 0 addresses every keypad of the base station.
// Tip titles and names are GBK, NUL-terminated, with their byte count beside
// them; the question-bank and copied answer texts are UTF-8.
// SetKeyNameTxt and SetKeyTitleTxt2 serve these commands too; they are
// declared with the keypad texts in VX_SDK_ConfigKeypad.h.
#pragma once

#include <cstdint>

extern "C" {

// Choice, true/false, rush, text, number and bind answer modes.
VX_SDK_API bool Start_Choice_Event_SN(uint8_t baseId, unsigned long long keySn, int optionsMode,
                                      int modifyMode, int secrecyMode, int lessMode,
                                      int optionCount, int choosableCount, uint8_t tipLength,
                                      const char* tipTitle);
VX_SDK_API bool Start_TrueFalse_Event_SN(uint8_t baseId, unsigned long long keySn, int optionsMode,
                                         int modifyMode, int secrecyMode, uint8_t tipLength,
                                         const char* tipTitle);
VX_SDK_API bool Start_Rush_Answer_Event_SN(uint8_t baseId, unsigned long long keySn, int rushMode,
                                           int reserved, int modifyMode);
VX_SDK_API bool Start_TextAnswer_Event_SN(uint8_t baseId, unsigned long long keySn, int optionsMode,
                                          int textMode, int reserved);
// The upper limit comes before the lower one, both in units of the last decimal place.
VX_SDK_API bool Start_Number_Event_SN(uint8_t baseId, unsigned long long keySn, int answerOption,
                                      int modifyMode, int secrecyMode, int digits, uint16_t numMax,
                                      uint16_t numMin, uint8_t tipLength, const char* tipTitle);
VX_SDK_API bool Start_Sign_in_Event_SN(uint8_t baseId, unsigned long long keySn, int bindMode,
                                       int modifyMode, int reserved, int keyCount, int optionalN,
                                       int keyValue, uint8_t tipLength, const char* tipTitle);

// Keypad binding and management.
VX_SDK_API bool backendBind(uint8_t baseId, unsigned long long keySn, uint8_t mode);
VX_SDK_API bool KeyPadAuthorize(uint8_t baseId, unsigned long long keySn, uint8_t authorize);
VX_SDK_API bool SetsubjectName(uint8_t baseId, unsigned long long keySn, int id, uint8_t length,
                               const char* name);
VX_SDK_API bool SetQuestionTypeName(uint8_t baseId, unsigned long long keySn, int id,
                                    uint8_t length, const char* name);
VX_SDK_API bool SetKeyRemoteShutdown(uint8_t baseId, unsigned long long keySn);

// Base-level test modes.
VX_SDK_API bool QuickMatch(uint8_t baseId);
VX_SDK_API bool MockTest_Event(uint8_t baseId, uint8_t mode, uint8_t keyTime, uint8_t gapTime);
VX_SDK_API bool TestMode_Event(uint8_t baseId, uint8_t optionsMode, uint16_t testNum);

// Multiple-question exams: records "f1,f2,f3,f4,f5;" one per question.
VX_SDK_API bool Start_Multiple_Questions_Event(uint8_t baseId, uint16_t examNo, uint16_t count,
                                               int kind, uint8_t layoutCode, const char* questions);
VX_SDK_API bool Continue_Multiple_Questions_Event(uint8_t baseId, uint16_t examNo, uint16_t count,
                                                  int kind, uint8_t layoutCode,
                                                  const char* questions);
VX_SDK_API bool Pause_Multiple_Questions_Event(uint8_t baseId);
// answers: "id,questionType,value;" records, GBK.
VX_SDK_API bool Ok_Multiple_Questions_Event(uint8_t baseId, uint16_t count, const char* answers);
// answers: the same records, UTF-8.
VX_SDK_API bool Copy_Multiple_Questions_Event(uint8_t baseId, unsigned long long keySn,
                                              int reserved1, int reserved2, const char* answers);
// submitCode: 1 committed, 2 not committed.
VX_SDK_API bool KeyPadFinalSubmit_Event(uint8_t baseId, unsigned long long keySn,
                                        uint8_t submitCode);

}  // extern "C"
