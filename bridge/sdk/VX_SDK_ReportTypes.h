// The report types of the parameter callback (HDParamCallBack's `type`): what
// a base station reports with each. One list for both sides: the bridge's
// device report table and the simulated base station that sends them.
#pragma once

enum ReportType : int {
    // Types that carry nothing the bridge reports.
    kSilentReport = 0,
    kSilentReportE001 = 0xE001,
    kSilentReportE113 = 0xE113,
    kSilentReportE11C = 0xE11C,

    // Settings and results of one request each.
    kMatchCodeReport = 5,
    kChannelInterferenceReport = 9,
    kCapacityReport = 10,        // keypad number,lock
    kBaseKeypadListReport = 11,  // the base station's keypad records
    kKeypadsOnLineReport = 12,   // keypad records, unasked
    kScannedKeypadsReport = 13,  // keypad records, the answer to a keypad scan
    kQuickMatchPowerReport = 16,
    kLoginPasswordReport = 18,
    kNameHiddenReport = 19,
    kLanguageReport = 21,
    kCrcReport = 22,
    kVotePasswordCheckReport = 23,  // 1 when the password matched
    kVotePasswordReport = 24,
    kUserTextReport = 25,  // id,text
    kUidReport = 26,
    kFeedbackModeReport = 27,  // mode,value
    kBaseFirmwareReport = 28,  // base-station firmware-update progress
    kBaseDisconnectedReport = 29,
    kKeypadFirmwareReport = 30,    // keypad firmware-update progress
    kWhiteListDeletedReport = 31,  // serial,result
    kWhiteListClearedReport = 32,
    kKeypadLockedReport = 33,
    kKeypadUnlockedReport = 34,
    kKeypadTitleReport = 35,
    kClockReport = 36,
    kKeypadFirmwareStatusReport = 40,  // serial,version,state
    kPromptPresetReport = 41,          // serial,type,state
    kResetReport = 42,
    kNfcInfoReport = 43,
    kNfcEmptiedReport = 45,
    kWhiteListReport = 47,       // serials separated by ";"
    kWhiteListAddedReport = 48,  // serial,result
    kPauseSleepReport = 53,
    kTcpIpReport = 54,  // sub-kind;value;...
    kAesReport = 55,
    kWhiteListWrittenReport = 56,  // serial,result;...
    kBaseConfigReport = 57,        // boot vibration;vote vibration;LED
    kBasicConfigModeReport = 59,   // beacon,listen-in
    kHandUpModeReport = 60,        // mode,key
    kBackendBindReport = 61,
    kBicPidReport = 62,
    kSilentUpdateExitReport = 63,

    // Blocks of several values, paired with the pending reads by order.
    kIdChannelPowerReport = 201,  // id;channel;RF power;path;serial;mode;version
    kKeypadParametersReport = 202,
    kModelVersionSerialReport = 203,  // model;hardware version;software version;serial
    kPairModeTitleReport = 204,       // pair mode,title
    kChannelListReport = 206,         // count;channel,channel,...

    kErrorReport = 500,  // funId,code
    kKeypadOnLineOneReport = 600,
    kRemoteControlReport = 610,

    // Answer modes.
    kAnswerModeStoppedReport = 900,  // answer-mode number,state
    kChoicesStartedReport = 910,
    kTrueFalseStartedReport = 912,
    kRushAnswerStartedReport = 914,
    kNumberStartedReport = 916,
    kBindStartedReport = 918,
    kQuickMatchStartedReport = 920,
    kMultipleQuestionsReport = 921,  // layout code,state
    kVoiceStartedReport = 922,
    kMulQuestionsStartedReport = 923,
    kTextAnswerStartedReport = 924,
    kMultipleQuestionsCopiedReport = 926,
    kMultipleQuestionsOkReport = 927,
    kMultipleQuestionsPausedReport = 928,
    kTestModeStartedReport = 931,
    kCustomQuestionsStartedReport = 935,
    kFreeQuestionStartedReport = 943,
    kKeypadScanStartedReport = 945,
    kKeypadScanAnswerReport = 946,
};
