#include "SimKeypads.h"

#include <algorithm>
#include <cstdlib>
#include <iconv.h>
#include <optional>
#include <stdexcept>

#include "SimStation.h"
#include "VX_SDK_KeypadReportTypes.h"

namespace vxsim {

namespace {

const char* const kWritten = "2";  // result field of a keypad write carried out
const char* const kKeyNS = "0";

std::string str(long long value) { return std::to_string(value); }

std::vector<BaseStation*> reached(std::vector<BaseStation>& bases, int baseId)
{
    std::vector<BaseStation*> stations;
    for (BaseStation& base : bases)
        if (baseId == 0 || base.id == baseId) stations.push_back(&base);
    return stations;
}

// A keypad's report through the key callback (or the keypad-id callback, as
// its station is set) or through the vote callback.
ParamReport keyReport(const BaseStation& base, const Keypad& keypad, int selector, int eventMode,
                      float time, std::string data)
{
    ParamReport report{base.id, selector, std::move(data)};
    report.via = base.settings.keypadIds ? Via::KeySnId : Via::Key;
    report.keySn = std::strtoull(keypad.keySn.c_str(), nullptr, 10);
    report.keyId = static_cast<unsigned short>(keypad.keyId);
    report.time = time;
    report.eventMode = eventMode;
    return report;
}

ParamReport voteReport(const BaseStation& base, int kind, std::string data)
{
    ParamReport report{base.id, kind, std::move(data)};
    report.via = Via::Vote;
    return report;
}

// ---------------------------------------------------------------- keypad writes

// What a keypad sends back for a write: a key report (selector, fields
// result,0,sub-kind) or a vote report (kind, text).
struct Confirmation {
    bool vote;
    int type;
    std::string data;
};
using Confirm = std::optional<Confirmation> (*)(const json& args, const std::string& keySn);

std::optional<Confirmation> written(int selector, long long subKind)
{
    return Confirmation{false, selector, std::string(kWritten) + ",0," + str(subKind)};
}

// SetKeyNameTxt: mode 1 unbinds the keypad, mode 2 writes its user name.
std::optional<Confirmation> nameWritten(const json& args, const std::string& keySn)
{
    const long long mode = args.at(2).get<long long>();
    if (mode == 1)
        return Confirmation{true, kVoteBindRemoved, std::string(kWritten) + ",0,0,0," + keySn};
    if (mode == 2) return written(kKeyWriteResult300, 2);
    return std::nullopt;
}

std::optional<Confirmation> messageWritten(const json&, const std::string&)
{
    return written(kKeyWriteResult303, 60);
}

std::optional<Confirmation> titleWritten(const json&, const std::string&)
{
    return written(kKeyWriteResult304, 16);
}

// SetKeyScreTxt2: score kinds 1 to 4 are sub-kinds 3 to 6 (no kind: 3).
std::optional<Confirmation> scoreWritten(const json& args, const std::string&)
{
    const long long kind = args.at(2).get<long long>();
    if (kind < 0 || kind > 4) return std::nullopt;
    return written(kKeyWriteResult303, 2 + std::max(kind, 1LL));
}

// Subject names 0 to 9 are sub-kinds 62, 71 to 79.
std::optional<Confirmation> subjectWritten(const json& args, const std::string&)
{
    const long long id = args.at(2).get<long long>();
    if (id < 0 || id > 9) return std::nullopt;
    return written(kKeyWriteResult303, id == 0 ? 62 : 70 + id);
}

// Question-type names 0 to 6 are sub-kinds 81 to 87.
std::optional<Confirmation> questionTypeWritten(const json& args, const std::string&)
{
    const long long id = args.at(2).get<long long>();
    if (id < 0 || id > 6) return std::nullopt;
    return written(kKeyWriteResult303, 81 + id);
}

// kVoteAuthorized: result,keypad,result,0,code; authorisations 1 to 3 are codes 44 to 46.
std::optional<Confirmation> authorized(const json& args, const std::string& keySn)
{
    const long long authorize = args.at(2).get<long long>();
    const long long code = authorize >= 1 && authorize <= 3 ? 43 + authorize : 45;
    return Confirmation{true, kVoteAuthorized,
                        std::string(kWritten) + "," + keySn + "," + kWritten + ",0," + str(code)};
}

// kVoteShutDown: 0,keypad,result.
std::optional<Confirmation> shutDown(const json&, const std::string& keySn)
{
    return Confirmation{true, kVoteShutDown, "0," + keySn + "," + kWritten};
}

struct WriteRow {
    const char* fn;
    Confirm confirm;
};

const WriteRow kKeypadWrites[] = {
    {"KeyPadAuthorize", authorized},
    {"SetKeyMessage", messageWritten},
    {"SetKeyNameTxt", nameWritten},
    {"SetKeyRemoteShutdown", shutDown},
    {"SetKeyScreTxt2", scoreWritten},
    {"SetKeyTitleTxt2", titleWritten},
    {"SetQuestionTypeName", questionTypeWritten},
    {"SetsubjectName", subjectWritten},
};

// A write addressed to one keypad (argument 1, 0 being every keypad, which
// the station itself answers where it does) is confirmed by that keypad on
// each station it reaches where the keypad is on line.
void confirmWrite(const WriteRow& row, const json& args, std::vector<BaseStation>& bases,
                  const OnLineKeypads& keypads, std::vector<ParamReport>& reports)
{
    const unsigned long long keySn = args.at(1).get<unsigned long long>();
    if (keySn == 0) return;
    const std::vector<const Keypad*> addressed = keypads.withSerial(keySn);
    for (BaseStation* base : reached(bases, static_cast<int>(args.at(0).get<long long>()))) {
        for (const Keypad* keypad : addressed) {
            if (keypad->baseId != base->id) continue;
            const std::optional<Confirmation> c = row.confirm(args, keypad->keySn);
            if (!c) continue;
            reports.push_back(c->vote ? voteReport(*base, c->type, c->data)
                                      : keyReport(*base, *keypad, c->type, 0, 0.0f, c->data));
        }
    }
}

// ExitEvent(base, mode): the stopped mode (0: any) no longer runs there.
void endAnswerMode(const json& args, std::vector<BaseStation>& bases)
{
    const long long mode = args.at(1).get<long long>();
    for (BaseStation* base : reached(bases, static_cast<int>(args.at(0).get<long long>())))
        if (mode == 0 || base->settings.answerMode == mode) base->settings.answerMode = 0;
}

// ---------------------------------------------------------------- answers

// How the keypads' answers in one mode look.
enum class Form {
    Answer,    // 0,value,0,battery,keyNS
    Test,      // model,value,version,battery
    Question,  // seq,value,value,battery,keyNS (field 2 is the commit of seq 255)
    Whole,     // the value itself
    WholeGbk,  // the value itself in GBK (a voice file's path)
};

struct AnswerForm {
    int mode;
    int selector;
    int eventMode;  // -1: the sub-kind the start gave
    Form form;
};

const AnswerForm kAnswerForms[] = {
    {1, kKeyBindAnswer, 0, Form::Answer},                // bind
    {4, kKeyNumberAnswer, 0, Form::Answer},              // number
    {5, kKeyTrueFalseAnswer, 0, Form::Answer},           // true/false
    {9, kKeyTestAnswer, -1, Form::Test},                 // keypad test
    {10, kKeyChoicesAnswer, -1, Form::Answer},           // choices (sub-kind: the options mode)
    {12, kKeyTextAnswer, 0, Form::Whole},                // text answer
    {13, kKeyRushAnswer, 0, Form::Answer},               // rush answer
    {14, kKeyQuestionSetAnswer, 20, Form::Question},     // keypad multiple questions
    {16, kKeyVoiceFile, 0, Form::WholeGbk},              // voice: the file path
    {41, kKeyQuestionSetAnswer, 11, Form::Question},     // test mode
    {42, kKeyTestAnswer, 1, Form::Test},                 // keypad scan
    {210, kKeyMultipleChoicesAnswer, -1, Form::Answer},  // multiple choices
    {220, kKeyQuestionSetAnswer, 40, Form::Question},    // keypad custom questions
};

// The UTF-8 text in GBK; throws std::invalid_argument when it has no GBK form.
std::string gbkOf(const std::string& text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::invalid_argument("no GBK converter");
    std::string input = text;
    std::string output(text.size() * 2, '\0');
    char* in = &input[0];
    size_t inLeft = input.size();
    char* out = &output[0];
    size_t outLeft = output.size();
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1))
        throw std::invalid_argument("value has no GBK form: " + text);
    output.resize(output.size() - outLeft);
    return output;
}

std::string answerData(Form form, const KeypadAnswer& answer)
{
    switch (form) {
    case Form::Answer:
        return "0," + answer.value + ",0," + kKeypadVoltage + "," + kKeyNS;
    case Form::Test:
        return std::string(kKeypadModel) + "," + answer.value + "," + kKeypadVersion + "," +
               kKeypadVoltage;
    case Form::Question:
        return answer.seq + "," + answer.value + "," + answer.value + "," + kKeypadVoltage + "," +
               kKeyNS;
    case Form::WholeGbk:
        return gbkOf(answer.value);
    case Form::Whole:
        break;
    }
    return answer.value;
}

}  // namespace

std::vector<ParamReport> keypadAnswersTo(const std::string& fn, const json& args, int times,
                                         std::vector<BaseStation>& bases, OnLineKeypads& keypads)
{
    std::vector<ParamReport> reports;
    if (fn == "ExitEvent") endAnswerMode(args, bases);
    for (const WriteRow& row : kKeypadWrites)
        if (fn == row.fn)
            for (int i = 0; i < times; ++i) confirmWrite(row, args, bases, keypads, reports);
    return reports;
}

std::vector<ParamReport> keypadStarts(int baseId, unsigned long long keySn, int mode, int eventMode,
                                      std::vector<BaseStation>& bases, const OnLineKeypads& keypads)
{
    // A text answer's start (mode 12) has a report kind of its own.
    const int kind = mode == 12 ? kVoteStarted301 : kVoteStarted302;
    const std::vector<const Keypad*> addressed =
        keySn == 0 ? std::vector<const Keypad*>() : keypads.withSerial(keySn);
    std::vector<ParamReport> reports;
    for (BaseStation* base : reached(bases, baseId)) {
        base->settings.answerMode = mode;
        base->settings.answerEventMode = eventMode;
        for (const Keypad* keypad : addressed)
            if (keypad->baseId == base->id)
                reports.push_back(
                    voteReport(*base, kind, str(mode) + "," + keypad->keySn + "," + kWritten));
    }
    return reports;
}

ParamReport keypadAnswerReport(const std::string& keySn, const KeypadAnswer& answer,
                               const std::vector<BaseStation>& bases, const OnLineKeypads& keypads)
{
    const unsigned long long serial = std::strtoull(keySn.c_str(), nullptr, 10);
    const std::vector<const Keypad*> found = keypads.withSerial(serial);
    if (serial == 0 || found.empty())
        throw std::invalid_argument("no keypad " + keySn + " on line");
    const Keypad* const keypad = found.front();
    const auto base = std::find_if(bases.begin(), bases.end(),
                                   [&](const BaseStation& b) { return b.id == keypad->baseId; });
    if (base == bases.end())
        throw std::invalid_argument("keypad " + keySn + " is on no connected base station");
    const int mode = base->settings.answerMode;
    for (const AnswerForm& form : kAnswerForms) {
        if (form.mode != mode) continue;
        const int eventMode = form.eventMode < 0 ? base->settings.answerEventMode : form.eventMode;
        return keyReport(*base, *keypad, form.selector, eventMode, answer.time,
                         answerData(form.form, answer));
    }
    if (mode == 0)
        throw std::invalid_argument("no answer mode runs on base station " + str(base->id));
    throw std::invalid_argument("answer mode " + str(mode) + " takes no keypad answers");
}

}  // namespace vxsim
