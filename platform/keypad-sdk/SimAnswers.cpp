#include "SimAnswers.h"

#include <algorithm>
#include <cstdio>

#include "SimKeypads.h"
#include "SimStation.h"
#include "VX_SDK_ReportTypes.h"

namespace vxsim {

namespace {

const char* const kAccepted = "1";  // state text of a request carried out

// One accepted request being answered: its arguments and the reports so far.
class Request {
public:
    Request(const json& args, std::vector<BaseStation>& bases, OnLineKeypads& keypads)
        : m_args(args), m_bases(bases), m_keypads(keypads)
    {
    }

    // at() and get() throw when the argument is absent or not a number, so a handler has to match
    // the argument list of its export.
    long long number(size_t index) const { return m_args.at(index).get<long long>(); }
    // The JSON text of the argument: the number 12 gives "12". A string would keep its quotes, so
    // this suits numbers.
    std::string numberText(size_t index) const { return m_args.at(index).dump(); }
    // A text or byte-array argument as its bytes (null: empty).
    std::string bytes(size_t index) const
    {
        const json& arg = m_args.at(index);
        return arg.is_null() ? std::string() : fromHex(arg.at("bytes").get<std::string>());
    }

    // The base stations a request for this id reaches: 0 reaches all of them.
    std::vector<BaseStation*> reached(int baseId)
    {
        // The pointers lead into the caller's vector and hold as long as it is not resized. An id
        // that no station has gives an empty list, and the request then stays without a station
        // report.
        std::vector<BaseStation*> stations;
        for (BaseStation& base : m_bases)
            if (baseId == 0 || base.id == baseId) stations.push_back(&base);
        return stations;
    }

    OnLineKeypads& keypads() { return m_keypads; }
    std::vector<BaseStation>& bases() { return m_bases; }

    // Appends to the list, so the order of the calls is the order of the reports.
    void send(int baseId, int type, std::string data)
    {
        reports.push_back({baseId, type, std::move(data)});
    }

    std::vector<ParamReport> reports;

private:
    const json& m_args;
    std::vector<BaseStation>& m_bases;
    OnLineKeypads& m_keypads;
};

using BaseAnswer = void (*)(Request&, BaseStation&);
using RequestAnswer = void (*)(Request&);

// One answered request: either each base station it reaches (argument 0 is
// the base id) answers, or the request answers as a whole.
struct AnswerRow {
    const char* fn;
    // In each table row one of the two pointers is set and the other is null; answersTo calls the
    // one that is set.
    BaseAnswer perBase;
    RequestAnswer whole;
};

std::string str(long long value) { return std::to_string(value); }

std::string hexText(const std::string& bytes)
{
    std::string text;
    // Two digits and the terminating zero.
    char digits[3];
    // The bytes are taken as unsigned: a signed 0xA5 would widen to FFFFFFA5 and be cut to "FF" by
    // the small buffer instead of giving "A5".
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof(digits), "%02X", c);
        text += digits;
    }
    return text;
}

std::string hex16(int value)
{
    char digits[8];
    // The mask limits the value to 16 bits and so to four digits: 300 gives "012C".
    std::snprintf(digits, sizeof(digits), "%04X", value & 0xFFFF);
    return digits;
}

std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += separator;
        text += item;
    }
    return text;
}

std::vector<std::string> serialsOf(const std::string& commaList)
{
    std::vector<std::string> serials;
    size_t start = 0;
    // For "12,34" the first pass takes positions 0 to 2 and moves on to 3; the second finds no
    // comma, min() turns npos into the size 5, and "34" is taken. The start is then 6, past the
    // end, which stops the loop. An empty text gives no serials.
    while (start <= commaList.size() && !commaList.empty()) {
        const size_t end = std::min(commaList.find(',', start), commaList.size());
        serials.push_back(commaList.substr(start, end - start));
        start = end + 1;
    }
    return serials;
}

std::string keypadRecords(const std::vector<Keypad>& keypads,
                          const std::vector<BaseStation*>& bases)
{
    // The records follow the order of the keypad list and are not grouped by station. Each one is
    // base id, serial, version, voltage and model, with commas inside a record and semicolons
    // between records.
    std::vector<std::string> records;
    for (const Keypad& keypad : keypads)
        for (const BaseStation* base : bases)
            if (keypad.baseId == base->id)
                records.push_back(str(keypad.baseId) + "," + keypad.keySn + "," + kKeypadVersion +
                                  "," + kKeypadVoltage + "," + kKeypadModel);
    return joined(records, ";");
}

// Report Type carrying one setting as its text.
template <int Type, int BaseSettings::*Member>
void settingReport(Request& r, BaseStation& b)
{
    // The member is a template argument, so each instance is a plain function that fits the
    // BaseAnswer pointer of the table.
    r.send(b.id, Type, str(b.settings.*Member));
}

// Report Type carrying two settings: first,second.
template <int Type, int BaseSettings::*First, int BaseSettings::*Second>
void settingsReport(Request& r, BaseStation& b)
{
    // A first setting of 60 and a second of 1 give "60,1".
    r.send(b.id, Type, str(b.settings.*First) + "," + str(b.settings.*Second));
}

// A write of argument 1 (and 2) into the settings, answered as the read is.
template <int BaseSettings::*Member, BaseAnswer Answer>
void setSetting(Request& r, BaseStation& b)
{
    // Stored before answering, because Answer reads the value back from the settings.
    b.settings.*Member = static_cast<int>(r.number(1));
    Answer(r, b);
}

template <int BaseSettings::*First, int BaseSettings::*Second, BaseAnswer Answer>
void setSettings(Request& r, BaseStation& b)
{
    // Arguments 1 and 2 go to First and Second in that order, so a table row must name the members
    // in the order of the export's parameters.
    b.settings.*First = static_cast<int>(r.number(1));
    b.settings.*Second = static_cast<int>(r.number(2));
    Answer(r, b);
}

using S = BaseSettings;

// ---------------------------------------------------------------- identity and radio

// Report 201: id;channel;RF power;path address;serial;mode;version.
void idBlock(Request& r, BaseStation& b)
{
    const BaseSettings& s = b.settings;
    // front() needs a channel list that is not empty; setChannels keeps it so by leaving the list
    // alone when it has nothing to store.
    r.send(b.id, kIdChannelPowerReport,
           str(b.id) + ";" + str(s.channels.front()) + ";" + str(s.rfPower) + ";" + str(s.pathAdd) +
               ";" + b.sn + ";" + s.mode + ";" + b.version);
}

// One channel in the id block, several as the channel list (report 206).
void channels(Request& r, BaseStation& b)
{
    const std::vector<int>& list = b.settings.channels;
    // With a single channel, 5 for example, the answer is report 201; the channels 5 and 9 give
    // "2;5,9" in report 206.
    if (list.size() == 1) return idBlock(r, b);
    std::vector<std::string> texts;
    for (int channel : list) texts.push_back(str(channel));
    r.send(b.id, kChannelListReport,
           str(static_cast<long long>(list.size())) + ";" + joined(texts, ","));
}

void setChannels(Request& r, BaseStation& b)
{
    const std::string bytes = r.bytes(2);
    // Argument 1 is the count and argument 2 the bytes. The smaller of the count and the bytes
    // present wins, so the loop below stays inside the text: count 2 with the bytes 5, 9, 0, 0
    // stores 5 and 9.
    const size_t count = std::min<size_t>(static_cast<size_t>(r.number(1)), bytes.size());
    // Nothing to store: the former list stays and no report is sent. This must come before
    // clear(), since idBlock needs at least one channel.
    if (count == 0) return;
    b.settings.channels.clear();
    // Taken as unsigned so that channels above 127 do not turn negative.
    for (size_t i = 0; i < count; ++i)
        b.settings.channels.push_back(static_cast<unsigned char>(bytes[i]));
    channels(r, b);
}

// SetDevBaseId addresses the station by its path address, not by its id.
void setBaseId(Request& r)
{
    const int pathAdd = static_cast<int>(r.number(0));
    const int newId = static_cast<int>(r.number(1));
    for (BaseStation& base : r.bases()) {
        if (base.settings.pathAdd != pathAdd) continue;
        r.keypads().moveBase(base.id, newId);
        base.id = newId;
        idBlock(r, base);
    }
}

// Report 203: model;hardware version;software version;serial.
void modelBlock(Request& r, BaseStation& b)
{
    r.send(b.id, kModelVersionSerialReport,
           b.model + ";" + b.settings.hardwareVersion + ";" + b.version + ";" + b.sn);
}

// The keypads on line (report 13): one report listing the keypads of every
// station reached; a request that reaches no station is not answered.
void keypadsOnLine(Request& r)
{
    const int baseId = static_cast<int>(r.number(0));
    const std::vector<BaseStation*> stations = r.reached(baseId);
    if (stations.empty()) return;
    r.send(baseId, kScannedKeypadsReport, keypadRecords(r.keypads().all(), stations));
}

void baseKeypadList(Request& r, BaseStation& b)
{
    r.send(b.id, kBaseKeypadListReport, keypadRecords(r.keypads().all(), {&b}));
}

// ---------------------------------------------------------------- settings

// Report 204: pair mode,title (GBK).
void pairModeBlock(Request& r, BaseStation& b)
{
    r.send(b.id, kPairModeTitleReport, str(b.settings.pairMode) + "," + b.settings.title);
}

void setTitle(Request& r, BaseStation& b)
{
    // Argument 1 is the length and is not used; the text comes from argument 2, byte for byte,
    // because the title is not UTF-8.
    b.settings.title = r.bytes(2);
    pairModeBlock(r, b);
}

void matchCode(Request& r, BaseStation& b)
{
    r.send(b.id, kMatchCodeReport, hexText(b.settings.matchCode));
}

void setMatchCode(Request& r, BaseStation& b)
{
    // SetDevSYSCODE has no length argument, so its bytes stand at position 1 and not at 2 as in
    // the title write.
    b.settings.matchCode = r.bytes(1);
    matchCode(r, b);
}

// Report 60: mode,30 (the hand-up key).
void handUpMode(Request& r, BaseStation& b)
{
    r.send(b.id, kHandUpModeReport, str(b.settings.handUpMode) + ",30");
}

void userText(Request& r, BaseStation& b)
{
    const int id = static_cast<int>(r.number(1));
    r.send(b.id, kUserTextReport, str(id) + "," + b.settings.userTexts[id]);
}

void setUserText(Request& r, BaseStation& b)
{
    // Argument 1 is the text's id, 2 its length and 3 the text. Id 2 with "Hi" is stored and then
    // answered "2,Hi" by userText, which reads the same argument 1.
    b.settings.userTexts[static_cast<int>(r.number(1))] = r.bytes(3);
    userText(r, b);
}

void votePassword(Request& r, BaseStation& b)
{
    r.send(b.id, kVotePasswordReport, b.settings.votePassword);
}

void setVotePassword(Request& r, BaseStation& b)
{
    b.settings.votePassword = r.bytes(2);
    votePassword(r, b);
}

void checkVotePassword(Request& r, BaseStation& b)
{
    // Compares all bytes with the stored password and leaves that as it is: "1" for equal, "0" for
    // different.
    r.send(b.id, kVotePasswordCheckReport, r.bytes(2) == b.settings.votePassword ? "1" : "0");
}

void uid(Request& r, BaseStation& b) { r.send(b.id, kUidReport, "UID" + b.sn); }

void bicPid(Request& r, BaseStation& b)
{
    // Both as four upper-case hex digits: 300 and 7 give "012C,0007".
    r.send(b.id, kBicPidReport, hex16(b.settings.bic) + "," + hex16(b.settings.pid));
}

// Report 57: boot vibration;vote vibration;LED.
void baseConfig(Request& r, BaseStation& b)
{
    const BaseSettings& s = b.settings;
    r.send(b.id, kBaseConfigReport,
           str(s.bootVibration) + ";" + str(s.voteVibration) + ";" + str(s.led));
}

void setBaseConfig(Request& r, BaseStation& b)
{
    // Listed in the order of arguments 1 to 3 of SetBasicSet; the i + 1 below skips the base id at
    // 0. The values 0, -1, 1 switch off the boot vibration, keep the vote vibration and switch on
    // the LED.
    int* flags[] = {&b.settings.bootVibration, &b.settings.voteVibration, &b.settings.led};
    for (size_t i = 0; i < 3; ++i) {
        const long long flag = r.number(i + 1);
        if (flag >= 0) *flags[i] = static_cast<int>(flag);  // -1: left as it is
    }
    // The answer shows all three flags, including those that were kept.
    baseConfig(r, b);
}

void setNfcUserName(Request& r, BaseStation& b)
{
    b.settings.nfcUserName = r.bytes(2);
    // Acknowledges with the state text and does not repeat the stored name.
    r.send(b.id, kNfcInfoReport, kAccepted);
}

void setNfcMatchCode(Request& r, BaseStation& b) { r.send(b.id, kNfcInfoReport, kAccepted); }

void emptyNfc(Request& r, BaseStation& b)
{
    b.settings.nfcUserName.clear();
    r.send(b.id, kNfcEmptiedReport, kAccepted);
}

void pauseSleep(Request& r, BaseStation& b) { r.send(b.id, kPauseSleepReport, kAccepted); }

void resetDone(Request& r, BaseStation& b) { r.send(b.id, kResetReport, kAccepted); }

// Report 61: mode,state of a binding made from the back end.
void backendBound(Request& r, BaseStation& b)
{
    r.send(b.id, kBackendBindReport, r.numberText(2) + "," + kAccepted);
}

// ---------------------------------------------------------------- keypad parameters

// Report 202: the keypad parameter block (fields 0, 1, 5 and 7 unused).
void keypadParameters(Request& r, BaseStation& b)
{
    const BaseSettings& s = b.settings;
    // Level 3, heartbeat 10, login menu 1, attendance times 2 and attendance power 4 give
    // "0,0,3,10,1,0,2,0,4". The fixed zeros hold the places of the unused fields, so a receiver
    // can count on the positions. A read or write of one of these five settings is answered with
    // the whole block.
    r.send(b.id, kKeypadParametersReport,
           "0,0," + str(s.autoPowerOffLevel) + "," + str(s.keypadHeartbeat) + "," +
               str(s.loginMenu) + ",0," + str(s.attendanceTimes) + ",0," + str(s.attendancePower));
}

// A title for every keypad (serial 0); one keypad confirms its own.
void keypadTitle(Request& r, BaseStation& b)
{
    if (r.number(1) == 0) r.send(b.id, kKeypadTitleReport, kAccepted);
}

// Report 41: keypad,type,state.
void promptPreset(Request& r, BaseStation& b)
{
    r.send(b.id, kPromptPresetReport, r.numberText(1) + "," + r.numberText(3) + "," + kAccepted);
}

// ---------------------------------------------------------------- white list

void whiteList(Request& r, BaseStation& b)
{
    // Semicolons between the serials here, although the requests bring them separated by commas.
    r.send(b.id, kWhiteListReport, joined(b.settings.whiteList, ";"));
}

void setWhiteList(Request& r, BaseStation& b)
{
    // Replaces the whole list and keeps repeated serials. The text "12,34" gives the single report
    // "12,1;34,1", while adding and deleting send one report per serial.
    b.settings.whiteList = serialsOf(r.bytes(1));
    std::vector<std::string> results;
    for (const std::string& serial : b.settings.whiteList) results.push_back(serial + ",1");
    r.send(b.id, kWhiteListWrittenReport, joined(results, ";"));
}

void addWhiteList(Request& r, BaseStation& b)
{
    std::vector<std::string>& list = b.settings.whiteList;
    for (const std::string& serial : serialsOf(r.bytes(1))) {
        // A serial already listed is not stored twice but is still answered with state 1.
        if (std::find(list.begin(), list.end(), serial) == list.end()) list.push_back(serial);
        r.send(b.id, kWhiteListAddedReport, serial + ",1");
    }
}

void delWhiteList(Request& r, BaseStation& b)
{
    std::vector<std::string>& list = b.settings.whiteList;
    for (const std::string& serial : serialsOf(r.bytes(1))) {
        const auto found = std::find(list.begin(), list.end(), serial);
        // Noted before erase(), which makes the iterator invalid. The first match is removed and
        // answered with state 1; a serial not in the list gets 0.
        const bool listed = found != list.end();
        if (listed) list.erase(found);
        r.send(b.id, kWhiteListDeletedReport, serial + (listed ? ",1" : ",0"));
    }
}

void clearWhiteList(Request& r, BaseStation& b)
{
    b.settings.whiteList.clear();
    r.send(b.id, kWhiteListClearedReport, kAccepted);
}

// ---------------------------------------------------------------- firmware

void baseFirmwareUpdate(Request& r, BaseStation& b)
{
    // A fixed sequence whose order is the progress a receiver sees, from start to OK; the
    // station's version stays as it was.
    for (const char* step : {"1,Start", "2,100,50,Updating", "2,100,100,Updating", "3,OK"})
        r.send(b.id, kBaseFirmwareReport, step);
}

void keypadFirmwareUpdate(Request& r, BaseStation& b)
{
    for (const char* step : {"11,Start", "12,100,50,Updating", "12,100,100,Updating"})
        r.send(b.id, kKeypadFirmwareReport, step);
    for (const Keypad& keypad : r.keypads().all())
        if (keypad.baseId == b.id)
            r.send(b.id, kKeypadFirmwareStatusReport, keypad.keySn + "," + kKeypadVersion + ",OK");
    r.send(b.id, kKeypadFirmwareReport, "13,OK");
}

void keypadFirmwareStop(Request& r, BaseStation& b)
{
    // The same report type and leading 13 as the normal end, so a receiver tells the two apart by
    // the text after it.
    r.send(b.id, kKeypadFirmwareReport, "13,Stopped");
}

void silentUpdateExit(Request& r, BaseStation& b) { r.send(b.id, kSilentUpdateExitReport, "0"); }

// ---------------------------------------------------------------- answer modes

// Report 900: answer-mode number,state. Mode 0 (the bridge's own exit)
// stops nothing on the base station and is not acknowledged.
void stopped(Request& r, BaseStation& b)
{
    const long long mode = r.number(1);
    // Stopping mode 10 is answered "10,1".
    if (mode != 0) r.send(b.id, kAnswerModeStoppedReport, str(mode) + "," + kAccepted);
}

template <int Type>
void started(Request& r, BaseStation& b)
{
    // The report type alone says what was started, so one body serves all rows whose answer has no
    // further fields.
    r.send(b.id, Type, kAccepted);
}

// Options modes 9 and 10 start the multiple-choice questions, the others a
// choice question.
void choiceStarted(Request& r, BaseStation& b)
{
    const long long optionsMode = r.number(2);
    // Has to name the same options modes as startedMode in SdkAnswerExports.cpp, or the
    // acknowledged kind of question and the mode the station runs would differ.
    const bool multiple = optionsMode == 9 || optionsMode == 10;
    r.send(b.id, multiple ? kMulQuestionsStartedReport : kChoicesStartedReport, kAccepted);
}

// Layout code,state.
void examStarted(Request& r, BaseStation& b)
{
    // Index 4 is the layout code in both the start and the continue request; layout code 3 is
    // answered "3,1".
    r.send(b.id, kMultipleQuestionsReport, r.numberText(4) + "," + kAccepted);
}

// Mode 1 is the keypad scan: its start, then one scan answer
// (serial;model;version;battery) per keypad of the station. The other modes
// test the keypads, which answer for themselves.
void mockTest(Request& r, BaseStation& b)
{
    if (r.number(1) != 1) return;
    r.send(b.id, kKeypadScanStartedReport, kAccepted);
    for (const Keypad& keypad : r.keypads().all())
        if (keypad.baseId == b.id)
            r.send(b.id, kKeypadScanAnswerReport,
                   keypad.keySn + ";" + kKeypadModel + ";" + kKeypadVersion + ";" + kKeypadVoltage);
}

// The reads of single settings.
constexpr BaseAnswer capacity = settingsReport<kCapacityReport, &S::keypadNumber, &S::keypadLock>;
// These names have to be constexpr: setSetting and setSettings take them as template arguments in
// the table below.
constexpr BaseAnswer quickMatchPower = settingReport<kQuickMatchPowerReport, &S::quickMatchPower>;
constexpr BaseAnswer loginPassword = settingReport<kLoginPasswordReport, &S::loginPassword>;
constexpr BaseAnswer nameHidden = settingReport<kNameHiddenReport, &S::nameHidden>;
constexpr BaseAnswer language = settingReport<kLanguageReport, &S::language>;
constexpr BaseAnswer crc = settingReport<kCrcReport, &S::crc>;
constexpr BaseAnswer feedbackMode =
    settingsReport<kFeedbackModeReport, &S::feedbackMode, &S::feedbackValue>;
constexpr BaseAnswer basicConfigMode =
    settingsReport<kBasicConfigModeReport, &S::beacon, &S::listenIn>;

const AnswerRow kAnswers[] = {
    {"AddWhiteList", addWhiteList, nullptr},
    {"CheckDevVotePW", checkVotePassword, nullptr},
    {"CleWhiteList", clearWhiteList, nullptr},
    {"Continue_Multiple_Questions_Event", examStarted, nullptr},
    {"Copy_Multiple_Questions_Event", started<kMultipleQuestionsCopiedReport>, nullptr},
    {"DelWhiteList", delWhiteList, nullptr},
    {"DevBaseFirmwareUpdate", baseFirmwareUpdate, nullptr},
    {"ExitEvent", stopped, nullptr},
    {"GetBasicConfigMode", basicConfigMode, nullptr},
    {"GetBasicRFBIC", bicPid, nullptr},
    {"GetBasicSet", baseConfig, nullptr},
    {"GetDevBaseId", idBlock, nullptr},
    {"GetDevBaseManualLogin", nameHidden, nullptr},
    {"GetDevBaseModel", modelBlock, nullptr},
    {"GetDevBaseSn", modelBlock, nullptr},
    {"GetDevBaseVer", modelBlock, nullptr},
    {"GetDevCHAN", channels, nullptr},
    {"GetDevCRC", crc, nullptr},
    {"GetDevKPNUMS", capacity, nullptr},
    {"GetDevLanguage", language, nullptr},
    {"GetDevNmae", pairModeBlock, nullptr},
    {"GetDevPairMode", pairModeBlock, nullptr},
    {"GetDevRFPWR", idBlock, nullptr},
    {"GetDevSYSCODE", matchCode, nullptr},
    {"GetDevUID", uid, nullptr},
    {"GetDevUserTxt", userText, nullptr},
    {"GetDevVotePW", votePassword, nullptr},
    {"GetFeedbackMode", feedbackMode, nullptr},
    {"GetKeyList", nullptr, keypadsOnLine},
    {"GetKeyList_Sn", baseKeypadList, nullptr},
    {"GetKeyboardAttendancePower", keypadParameters, nullptr},
    {"GetKeyboardAttendanceTimes", keypadParameters, nullptr},
    {"GetKeyboardAutoPowerOffLevel", keypadParameters, nullptr},
    {"GetKeyboardHeartbeat", keypadParameters, nullptr},
    {"GetKeyboardLoginMenu", keypadParameters, nullptr},
    {"GetKeyboardLoginPW", loginPassword, nullptr},
    {"GetKeypadHandUpMode", handUpMode, nullptr},
    {"GetWhiteList", whiteList, nullptr},
    {"Get_QuickMatchPower", quickMatchPower, nullptr},
    {"KeyFirmwareUpdateStart", keypadFirmwareUpdate, nullptr},
    {"KeyFirmwareUpdateStop", keypadFirmwareStop, nullptr},
    {"Key_Pause_Sleep", pauseSleep, nullptr},
    {"KeypadFirmwareExitSilentUpdate", silentUpdateExit, nullptr},
    {"MockTest_Event", mockTest, nullptr},
    {"Ok_Multiple_Questions_Event", started<kMultipleQuestionsOkReport>, nullptr},
    {"Pause_Multiple_Questions_Event", started<kMultipleQuestionsPausedReport>, nullptr},
    {"QuickMatch", started<kQuickMatchStartedReport>, nullptr},
    {"SetBasicConfigMode", setSettings<&S::beacon, &S::listenIn, basicConfigMode>, nullptr},
    {"SetBasicRFBIC", setSettings<&S::bic, &S::pid, bicPid>, nullptr},
    {"SetBasicSet", setBaseConfig, nullptr},
    {"SetDevBaseId", nullptr, setBaseId},
    {"SetDevBaseManualLogin", setSetting<&S::nameHidden, nameHidden>, nullptr},
    {"SetDevCHAN", setChannels, nullptr},
    {"SetDevCRC", setSetting<&S::crc, crc>, nullptr},
    {"SetDevKPNUMS", setSettings<&S::keypadNumber, &S::keypadLock, capacity>, nullptr},
    {"SetDevLanguage", setSetting<&S::language, language>, nullptr},
    {"SetDevNmae", setTitle, nullptr},
    {"SetDevPairMode", setSetting<&S::pairMode, pairModeBlock>, nullptr},
    {"SetDevRFPWR", setSetting<&S::rfPower, idBlock>, nullptr},
    {"SetDevSYSCODE", setMatchCode, nullptr},
    {"SetDevUserTxt", setUserText, nullptr},
    {"SetDevVotePW", setVotePassword, nullptr},
    {"SetFeedbackMode", setSettings<&S::feedbackMode, &S::feedbackValue, feedbackMode>, nullptr},
    {"SetKeyFunPromptPresetTxt", promptPreset, nullptr},
    {"SetKeyTitleTxt2", keypadTitle, nullptr},
    {"SetKeyboardAttendancePower", setSetting<&S::attendancePower, keypadParameters>, nullptr},
    {"SetKeyboardAttendanceTimes", setSetting<&S::attendanceTimes, keypadParameters>, nullptr},
    {"SetKeyboardAutoPowerOffLevel", setSetting<&S::autoPowerOffLevel, keypadParameters>, nullptr},
    {"SetKeyboardHeartbeat", setSetting<&S::keypadHeartbeat, keypadParameters>, nullptr},
    {"SetKeyboardLoginMenu", setSetting<&S::loginMenu, keypadParameters>, nullptr},
    {"SetKeyboardLoginPW", setSetting<&S::loginPassword, loginPassword>, nullptr},
    {"SetKeypadHandUpMode", setSetting<&S::handUpMode, handUpMode>, nullptr},
    {"SetNFC_Empty", emptyNfc, nullptr},
    {"SetNFCinf", setNfcUserName, nullptr},
    {"SetNFCmatchCode", setNfcMatchCode, nullptr},
    {"SetWhiteList", setWhiteList, nullptr},
    {"Set_QuickMatchPower", setSetting<&S::quickMatchPower, quickMatchPower>, nullptr},
    {"Start_Choice_Event_SN", choiceStarted, nullptr},
    {"Start_Multiple_Questions_Event", examStarted, nullptr},
    {"Start_Number_Event_SN", started<kNumberStartedReport>, nullptr},
    {"Start_Rush_Answer_Event_SN", started<kRushAnswerStartedReport>, nullptr},
    {"Start_Sign_in_Event_SN", started<kBindStartedReport>, nullptr},
    {"Start_TextAnswer_Event_SN", started<kTextAnswerStartedReport>, nullptr},
    {"Start_TrueFalse_Event_SN", started<kTrueFalseStartedReport>, nullptr},
    {"TestMode_Event", started<kTestModeStartedReport>, nullptr},
    {"backendBind", backendBound, nullptr},
    {"resetBase", resetDone, nullptr},
};

const AnswerRow* answerRowOf(const std::string& fn)
{
    // Compares std::string with the row's text, so the characters count and not the pointers.
    for (const AnswerRow& row : kAnswers)
        if (fn == row.fn) return &row;
    return nullptr;
}

}  // namespace

std::vector<ParamReport> answersTo(const std::string& fn, const json& args, int times,
                                   std::vector<BaseStation>& bases, OnLineKeypads& keypads)
{
    std::vector<ParamReport> keypadReports = keypadAnswersTo(fn, args, times, bases, keypads);
    const AnswerRow* row = answerRowOf(fn);
    if (row == nullptr) return keypadReports;
    Request request(args, bases, keypads);
    for (int i = 0; i < times; ++i) {
        if (row->whole) row->whole(request);
        if (row->perBase)
            for (BaseStation* base : request.reached(static_cast<int>(request.number(0))))
                row->perBase(request, *base);
    }
    request.reports.insert(request.reports.end(), keypadReports.begin(), keypadReports.end());
    return std::move(request.reports);
}

}  // namespace vxsim
