// The one dispatch table, built once: every command name with its
// destination, an inline command or a QTVornel member. A family that is not
// built has no rows: its names are unknown names.
#include "core/DispatchTable.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "commands/inline/InlineCommands.h"
#include "core/AnswerModes.h"
#include "core/QTVornel.h"
#include "util/Numbers.h"

namespace {

using Group = std::unordered_map<std::string, DispatchHandler>;

// The two maps are filled by hand but chosen by prefix in findHandler(), so a row has to sit in
// the map its name selects. A row in the wrong map compiles and builds without complaint, yet its
// command is answered as unknown or dropped.
struct Groups {
    Group readWrite;  // names beginning with "read" or "writ"
    Group other;
};

// A configuration or answer-mode handler: a QTVornel member that reads the
// dispatcher's document.
template <void (QTVornel::*Member)(const nlohmann::json&)>
void member(const DispatchRequest& request)
{
    (request.app->*Member)(request.command);
}

// Adds one row under the exact, case-sensitive name a peer sends in "fun". The check covers one
// map only: the same name put into both groups would pass, and the prefix rule would decide which
// row is used.
void add(Group& group, const char* name, DispatchHandler handler)
{
    // emplace keeps the existing row and reports false for a repeated name. The exception leaves
    // the table unbuilt, so the next lookup builds it again and throws again; the dispatcher turns
    // each of these into "10001", and no command reaches a handler.
    if (!group.emplace(name, std::move(handler)).second)
        throw std::logic_error(std::string("command listed twice: ") + name);
}

// Each name here has to begin with "read" or "writ". A misspelt name in this group is hard to
// notice from the peer's side, because the dispatcher drops unknown names with these prefixes
// without sending an error.
void addReadWriteGroup(Group& rw)
{
    // ---- inline: simple reads and writes
    add(rw, "readBaseStationQuickMatchPower", inlinecmd::readBaseStationQuickMatchPower);
    add(rw, "writeBaseStationQuickMatchPower", inlinecmd::writeBaseStationQuickMatchPower);
    add(rw, "readBaseStationMatchCode", inlinecmd::readBaseStationMatchCode);
    add(rw, "readKeypadFeedbackMode", inlinecmd::readKeypadFeedbackMode);
    add(rw, "readKeypadHandUpMode", inlinecmd::readKeypadHandUpMode);
    add(rw, "readKeyboardLoginPW", inlinecmd::readKeyboardLoginPW);
    add(rw, "writeKeyboardLoginPW", inlinecmd::writeKeyboardLoginPW);
    add(rw, "readBaseStationNameHidden", inlinecmd::readBaseStationNameHidden);
    add(rw, "readBaseStationLanguage", inlinecmd::readBaseStationLanguage);
    add(rw, "writeBaseStationLanguage", inlinecmd::writeBaseStationLanguage);
    add(rw, "readBaseStationCRC", inlinecmd::readBaseStationCRC);
    add(rw, "writeBaseStationCRC", inlinecmd::writeBaseStationCRC);
    add(rw, "readBaseStationUserTxt", inlinecmd::readBaseStationUserTxt);
    add(rw, "writeBaseStationUserTxt", inlinecmd::writeBaseStationUserTxt);
    add(rw, "readBaseStationVotePassWord", inlinecmd::readBaseStationVotePassWord);
    add(rw, "writeBaseStationVotePassWord", inlinecmd::writeBaseStationVotePassWord);
    add(rw, "readBaseStationUID", inlinecmd::readBaseStationUID);
    add(rw, "readNFCInfo", inlinecmd::readNFCInfo);
    add(rw, "writeNFCEmpty", inlinecmd::writeNFCEmpty);
    add(rw, "readBaseStationKeypadList", inlinecmd::readBaseStationKeypadList);

    // ---- configuration: base-station identity and radio
    add(rw, "readBaseStationID", member<&QTVornel::readBaseStationID>);
    // Rows made with member<> pass on the command alone, while the inline rows receive the whole
    // DispatchRequest. A command that needs the DispatchSettings therefore cannot get them through
    // member<>.
    add(rw, "writeBaseStationID", member<&QTVornel::writeBaseStationID>);
    add(rw, "readBaseStationChannel", member<&QTVornel::readBaseStationChannel>);
    add(rw, "writeBaseStationChannel", member<&QTVornel::writeBaseStationChannel>);
    add(rw, "readBaseStationRFPower", member<&QTVornel::readBaseStationRFPower>);
    add(rw, "writeBaseStationRFPower", member<&QTVornel::writeBaseStationRFPower>);
    add(rw, "readBaseStationModel", member<&QTVornel::readBaseStationModel>);
    add(rw, "readBaseStationHVersion", member<&QTVornel::readBaseStationHVersion>);
    add(rw, "readBaseStationSVersion", member<&QTVornel::readBaseStationSVersion>);
    add(rw, "readBaseStationSN", member<&QTVornel::readBaseStationSN>);
    add(rw, "readBaseStationCapacity", member<&QTVornel::readBaseStationCapacity>);
    add(rw, "writeBaseStationCapacity", member<&QTVornel::writeBaseStationCapacity>);
    // In jsonBase mode this name is let through without a "baseSn", so the "baseId" it arrives
    // with is the peer's own value or the 0 the dispatcher fills in.
    add(rw, "readConnectBase", member<&QTVornel::readConnectBase>);

    // ---- configuration: base-station settings
    add(rw, "readBaseStationPairMode", member<&QTVornel::readBaseStationPairMode>);
    add(rw, "writeBaseStationPairMode", member<&QTVornel::writeBaseStationPairMode>);
    add(rw, "readPairMode", member<&QTVornel::readPairMode>);
    add(rw, "writePairMode", member<&QTVornel::writePairMode>);
    add(rw, "readBaseStationTitle", member<&QTVornel::readBaseStationTitle>);
    add(rw, "writeBaseStationTitle", member<&QTVornel::writeBaseStationTitle>);
    // The read counterpart of this row, and of the feedback, hand-up, name-hidden and NFC info
    // writes below, is an inline command further up. A change to one of these settings has to be
    // followed in both places.
    add(rw, "writeBaseStationMatchCode", member<&QTVornel::writeBaseStationMatchCode>);
    add(rw, "writeKeypadFeedbackMode", member<&QTVornel::writeKeypadFeedbackMode>);
    add(rw, "writeKeypadHandUpMode", member<&QTVornel::writeKeypadHandUpMode>);
    add(rw, "readBasicConfigMode", member<&QTVornel::readBasicConfigMode>);
    add(rw, "writeBasicConfigMode", member<&QTVornel::writeBasicConfigMode>);
    // The text is what peers send and the member is what runs; here and in the next row the two
    // differ ("BicPid" against "BIC"), so renaming the member leaves the protocol unchanged.
    add(rw, "readBasicBicPid", member<&QTVornel::readBasicBIC>);
    add(rw, "writeBasicBicPid", member<&QTVornel::writeBasicBIC>);
    add(rw, "writeBaseStationNameHidden", member<&QTVornel::writeBaseStationNameHidden>);
    add(rw, "writeNFCInfo", member<&QTVornel::writeNFCInfo>);
    add(rw, "writeKeyboardPauseSleep", member<&QTVornel::writeKeyboardPauseSleep>);
    add(rw, "readBaseStationBaseConfig", member<&QTVornel::readBaseStationBaseConfig>);
    add(rw, "writeBaseStationBaseConfig", member<&QTVornel::writeBaseStationBaseConfig>);

    // ---- configuration: commands without device effect
    add(rw, "readBaseStationAES", member<&QTVornel::readBaseStationAES>);
    add(rw, "writeBaseStationAES", member<&QTVornel::writeBaseStationAES>);
    add(rw, "readBaseStationClock", member<&QTVornel::readBaseStationClock>);
    add(rw, "writeBaseStationClock", member<&QTVornel::writeBaseStationClock>);
    add(rw, "readBaseStationTcpIp", member<&QTVornel::readBaseStationTcpIp>);
    add(rw, "writeBaseStationTcpIp", member<&QTVornel::writeBaseStationTcpIp>);
    add(rw, "writeKeyFSN", member<&QTVornel::writeKeyFSN>);

    // ---- configuration: keypad parameters
    add(rw, "readKeypadAutoPowerOffLevel", member<&QTVornel::readKeypadAutoPowerOffLevel>);
    add(rw, "writeKeypadAutoPowerOffLevel", member<&QTVornel::writeKeypadAutoPowerOffLevel>);
    add(rw, "readKeyboardHeartBeat", member<&QTVornel::readKeyboardHeartBeat>);
    add(rw, "writeKeyboardHeartBeat", member<&QTVornel::writeKeyboardHeartBeat>);
    add(rw, "readKeyboardLoginMenu", member<&QTVornel::readKeyboardLoginMenu>);
    add(rw, "writeKeyboardLoginMenu", member<&QTVornel::writeKeyboardLoginMenu>);
    add(rw, "readKeyboardAttendanceTimes", member<&QTVornel::readKeyboardAttendanceTimes>);
    add(rw, "writeKeyboardAttendanceTimes", member<&QTVornel::writeKeyboardAttendanceTimes>);
    add(rw, "readKeyboardAttendancePower", member<&QTVornel::readKeyboardAttendancePower>);
    add(rw, "writeKeyboardAttendancePower", member<&QTVornel::writeKeyboardAttendancePower>);

    // ---- configuration: keypad texts
    add(rw, "writeOneKeypadUserName", member<&QTVornel::writeOneKeypadUserName>);
    add(rw, "writeKeypadUserName", member<&QTVornel::writeKeypadUserName>);
    add(rw, "writeKeypadDevice", member<&QTVornel::writeKeypadDevice>);
    add(rw, "writeKeyMessage", member<&QTVornel::writeKeyMessage>);
    add(rw, "writeKeypadFreeTitle", member<&QTVornel::writeKeypadFreeTitle>);
    add(rw, "writeKeypadCustomInfo", member<&QTVornel::writeKeypadCustomInfo>);
    add(rw, "writeKeypadMatchCode", member<&QTVornel::writeKeypadMatchCode>);
    add(rw, "writeKeypadDate", member<&QTVornel::writeKeypadDate>);
    add(rw, "writeKeypadFunPromptPreset", member<&QTVornel::writeKeypadFunPromptPreset>);

    // ---- configuration: white list and keypad lock
    add(rw, "readWhiteList", member<&QTVornel::readWhiteList>);
    // The clear, delete and add commands of the white list are in the other group, since their
    // names lack the "read" and "writ" prefixes.
    add(rw, "writeWhiteList", member<&QTVornel::writeWhiteList>);
}

// Takes every name without the "read" or "writ" prefix, whatever the command does:
// "getKeypadOnLine" belongs here although it asks for data. An unknown name looked up in this
// group is answered with "10002".
void addOtherGroup(Group& other)
{
    // ---- inline: commands answered at once, base-station commands, firmware
    add(other, "heartBeat", inlinecmd::heartBeat);
    add(other, "exit", inlinecmd::exit);
    add(other, "resetBase", inlinecmd::resetBase);
    add(other, "getSdkVer", inlinecmd::getSdkVer);
    add(other, "checkVotePassWord", inlinecmd::checkVotePassWord);
    add(other, "startBindKeypad", inlinecmd::startBindKeypad);
    add(other, "startBaseStationFirmwareUpdate", inlinecmd::startBaseStationFirmwareUpdate);
    add(other, "startKeypadFirmwareUpdate", inlinecmd::startKeypadFirmwareUpdate);
    add(other, "stopKeypadFirmwareUpdate", inlinecmd::stopKeypadFirmwareUpdate);
    add(other, "exitKeypadFirmwareSilentUpdate", inlinecmd::exitKeypadFirmwareSilentUpdate);

    // ---- inline: the fifteen stop commands, named by the answer-mode table
    for (const AnswerMode& mode : kAnswerModes) {
        // Copied out so that the handler keeps a plain int of its own and does not depend on the
        // loop variable or the table row. The stop names come from kAnswerModes, so a new row
        // there gains its stop command here, while its start command needs a row of its own below.
        const int number = mode.number;
        add(other, mode.stopCommand, [number](const DispatchRequest& request) {
            inlinecmd::stopAnswerMode(request, number);
        });
    }

    // ---- configuration: base-station identity and radio, "getKeypadOnLine"
    add(other, "getKeypadOnLine", member<&QTVornel::getKeypadOnLine>);

    // ---- configuration: commands without device effect, "copyBaseStationAES"
    add(other, "copyBaseStationAES", member<&QTVornel::copyBaseStationAES>);

    // ---- configuration: white list and keypad lock
    add(other, "clearWhiteList", member<&QTVornel::clearWhiteList>);
    add(other, "lockKeypad", member<&QTVornel::lockKeypad>);
    add(other, "unlockKeypad", member<&QTVornel::unlockKeypad>);
    add(other, "delWhiteList", member<&QTVornel::delWhiteList>);
    add(other, "addWhiteList", member<&QTVornel::addWhiteList>);

    // ---- answer modes: choices, rush, text, number, voice and bind
    add(other, "startChoices", member<&QTVornel::startChoices>);
    add(other, "startMulQuestions", member<&QTVornel::startMulQuestions>);
    add(other, "startTrueFalse", member<&QTVornel::startTrueFalse>);
    add(other, "startRushAnswer", member<&QTVornel::startRushAnswer>);
    add(other, "startTextAnswer", member<&QTVornel::startTextAnswer>);
    add(other, "startNumber", member<&QTVornel::startNumber>);
    add(other, "startVoice", member<&QTVornel::startVoice>);
    add(other, "startBind", member<&QTVornel::startBind>);

    // ---- answer modes: keypad binding and management
    add(other, "removeBind", member<&QTVornel::removeBind>);
    // In this and the next three rows the member's name differs from the command's in suffix or
    // letter case; the quoted text is the one peers depend on.
    add(other, "backendBind", member<&QTVornel::backendBind_js>);
    add(other, "keyPadAuthorize", member<&QTVornel::keyPadAuthorize_js>);
    add(other, "setSubjectName", member<&QTVornel::SetsubjectName_js>);
    add(other, "setQuestionTypeName", member<&QTVornel::SetQuestionTypeName_js>);
    add(other, "remoteKeyShutdown", member<&QTVornel::remoteKeyShutdown>);

    // ---- answer modes: base-level test modes
    add(other, "startQuickMatch", member<&QTVornel::startQuickMatch>);
    add(other, "startKeyPadTest", member<&QTVornel::startKeyPadTest>);
    add(other, "startKeyPadScan", member<&QTVornel::startKeyPadScan>);
    add(other, "startTestMode", member<&QTVornel::startTestMode>);

    // ---- answer modes: multiple-question exams and their control
    add(other, "startKeyPadMultipleQuestionsTest",
        member<&QTVornel::startKeyPadMultipleQuestionsTest>);
    add(other, "startKeyPadMultipleQuestionsCourse",
        member<&QTVornel::startKeyPadMultipleQuestionsCourse>);
    add(other, "startKeyPadMultipleQuestionsSubjective",
        member<&QTVornel::startKeyPadMultipleQuestionsSubjective>);
    add(other, "continueKeyPadMultipleQuestionsTest",
        member<&QTVornel::continueKeyPadMultipleQuestionsTest>);
    add(other, "continueKeyPadMultipleQuestionsCourse",
        member<&QTVornel::continueKeyPadMultipleQuestionsCourse>);
    add(other, "continueKeyPadMultipleQuestionsSubjective",
        member<&QTVornel::continueKeyPadMultipleQuestionsSubjective>);
    // Unlike the start and continue commands, which have a row each for Test, Course and
    // Subjective, pausing has a single row whose name does not tell the kinds apart.
    add(other, "pauseKeyPadMultipleQuestions", member<&QTVornel::pauseKeyPadMultipleQuestions>);
    add(other, "okKeyPadMultipleQuestions", member<&QTVornel::okKeyPadMultipleQuestions_json>);
    add(other, "copyKeyPadMultipleQuestions", member<&QTVornel::copyKeyPadMultipleQuestions>);
    add(other, "keyPadFinalSubmit", member<&QTVornel::keyPadFinalSubmit>);

    // ---- answer modes: custom questions and free question
    add(other, "startKeyPadCustomQuestions", member<&QTVornel::startKeyPadCustomQuestions>);
    add(other, "startFreeQuestion", member<&QTVornel::startFreeQuestion>);
}

// Gives access to both maps, building them on the first call. Nothing changes them afterwards, so
// handler pointers taken from them stay good until the program ends and lookups need no lock.
const Groups& groups()
{
    // The language runs this initialisation once even when several threads arrive together; the
    // others wait until both groups are complete, so a half-filled table is not seen.
    static const Groups table = [] {
        Groups built;
        addReadWriteGroup(built.readWrite);
        addOtherGroup(built.other);
        return built;
    }();
    return table;
}

}  // namespace

bool inReadWriteGroup(const std::string& name)
{
    // compare() looks at no more than the first four characters and accepts shorter names: "rea"
    // is simply unequal and goes to the other group. "ready" would count as a read name,
    // "ReadWhiteList" would not, as case matters.
    return name.compare(0, 4, "read") == 0 || name.compare(0, 4, "writ") == 0;
}

// The pointer refers to the table's own entry, so the caller neither frees nor keeps a copy of it.
// Null leaves the choice between an error and silence to the dispatcher.
const DispatchHandler* findHandler(const std::string& name)
{
    // There is no second try in the other map: "getSdkVer" is searched among the other names only,
    // "writeWhiteList" among the read and write names only.
    const Group& group = inReadWriteGroup(name) ? groups().readWrite : groups().other;
    const auto found = group.find(name);
    return found == group.end() ? nullptr : &found->second;
}

std::vector<std::string> commandNames()
{
    std::vector<std::string> names;
    for (const Group* group : {&groups().readWrite, &groups().other})
        for (const auto& entry : *group) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

// Turns the setting texts into values without failing on odd input: a text with no leading digits
// reads as 0, which gives the minimum period and leaves both switches off.
DispatchSettings dispatchSettingsFrom(const std::string& heartBeat, const std::string& jsonBase,
                                      const std::string& heartBeatMode)
{
    constexpr int kMinimumPeriod = 10;
    DispatchSettings settings;
    const int period = leadingInt(heartBeat);
    // Raises short periods to the minimum: "30" gives 30, while "5", "10" and a negative number
    // all give 10. Each command taken off the queue reloads the watchdog counter with this value.
    settings.watchdogPeriod = period > kMinimumPeriod ? period : kMinimumPeriod;
    // Just the number 1 switches the mode on. "1" does, while "10", "2" and "true" leave it off,
    // because the whole leading number is compared and words read as 0.
    settings.jsonBase = leadingInt(jsonBase) == 1;
    settings.suppressHeartBeat = leadingInt(heartBeatMode) == 1;
    return settings;
}
