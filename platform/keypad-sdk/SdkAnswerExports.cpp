// Simulated requests of the answer-mode and keypad-management commands:
// recorded with their arguments (texts as their bytes, lengths as passed);
// the station acknowledges each start through the parameter callback from
// its own thread once the request has returned (SimAnswers.cpp), and the
// keypads addressed report the start (SimKeypads.cpp).
#include <cstring>
#include <string>

#include "SdkExportMacros.h"

namespace {

// The answer-mode number a start request starts (its keypads' answers carry
// the sub-kind given by the start's options mode where it has one).
struct StartedMode {
    // Name of the exported function, compared as text with the name the start macro passes.
    const char* fn;
    int mode;
};

// Starts whose mode is fixed by the name alone; the choice start and the keypad test are absent
// because an argument decides their mode. Starting and continuing a question set share mode 14. A
// new start export needs a row here or a branch in startedMode, or it reaches the station as mode
// 0.
const StartedMode kStartedModes[] = {
    {"Continue_Multiple_Questions_Event", 14},
    {"QuickMatch", 40},
    {"Start_Multiple_Questions_Event", 14},
    {"Start_Number_Event_SN", 4},
    {"Start_Rush_Answer_Event_SN", 13},
    {"Start_Sign_in_Event_SN", 1},
    {"Start_TextAnswer_Event_SN", 12},
    {"Start_TrueFalse_Event_SN", 5},
    {"TestMode_Event", 41},
};

// Options modes 9 and 10 of a choice start are the multiple choices (210);
// mode 1 of the keypad test is the keypad scan (42).
void startedMode(const std::string& fn, const vxsim::json& args, int& mode, int& eventMode)
{
    // Stays 0 for all starts but the choice start. The mode is written on a match only, so the
    // caller has to preset it.
    eventMode = 0;
    if (fn == "Start_Choice_Event_SN") {
        // Index 2 is optionsMode in the argument list of Start_Choice_Event_SN below, counted from
        // baseId at 0; reordering that list breaks this read. Options mode 9 gives mode 210 with
        // sub-kind 9, options mode 1 gives mode 10 with sub-kind 1.
        eventMode = args.at(2).get<int>();
        mode = eventMode == 9 || eventMode == 10 ? 210 : 10;
        return;
    }
    if (fn == "MockTest_Event") {
        // Index 1 is the mode argument of MockTest_Event: 1 gives 42, other values give 9.
        mode = args.at(1).get<int>() == 1 ? 42 : 9;
        return;
    }
    for (const StartedMode& started : kStartedModes)
        if (fn == started.fn) mode = started.mode;
}

// Every answer-mode start goes through here: argument 0 is the base id, and
// for the *_SN starts argument 1 the keypad serial (0: every keypad). An
// accepted start runs on the station, whose keypads report it.
bool startAnswerMode(const char* fn, vxsim::json args)
{
    vxsim::Station& station = vxsim::Station::instance();
    // A refused request ends here, before the station is told of a start, so a test that sets the
    // result to false gets no running answer mode. The arguments are read again below and
    // therefore must not be moved into this call.
    if (!station.requestBool(fn, args)) return false;
    const size_t length = std::strlen(fn);
    // Compares the last three characters. "Start_Number_Event_SN" has 21, so the comparison begins
    // at index 18. The length check comes first because a shorter name would put the pointer
    // before the start of the text.
    const bool perKeypad = length > 3 && std::strcmp(fn + length - 3, "_SN") == 0;
    // Presets for startedMode, which leaves the mode as it is for a name it does not know.
    int mode = 0;
    int eventMode = 0;
    startedMode(fn, args, mode, eventMode);
    // Argument 1 is read as a serial for the *_SN names alone: QuickMatch has no argument 1, so
    // at(1) would throw, and for MockTest_Event it is the test mode. Serial 0 stands for every
    // keypad and is also what the other starts pass.
    station.startAnswerMode(args.at(0).get<int>(),
                            perKeypad ? args.at(1).get<unsigned long long>() : 0, mode, eventMode);
    return true;
}

}  // namespace

// #name makes the exported name the key for the record, the mode table, the "_SN" test and the
// answer table in SimAnswers.cpp, so renaming an export changes its behaviour in all four places.
// The parameter list comes in its own parentheses, which keep its commas from splitting the macro
// argument. The values after it are stored by position, and that position is what the readers
// index.
#define VX_START_REQUEST(name, params, ...)                                                        \
    extern "C" VX_SDK_API bool name params                                                         \
    {                                                                                              \
        return startAnswerMode(#name, vxsim::argList(__VA_ARGS__));                                \
    }

// In the *_SN starts baseId has to stay first and keySn second, as startAnswerMode reads positions
// 0 and 1. The answers rely on further positions: optionsMode at 2 here, layoutCode at 4 in the
// two question set starts.
VX_START_REQUEST(Start_Choice_Event_SN,
                 (uint8_t baseId, unsigned long long keySn, int optionsMode, int modifyMode,
                  int secrecyMode, int lessMode, int optionCount, int choosableCount,
                  uint8_t tipLength, const char* tipTitle),
                 baseId, keySn, optionsMode, modifyMode, secrecyMode, lessMode, optionCount,
                 choosableCount, tipLength, tipTitle)
VX_START_REQUEST(Start_TrueFalse_Event_SN,
                 (uint8_t baseId, unsigned long long keySn, int optionsMode, int modifyMode,
                  int secrecyMode, uint8_t tipLength, const char* tipTitle),
                 baseId, keySn, optionsMode, modifyMode, secrecyMode, tipLength, tipTitle)
VX_START_REQUEST(Start_Rush_Answer_Event_SN,
                 (uint8_t baseId, unsigned long long keySn, int rushMode, int reserved,
                  int modifyMode),
                 baseId, keySn, rushMode, reserved, modifyMode)
VX_START_REQUEST(Start_TextAnswer_Event_SN,
                 (uint8_t baseId, unsigned long long keySn, int optionsMode, int textMode,
                  int reserved),
                 baseId, keySn, optionsMode, textMode, reserved)
VX_START_REQUEST(Start_Number_Event_SN,
                 (uint8_t baseId, unsigned long long keySn, int answerOption, int modifyMode,
                  int secrecyMode, int digits, uint16_t numMax, uint16_t numMin, uint8_t tipLength,
                  const char* tipTitle),
                 baseId, keySn, answerOption, modifyMode, secrecyMode, digits, numMax, numMin,
                 tipLength, tipTitle)
VX_START_REQUEST(Start_Sign_in_Event_SN,
                 (uint8_t baseId, unsigned long long keySn, int bindMode, int modifyMode,
                  int reserved, int keyCount, int optionalN, int keyValue, uint8_t tipLength,
                  const char* tipTitle),
                 baseId, keySn, bindMode, modifyMode, reserved, keyCount, optionalN, keyValue,
                 tipLength, tipTitle)

VX_BOOL_REQUEST(backendBind, (uint8_t baseId, unsigned long long keySn, uint8_t mode), baseId,
                keySn, mode)
VX_BOOL_REQUEST(KeyPadAuthorize, (uint8_t baseId, unsigned long long keySn, uint8_t authorize),
                baseId, keySn, authorize)
VX_BOOL_REQUEST(SetsubjectName,
                (uint8_t baseId, unsigned long long keySn, int id, uint8_t length,
                 const char* name),
                baseId, keySn, id, length, name)
VX_BOOL_REQUEST(SetQuestionTypeName,
                (uint8_t baseId, unsigned long long keySn, int id, uint8_t length,
                 const char* name),
                baseId, keySn, id, length, name)
VX_BOOL_REQUEST(SetKeyRemoteShutdown, (uint8_t baseId, unsigned long long keySn), baseId, keySn)

VX_START_REQUEST(QuickMatch, (uint8_t baseId), baseId)
VX_START_REQUEST(MockTest_Event, (uint8_t baseId, uint8_t mode, uint8_t keyTime, uint8_t gapTime),
                 baseId, mode, keyTime, gapTime)
VX_START_REQUEST(TestMode_Event, (uint8_t baseId, uint8_t optionsMode, uint16_t testNum), baseId,
                 optionsMode, testNum)

VX_START_REQUEST(Start_Multiple_Questions_Event,
                 (uint8_t baseId, uint16_t examNo, uint16_t count, int kind, uint8_t layoutCode,
                  const char* questions),
                 baseId, examNo, count, kind, layoutCode, questions)
VX_START_REQUEST(Continue_Multiple_Questions_Event,
                 (uint8_t baseId, uint16_t examNo, uint16_t count, int kind, uint8_t layoutCode,
                  const char* questions),
                 baseId, examNo, count, kind, layoutCode, questions)
VX_BOOL_REQUEST(Pause_Multiple_Questions_Event, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(Ok_Multiple_Questions_Event, (uint8_t baseId, uint16_t count, const char* answers),
                baseId, count, answers)
VX_BOOL_REQUEST(Copy_Multiple_Questions_Event,
                (uint8_t baseId, unsigned long long keySn, int reserved1, int reserved2,
                 const char* answers),
                baseId, keySn, reserved1, reserved2, answers)
VX_BOOL_REQUEST(KeyPadFinalSubmit_Event,
                (uint8_t baseId, unsigned long long keySn, uint8_t submitCode), baseId, keySn,
                submitCode)
