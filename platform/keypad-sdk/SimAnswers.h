// What the simulated base stations answer: the settings each keeps, and the
// parameter reports that an accepted request brings back, built from (and
// changing) that state, in the report formats a real base station uses.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vxsim {

using json = nlohmann::json;

struct BaseStation;
class OnLineKeypads;

// What the keypads report about themselves.
inline constexpr const char* kKeypadVersion = "V1.3";
inline constexpr const char* kKeypadVoltage = "2.9";
inline constexpr const char* kKeypadModel = "K10";

// The settings one base station keeps and reports; writes change them.
struct BaseSettings {
    int pathAdd = 0;
    std::vector<int> channels{6};
    int rfPower = 3;
    std::string mode = "1";  // "255" while in the boot loader
    std::string hardwareVersion = "H1.0";
    int pairMode = 4;
    std::string title = "VX Base";  // GBK
    int quickMatchPower = 1;
    std::string matchCode = std::string("\xA1\xB2\xC3\xD4", 4);
    int feedbackMode = 0;
    int feedbackValue = 1;
    int handUpMode = 0;
    int loginPassword = 0;
    int nameHidden = 0;
    int language = 0;
    int crc = 1;
    std::map<int, std::string> userTexts;
    std::string votePassword;
    int keypadNumber = 200;
    int keypadLock = 0;
    int beacon = 1;
    int listenIn = 0;
    int bic = 0x1234;
    int pid = 0x5678;
    int bootVibration = 1;
    int voteVibration = 1;
    int led = 1;
    int autoPowerOffLevel = 3;
    int keypadHeartbeat = 10;
    int loginMenu = 0;
    int attendanceTimes = 1;
    int attendancePower = 1;
    std::vector<std::string> whiteList;
    std::string nfcUserName;
    int answerMode = 0;       // the answer mode running, 0 when none
    int answerEventMode = 0;  // the sub-kind its answers carry
    bool keypadIds = false;   // keypads report through the keypad-id callback
};

// The callback that delivers a report.
enum class Via { Param, Key, KeySnId, Vote, Voice };

// One report, as HDParamCallBack delivers it, or (by via) a keypad's report
// through the key, keypad-id or vote callback: type is then the event
// selector or the vote report kind.
struct ParamReport {
    int baseId;
    int type;
    std::string data;
    Via via = Via::Param;
    unsigned long long keySn = 0;
    unsigned short keyId = 0;
    float time = 0.0f;
    int eventMode = 0;
};

// The reports for one accepted request `fn` with its recorded arguments (in
// the order the function declares them). `times` is the count a count
// request returned (1 for a truth value): its answer is sent that often.
// Requests that no base station answers give none.
std::vector<ParamReport> answersTo(const std::string& fn, const json& args, int times,
                                   std::vector<BaseStation>& bases, OnLineKeypads& keypads);

}  // namespace vxsim
