// The bridge's application object: settings, transport managers, the request
// queue, the command handlers (members) and the static SDK callbacks.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include "core/CommandIntake.h"
#include "core/RequestQueue.h"

class WebSocketClientManager;
class WebSocketServerManager;

class QTVornel : public QObject {
    Q_OBJECT

public:
    QTVornel(QString role, QString ip, QString port, QString heartBeatOnOff, QString heartBeat,
             QString heartBeatMode, QString WSExit, QString language, QString jsonBase,
             QString logUpload, QString logPath);
    ~QTVornel() override;

    // Listens or connects, then starts the worker threads; false (after
    // printing why) when the server cannot listen.
    bool start();
    // Sets ThreadExit, wakes and joins the worker threads.
    void stopWorkers();

    void ExitCmdApp();
    int GetServer_Clients();
    void LogTxt(const char* text);
    unsigned long long GetKeySn_Str(const char* text);
    bool GetLogUploadState(std::string, std::string, std::string, std::string, std::string, int&,
                           unsigned long&);
    bool compressFolder(const QString&, const QString&);
    bool SetLogUploadFile(std::string, std::string);

    // Waits up to timeoutMs for a frame's text and takes the oldest; false
    // when none came.
    bool takeRx(RxText& entry, int timeoutMs);

    // ---- SDK callbacks (no object; they reach the shared records)
    static void HDParamCallBackFunc(int baseId, int type, const char* data);
    static void KeyEventCallBackFunc(int baseId, unsigned long long keySn, float time,
                                     int eventType, int eventMode, const char* data);
    static void KeySnIdEventCallBackFunc(int baseId, unsigned long long keySn, unsigned short keyId,
                                         float time, int eventType, int eventMode,
                                         const char* data);
    static void VoteEventCallBackFunc(int baseId, int eventType, const char* data);
    static void VoiceStreamEventCallBackFunc(int, unsigned long, int, unsigned short,
                                             unsigned short, const char*, int, int, int, int, int);

    // ---- configuration commands: base-station identity and radio
    void readBaseStationID(const nlohmann::json& command);
    void writeBaseStationID(const nlohmann::json& command);
    void readBaseStationChannel(const nlohmann::json& command);
    void writeBaseStationChannel(const nlohmann::json& command);
    void readBaseStationRFPower(const nlohmann::json& command);
    void writeBaseStationRFPower(const nlohmann::json& command);
    void readBaseStationModel(const nlohmann::json& command);
    void readBaseStationHVersion(const nlohmann::json& command);
    void readBaseStationSVersion(const nlohmann::json& command);
    void readBaseStationSN(const nlohmann::json& command);
    void readBaseStationCapacity(const nlohmann::json& command);
    void writeBaseStationCapacity(const nlohmann::json& command);
    void readConnectBase(const nlohmann::json& command);
    void getKeypadOnLine(const nlohmann::json& command);

    // ---- configuration commands: base-station settings
    void readBaseStationPairMode(const nlohmann::json& command);
    void writeBaseStationPairMode(const nlohmann::json& command);
    void readPairMode(const nlohmann::json& command);
    void writePairMode(const nlohmann::json& command);
    void readBaseStationTitle(const nlohmann::json& command);
    void writeBaseStationTitle(const nlohmann::json& command);
    void writeBaseStationMatchCode(const nlohmann::json& command);
    void writeKeypadFeedbackMode(const nlohmann::json& command);
    void writeKeypadHandUpMode(const nlohmann::json& command);
    void readBasicConfigMode(const nlohmann::json& command);
    void writeBasicConfigMode(const nlohmann::json& command);
    void readBasicBIC(const nlohmann::json& command);
    void writeBasicBIC(const nlohmann::json& command);
    void writeBaseStationNameHidden(const nlohmann::json& command);
    void writeNFCInfo(const nlohmann::json& command);
    void writeKeyboardPauseSleep(const nlohmann::json& command);
    void readBaseStationBaseConfig(const nlohmann::json& command);
    void writeBaseStationBaseConfig(const nlohmann::json& command);

    // ---- configuration commands without device effect
    void readBaseStationAES(const nlohmann::json& command);
    void writeBaseStationAES(const nlohmann::json& command);
    void copyBaseStationAES(const nlohmann::json& command);
    void readBaseStationClock(const nlohmann::json& command);
    void writeBaseStationClock(const nlohmann::json& command);
    void readBaseStationTcpIp(const nlohmann::json& command);
    void writeBaseStationTcpIp(const nlohmann::json& command);
    void writeKeyFSN(const nlohmann::json& command);

    // ---- configuration commands: keypad parameters
    void readKeypadAutoPowerOffLevel(const nlohmann::json& command);
    void writeKeypadAutoPowerOffLevel(const nlohmann::json& command);
    void readKeyboardHeartBeat(const nlohmann::json& command);
    void writeKeyboardHeartBeat(const nlohmann::json& command);
    void readKeyboardLoginMenu(const nlohmann::json& command);
    void writeKeyboardLoginMenu(const nlohmann::json& command);
    void readKeyboardAttendanceTimes(const nlohmann::json& command);
    void writeKeyboardAttendanceTimes(const nlohmann::json& command);
    void readKeyboardAttendancePower(const nlohmann::json& command);
    void writeKeyboardAttendancePower(const nlohmann::json& command);

    // ---- configuration commands: keypad texts
    void writeOneKeypadUserName(const nlohmann::json& command);
    void writeKeypadUserName(const nlohmann::json& command);
    void writeKeypadDevice(const nlohmann::json& command);
    void writeKeyMessage(const nlohmann::json& command);
    void writeKeypadFreeTitle(const nlohmann::json& command);
    void writeKeypadCustomInfo(const nlohmann::json& command);
    void writeKeypadMatchCode(const nlohmann::json& command);
    void writeKeypadDate(const nlohmann::json& command);
    void writeKeypadFunPromptPreset(const nlohmann::json& command);

    // ---- configuration commands: white list and keypad lock
    void readWhiteList(const nlohmann::json& command);
    void writeWhiteList(const nlohmann::json& command);
    void clearWhiteList(const nlohmann::json& command);
    void lockKeypad(const nlohmann::json& command);
    void unlockKeypad(const nlohmann::json& command);
    void delWhiteList(const nlohmann::json& command);
    void addWhiteList(const nlohmann::json& command);

    // ---- answer modes: choices, rush, text, number, voice and bind
    void startChoices(const nlohmann::json& command);
    void startMulQuestions(const nlohmann::json& command);
    void startTrueFalse(const nlohmann::json& command);
    void startRushAnswer(const nlohmann::json& command);
    void startTextAnswer(const nlohmann::json& command);
    void startNumber(const nlohmann::json& command);
    void startVoice(const nlohmann::json& command);
    void startBind(const nlohmann::json& command);

    // ---- keypad binding and management
    void removeBind(const nlohmann::json& command);
    void backendBind_js(const nlohmann::json& command);
    void keyPadAuthorize_js(const nlohmann::json& command);
    void SetsubjectName_js(const nlohmann::json& command);
    void SetQuestionTypeName_js(const nlohmann::json& command);
    void remoteKeyShutdown(const nlohmann::json& command);

    // ---- base-level test modes
    void startQuickMatch(const nlohmann::json& command);
    void startKeyPadTest(const nlohmann::json& command);
    void startKeyPadScan(const nlohmann::json& command);
    void startTestMode(const nlohmann::json& command);

    // ---- multiple-question exams and their control
    void startKeyPadMultipleQuestionsTest(const nlohmann::json& command);
    void startKeyPadMultipleQuestionsCourse(const nlohmann::json& command);
    void startKeyPadMultipleQuestionsSubjective(const nlohmann::json& command);
    void continueKeyPadMultipleQuestionsTest(const nlohmann::json& command);
    void continueKeyPadMultipleQuestionsCourse(const nlohmann::json& command);
    void continueKeyPadMultipleQuestionsSubjective(const nlohmann::json& command);
    void pauseKeyPadMultipleQuestions(const nlohmann::json& command);
    void okKeyPadMultipleQuestions_json(const nlohmann::json& command);
    void copyKeyPadMultipleQuestions(const nlohmann::json& command);
    void keyPadFinalSubmit(const nlohmann::json& command);

    // ---- custom questions and free question
    void startKeyPadCustomQuestions(const nlohmann::json& command);
    void startFreeQuestion(const nlohmann::json& command);

    // ---- settings, written before the workers start and only read afterwards
    WebSocketClientManager* m_WSClient = nullptr;
    WebSocketServerManager* m_WSServer = nullptr;
    QString role;
    QString ip;
    QString port;
    QString heartBeatOnOff;
    QString heartBeat;
    QString heartBeatMode;
    QString WSExit;
    QString language;
    QString jsonBase;
    QString logUpload;
    QString logPath;
    // Browser origins the server accepts (OriginPolicy); set before start().
    QString allowedOrigins;
    QString WS_Url;
    std::atomic<int> WS_HeartBeat_Cnt{10};
    RequestQueue WebS_Rx_Q;
    int b_ClientSeen = 0;

public slots:
    void sendData_Server(const QString& message);

private slots:
    void slot_newconncted(QString ip, int port);
    void slot_disconncted(QString ip, int port);
    void slot_error(QString ip, uint port, QString errorString);
    void slot_textMessageReceived(QString ip, uint port, QString message);
    void slot_binaryDataReceived(QString ip, uint port, QByteArray data);
    void slot_close();
    void slotClient_textMessageReceived(QString message);
    void slotClient_binaryDataReceived(QByteArray data);
    void slotClient_connected();
    void slotClient_disconnected();

private:
    friend int Thread_Tx_Fun(QTVornel* app);

    // Whether the send thread has a peer to hand events to.
    bool peerConnected();
    // Waits up to timeoutMs for a peer (or shutdown); true when one is there.
    bool waitForPeer(int timeoutMs);
    void wakePeerWaiters();
    bool openServer();
    // Greets a new peer through send; returns the last base-station event
    // text (the list text itself when none was sent).
    QString sendConnectedBases(const std::string& baseList,
                               const std::function<void(const QString&)>& send);
    // Queues a frame's text for the dispatcher, which reads it; peers that
    // fill the queue are dropped.
    void takeCommand(const QString& peer, const QString& message);

    struct Workers;
    Workers* m_workers = nullptr;
};
