/*
 * Checks how a command name leads to its handler and how the three setting texts become numbers
 * and flags. The first four bytes of a name choose between the read/write group and the other
 * group, and findHandler then needs an exact match, giving null for an unknown name. The list of
 * inline names is also held against kAnswerModes, so the two have to be changed together. No
 * command is run here; lookups and settings are tested by their return values alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/AnswerModes.h"
#include "core/DispatchTable.h"

namespace {

// The commands the dispatcher carries out itself (the stop commands come
// from the answer-mode table).
const char* const kInlineNames[] = {
    "readBaseStationQuickMatchPower",
    "writeBaseStationQuickMatchPower",
    "readBaseStationMatchCode",
    "readKeypadFeedbackMode",
    "readKeypadHandUpMode",
    "readKeyboardLoginPW",
    "writeKeyboardLoginPW",
    "readBaseStationNameHidden",
    "readBaseStationLanguage",
    "writeBaseStationLanguage",
    "readBaseStationCRC",
    "writeBaseStationCRC",
    "readBaseStationUserTxt",
    "writeBaseStationUserTxt",
    "readBaseStationVotePassWord",
    "writeBaseStationVotePassWord",
    "readBaseStationUID",
    "readNFCInfo",
    "writeNFCEmpty",
    "readBaseStationKeypadList",
    "heartBeat",
    "exit",
    "resetBase",
    "getSdkVer",
    "checkVotePassWord",
    "startBindKeypad",
    "startBaseStationFirmwareUpdate",
    "startKeypadFirmwareUpdate",
    "stopKeypadFirmwareUpdate",
    "exitKeypadFirmwareSilentUpdate",
    "stopChoices",
    "stopMulQuestions",
    "stopTrueFalse",
    "stopRushAnswer",
    "stopTextAnswer",
    "stopNumber",
    "stopVoice",
    "stopBind",
    "stopQuickMatch",
    "stopKeyPadTest",
    "stopKeyPadScan",
    "stopTestMode",
    "stopKeyPadMultipleQuestions",
    "stopKeyPadCustomQuestions",
    "stopFreeQuestion",
};

}  // namespace

// Guards the list as well as the lookup. A set drops duplicates, so a name entered twice would
// bring the size below 45, and a new inline command needs both its entry and a new count.
TEST(DispatchTable, EveryInlineCommandIsFound)
{
    const std::set<std::string> names(std::begin(kInlineNames), std::end(kInlineNames));
    EXPECT_EQ(names.size(), 45u);
    for (const std::string& name : names) EXPECT_NE(findHandler(name), nullptr) << name;
    // An answer mode added with a stop command that is not listed above fails here, since count()
    // gives 0.
    for (const AnswerMode& mode : kAnswerModes) EXPECT_EQ(names.count(mode.stopCommand), 1u);
}

// These names start with neither "read" nor "writ", so they must be found through the other group;
// placed in the read/write group they would be out of reach.
TEST(DispatchTable, ConfigurationNamesOutsideTheReadWritePrefixAreInTheOtherGroup)
{
    for (const char* name : {"copyBaseStationAES", "getKeypadOnLine", "clearWhiteList"}) {
        EXPECT_FALSE(inReadWriteGroup(name)) << name;
        EXPECT_NE(findHandler(name), nullptr) << name;
    }
}

// Case, a trailing space and a trailing newline all make a name unknown. "readNothingAtAll" passes
// the prefix test and must still come back as null from its group.
TEST(DispatchTable, NamesAreExactAndSearchedInTheirPrefixGroup)
{
    const char* const unknown[] = {"read",        "writ",       "rea",        "",
                                   "HeartBeat",   "heartbeat",  "heartBeat ", "readNothingAtAll",
                                   "stopchoices", "getSdkVer\n"};
    for (const char* name : unknown) EXPECT_EQ(findHandler(name), nullptr) << name;
}

// Names shorter than four bytes, such as "rea" and the empty text, belong to the other group. The
// comparison minds case and leading blanks.
TEST(DispatchTable, PrefixGroupIsTheFirstFourBytes)
{
    const std::pair<const char*, bool> cases[] = {
        {"read", true},   {"writ", true},
        {"readX", true},  {"writeBaseStationCRC", true},
        {"rea", false},   {"wri", false},
        {"Read", false},  {"copyBaseStationAES", false},
        {"", false},      {"checkVotePassWord", false},
        {" read", false},
    };
    for (const auto& c : cases) EXPECT_EQ(inReadWriteGroup(c.first), c.second) << c.first;
}

// Leading blanks and trailing characters are accepted, so " 30s" gives 30. The period has a floor
// of 10, which also covers texts without a number: "5", "abc" and "-40" all give 10. Heartbeats
// are suppressed for the value 1 alone, so "1x" turns it on while "2" and "-1" do not.
TEST(DispatchSettings, AreReadFromTheLeadingInteger)
{
    struct Case {
        const char* heartBeat;
        const char* jsonBase;
        const char* heartBeatMode;
        int period;
        bool jsonBaseOn;
        bool suppress;
    };
    const Case cases[] = {
        {"25", "1", "1", 25, true, true},        {"5", "0", "0", 10, false, false},
        {"abc", "", "", 10, false, false},       {"10", "01", "1x", 10, true, true},
        {"11", " 1", "2", 11, true, false},      {" 30s", "1.5", "-1", 30, true, false},
        {"-40", "true", "on", 10, false, false},
    };
    for (const Case& c : cases) {
        const DispatchSettings s = dispatchSettingsFrom(c.heartBeat, c.jsonBase, c.heartBeatMode);
        EXPECT_EQ(s.watchdogPeriod, c.period) << c.heartBeat;
        EXPECT_EQ(s.jsonBase, c.jsonBaseOn) << c.jsonBase;
        EXPECT_EQ(s.suppressHeartBeat, c.suppress) << c.heartBeatMode;
    }
}
