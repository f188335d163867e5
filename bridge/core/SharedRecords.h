// Process-wide records shared by the bridge's threads and the SDK callbacks.
// Each record has its own mutex, held for one operation only; where two are
// held, hMutex_Web_KeyList_L or hMutex_Rx_RushAnswer_List comes before
// hMutex_WebS_Tx_Q. The records are never destroyed, so a thread or callback
// that is still running while the process exits never sees a dead record.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/PendingReadQueue.h"

// One text slot per command family; an event answering a command echoes it.
struct Json_PacketTag_Type {
    std::string baseStationChannel_Tag = "0";              // 0
    std::string baseStationRFPower_Tag = "0";              // 1
    std::string pairMode_Tag = "0";                        // 2
    std::string baseStationQuickMatchPower_Tag = "0";      // 3
    std::string baseStationID_Tag = "0";                   // 4
    std::string baseStationTitle_Tag = "0";                // 5
    std::string keypadAutoPowerOffLevel_Tag = "0";         // 6
    std::string keypadFeedbackMode_Tag = "0";              // 7
    std::string baseStationMatchCode_Tag = "0";            // 8
    std::string readBaseStationSN_Tag = "0";               // 9
    std::string readBaseStationHVersion_Tag = "0";         // 10
    std::string readBaseStationSVersion_Tag = "0";         // 11
    std::string readBaseStationModel_Tag = "0";            // 12
    std::string baseStationCapacity_Tag = "0";             // 13
    std::string keyboardLoginMenu_Tag = "0";               // 14
    std::string keyboardLoginPW_Tag = "0";                 // 15
    std::string baseStationNameHidden_Tag = "0";           // 16
    std::string baseStationLanguage_Tag = "0";             // 17
    std::string baseStationCRC_Tag = "0";                  // 18
    std::string keyboardHeartBeat_Tag = "0";               // 19
    std::string checkVotePassWord_Tag = "0";               // 20
    std::string baseStationUserTxt_Tag = "0";              // 21
    std::string baseStationVotePassWord_Tag = "0";         // 22
    std::string readBaseStationUID_Tag = "0";              // 23
    std::string readBaseStationKeypadList_Tag = "0";       // 24
    std::string baseStationAES_Tag = "0";                  // 25
    std::string getKeypadOnLine_Tag = "0";                 // 26
    std::string stop_Tag = "0";                            // 27
    std::string startChoices_Tag = "0";                    // 28
    std::string startTrueFalse_Tag = "0";                  // 29
    std::string startRushAnswer_Tag = "0";                 // 30
    std::string startTextAnswer_Tag = "0";                 // 31
    std::string startNumber_Tag = "0";                     // 32
    std::string startBind_Tag = "0";                       // 33
    std::string startVoice_Tag = "0";                      // 34
    std::string startQuickMatch_Tag = "0";                 // 35
    std::string startKeyPadTest_Tag = "0";                 // 36
    std::string startTestMode_Tag = "0";                   // 37
    std::string startFreeQuestion_Tag = "0";               // 38
    std::string removeBind_Tag = "0";                      // 39
    std::string writeOneKeypadUserName_Tag = "0";          // 40
    std::string writeKeypadUserName_Tag = "0";             // 41
    std::string setSubjectName_Tag = "0";                  // 42
    std::string startBaseStationFirmwareUpdate_Tag = "0";  // 43
    std::string keypadFirmwareUpdate_Tag = "0";            // 44
    std::string writeKeypadDevice_Tag = "0";               // 45
    std::string writeKeyMessage_Tag = "0";                 // 46
    std::string reserved47_Tag = "0";                      // 47
    std::string clearWhiteList_Tag = "0";                  // 48
    std::string lockKeypad_Tag = "0";                      // 49
    std::string unlockKeypad_Tag = "0";                    // 50
    std::string writeKeypadFreeTitle_Tag = "0";            // 51
    std::string writeKeypadCustomInfo_Tag = "0";           // 52
    std::string baseStationClock_Tag = "0";                // 53
    std::string keyboardAttendanceTimes_Tag = "0";         // 54
    std::string keyboardAttendancePower_Tag = "0";         // 55
    std::string writeKeyboardPauseSleep_Tag = "0";         // 56
    std::string writeKeypadMatchCode_Tag = "0";            // 57
    std::string writeKeypadDate_Tag = "0";                 // 58
    std::string writeKeyFSN_Tag = "0";                     // 59
    std::string writeKeypadFunPromptPreset_Tag = "0";      // 60
    std::string keyPadMultipleQuestions_Tag = "0";         // 61
    std::string pauseKeyPadMultipleQuestions_Tag = "0";    // 62
    std::string startKeyPadCustomQuestions_Tag = "0";      // 63
    std::string reserved64_Tag = "0";                      // 64
    std::string startMulQuestions_Tag = "0";               // 65
    std::string readNFCInfo_Tag = "0";                     // 66
    std::string writeNFCInfo_Tag = "0";                    // 67
    std::string writeNFCEmpty_Tag = "0";                   // 68
    std::string remoteKeyShutdown_Tag = "0";               // 69
    std::string whiteList_Tag = "0";                       // 70
    std::string baseStationTcpIp_Tag = "0";                // 71
    std::string baseStationBaseConfig_Tag = "0";           // 72
    std::string readConnectBase_Tag = "0";                 // 73
    std::string basicConfigMode_Tag = "0";                 // 74
    std::string backendBind_Tag = "0";                     // 75
    std::string basicBicPid_Tag = "0";                     // 76
};
using PacketTagSlot = std::string Json_PacketTag_Type::*;

struct KeyList_Type {
    std::string baseId;  // decimal id of the base station that reported the keypad
    std::string keySn;   // keypad serial as decimal text, as reported
};

struct Rx_RushAnswer_List_Type {
    float time = 0.0f;     // the keypad's answer time in seconds
    std::string jsonText;  // the complete "answerRushAnswer" event
};

bool compareByAge(const Rx_RushAnswer_List_Type& a, const Rx_RushAnswer_List_Type& b);

struct ByAge {
    bool operator()(const Rx_RushAnswer_List_Type& a, const Rx_RushAnswer_List_Type& b) const
    {
        return compareByAge(a, b);
    }
};
// The parked answers in time order. An answer goes in after those of equal
// time, so equal times keep their arrival order; parking is O(log n).
using RushAnswerList = std::multiset<Rx_RushAnswer_List_Type, ByAge>;

// The keypads on line in report order, with an index from serial text to
// the first entry of that text; the two are built together and only ever
// replaced together, so a lookup answers what a walk from the front would.
class OnLineKeyList {
public:
    OnLineKeyList() = default;
    explicit OnLineKeyList(std::list<KeyList_Type> entries);
    // The index points into the entries: moved with them, never copied.
    OnLineKeyList(const OnLineKeyList&) = delete;
    OnLineKeyList& operator=(const OnLineKeyList&) = delete;

    const std::list<KeyList_Type>& entries() const { return m_entries; }
    // The first entry whose serial text equals keySn (same bytes), if any.
    const KeyList_Type* first(const std::string& keySn) const;
    void swap(OnLineKeyList& other) noexcept;

private:
    std::list<KeyList_Type> m_entries;
    std::unordered_map<std::string_view, const KeyList_Type*> m_first;  // views of entry texts
};

// ---- send queue
// Whether the send thread writes a "[WS_Tx]" line for a text, when the
// producer knows it from the event it dumped; Unknown makes the send thread
// read the text to find out. Ready: a text the send thread handed over once
// and got back, rewritten and logged already; it goes out as it is.
enum class TxLog { Unknown, Logged, Unlogged, Ready };

struct TxText {
    std::string text;
    TxLog log = TxLog::Unknown;
};

extern std::mutex& hMutex_WebS_Tx_Q;
extern std::deque<TxText>& WebS_Tx_Q;

// Appends a text; past the held-events bound the oldest texts are dropped
// (and counted) until the queue fits again. Only a push onto an empty queue
// wakes the send thread: a non-empty queue has nobody waiting on it.
void pushTx(std::string text, TxLog log = TxLog::Unknown);
inline void pushTx(TxText text) { pushTx(std::move(text.text), text.log); }
// Waits up to timeoutMs for a text, then takes every queued text, oldest
// first, under one hold of the lock; false when none came (or on shutdown).
bool takeAllTx(std::deque<TxText>& batch, int timeoutMs);
// Puts taken texts back, for the next peer: behind those given back since
// the last take, in front of the others; the held-events bound applies as to
// a push.
void giveBackTx(std::deque<TxText>& texts);
void clearTx();
// How many texts the bound dropped since the last call.
size_t takeDroppedTx();
// Wakes every thread that waits on the send queue (new client, shutdown).
void wakeTxWaiters();

// ---- packet tags
extern std::mutex& hMutex_Json_PacketTag;
extern Json_PacketTag_Type& m_Json_PacketTag;

void storeTag(PacketTagSlot slot, const std::string& tag);
std::string tagOf(PacketTagSlot slot);

// ---- pending-read queues: BaseId_Ch_RFPwr_Q, BaseMode_Ver_SN_Q, BasePer_Q,
// BasePairMode_Nmae_Q (core/PendingReadQueue.h)

// ---- keypads on line
extern std::mutex& hMutex_Web_KeyList_L;
extern OnLineKeyList& Web_KeyList_L;

// Swaps in a freshly built list (indexed before the lock is taken) under one lock.
void replaceKeyList(std::list<KeyList_Type> fresh);
std::list<KeyList_Type> copyKeyList();
// The base of the first entry whose serial text equals keySn, if any.
std::optional<int> listedKeypadBase(const std::string& keySn);
// The base of the first entry whose serial text equals keySn, else fallbackBaseId.
int resolveKeypadBase(const std::string& keySn, int fallbackBaseId);

// ---- rush answers
extern std::mutex& hMutex_Rx_RushAnswer_List;
extern RushAnswerList& m_Rx_RushAnswer_List;
extern bool b_Rx_RushAnswer;

// The one reset ("startRushAnswer", a keypad's and the base station's start
// of the rush answer): empties the collection and collects again; a window
// already open ends without a release, and the next answer opens a new one.
void resetRushAnswers();
// While collecting, parks the answer in time order (equal times in arrival
// order); once released, queues it at once. One step under the list's mutex.
void addOrSendRushAnswer(Rx_RushAnswer_List_Type answer);
// Queues every collected answer in order and sets b_Rx_RushAnswer true;
// false (nothing done) when nothing is parked or it is already released.
bool releaseRushAnswers();

// The waits of the release thread.
struct RushTiming {
    std::chrono::milliseconds collecting;  // while nothing is parked
    std::chrono::milliseconds window;      // from the first parked answer to the release
    std::chrono::milliseconds released;    // after the release, until a reset
};
// One pass of the release thread: waits as the state asks, releasing at the
// end of a window. The first answer parked after a reset (or at start), a
// reset and shutdown wake it; the answers parked after the first do not.
void rushReleasePass(const RushTiming& timing);

// ---- firmware progress marks
extern std::atomic<uint64_t> bUp_id;
extern std::atomic<uint64_t> kUp_id;

// Raises the mark to progress when it is higher; true when it was raised.
bool raiseProgressMark(std::atomic<uint64_t>& mark, uint64_t progress);

// ---- shutdown
extern std::atomic<int> ThreadExit;

// Sets ThreadExit and wakes every waiting worker.
void requestThreadExit();
// Sleeps up to ms, returning early (true) once ThreadExit is set.
bool sleepUnlessExit(int ms);
