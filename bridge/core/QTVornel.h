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

    // Waits up to timeoutMs for a command text and takes the oldest; false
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
    void readBaseStationID(nlohmann::json command);
    void writeBaseStationID(nlohmann::json command);
    void readBaseStationChannel(nlohmann::json command);
    void writeBaseStationChannel(nlohmann::json command);
    void readBaseStationRFPower(nlohmann::json command);
    void writeBaseStationRFPower(nlohmann::json command);
    void readBaseStationModel(nlohmann::json command);
    void readBaseStationHVersion(nlohmann::json command);
    void readBaseStationSVersion(nlohmann::json command);
    void readBaseStationSN(nlohmann::json command);
    void readBaseStationCapacity(nlohmann::json command);
    void writeBaseStationCapacity(nlohmann::json command);
    void readConnectBase(nlohmann::json command);
    void getKeypadOnLine(nlohmann::json command);

    // ---- configuration commands: base-station settings
    void readBaseStationPairMode(nlohmann::json command);
    void writeBaseStationPairMode(nlohmann::json command);
    void readPairMode(nlohmann::json command);
    void writePairMode(nlohmann::json command);
    void readBaseStationTitle(nlohmann::json command);
    void writeBaseStationTitle(nlohmann::json command);
    void writeBaseStationMatchCode(nlohmann::json command);
    void writeKeypadFeedbackMode(nlohmann::json command);
    void writeKeypadHandUpMode(nlohmann::json command);
    void readBasicConfigMode(nlohmann::json command);
    void writeBasicConfigMode(nlohmann::json command);
    void readBasicBIC(nlohmann::json command);
    void writeBasicBIC(nlohmann::json command);
    void writeBaseStationNameHidden(nlohmann::json command);
    void writeNFCInfo(nlohmann::json command);
    void writeKeyboardPauseSleep(nlohmann::json command);
    void readBaseStationBaseConfig(nlohmann::json command);
    void writeBaseStationBaseConfig(nlohmann::json command);

    // ---- configuration commands without device effect
    void readBaseStationAES(nlohmann::json command);
    void writeBaseStationAES(nlohmann::json command);
    void copyBaseStationAES(nlohmann::json command);
    void readBaseStationClock(nlohmann::json command);
    void writeBaseStationClock(nlohmann::json command);
    void readBaseStationTcpIp(nlohmann::json command);
    void writeBaseStationTcpIp(nlohmann::json command);
    void writeKeyFSN(nlohmann::json command);

    // ---- configuration commands: keypad parameters
    void readKeypadAutoPowerOffLevel(nlohmann::json command);
    void writeKeypadAutoPowerOffLevel(nlohmann::json command);
    void readKeyboardHeartBeat(nlohmann::json command);
    void writeKeyboardHeartBeat(nlohmann::json command);
    void readKeyboardLoginMenu(nlohmann::json command);
    void writeKeyboardLoginMenu(nlohmann::json command);
    void readKeyboardAttendanceTimes(nlohmann::json command);
    void writeKeyboardAttendanceTimes(nlohmann::json command);
    void readKeyboardAttendancePower(nlohmann::json command);
    void writeKeyboardAttendancePower(nlohmann::json command);

    // ---- configuration commands: keypad texts
    void writeOneKeypadUserName(nlohmann::json command);
    void writeKeypadUserName(nlohmann::json command);
    void writeKeypadDevice(nlohmann::json command);
    void writeKeyMessage(nlohmann::json command);
    void writeKeypadFreeTitle(nlohmann::json command);
    void writeKeypadCustomInfo(nlohmann::json command);
    void writeKeypadMatchCode(nlohmann::json command);
    void writeKeypadDate(nlohmann::json command);
    void writeKeypadFunPromptPreset(nlohmann::json command);

    // ---- configuration commands: white list and keypad lock
    void readWhiteList(nlohmann::json command);
    void writeWhiteList(nlohmann::json command);
    void clearWhiteList(nlohmann::json command);
    void lockKeypad(nlohmann::json command);
    void unlockKeypad(nlohmann::json command);
    void delWhiteList(nlohmann::json command);
    void addWhiteList(nlohmann::json command);

    // ---- answer modes: choices, rush, text, number, voice and bind
    void startChoices(nlohmann::json command);
    void startMulQuestions(nlohmann::json command);
    void startTrueFalse(nlohmann::json command);
    void startRushAnswer(nlohmann::json command);
    void startTextAnswer(nlohmann::json command);
    void startNumber(nlohmann::json command);
    void startVoice(nlohmann::json command);
    void startBind(nlohmann::json command);

    // ---- keypad binding and management
    void removeBind(nlohmann::json command);
    void backendBind_js(nlohmann::json command);
    void keyPadAuthorize_js(nlohmann::json command);
    void SetsubjectName_js(nlohmann::json command);
    void SetQuestionTypeName_js(nlohmann::json command);
    void remoteKeyShutdown(nlohmann::json command);

    // ---- base-level test modes
    void startQuickMatch(nlohmann::json command);
    void startKeyPadTest(nlohmann::json command);
    void startKeyPadScan(nlohmann::json command);
    void startTestMode(nlohmann::json command);

    // ---- multiple-question exams and their control
    void startKeyPadMultipleQuestionsTest(nlohmann::json command);
    void startKeyPadMultipleQuestionsCourse(nlohmann::json command);
    void startKeyPadMultipleQuestionsSubjective(nlohmann::json command);
    void continueKeyPadMultipleQuestionsTest(nlohmann::json command);
    void continueKeyPadMultipleQuestionsCourse(nlohmann::json command);
    void continueKeyPadMultipleQuestionsSubjective(nlohmann::json command);
    void pauseKeyPadMultipleQuestions(nlohmann::json command);
    void okKeyPadMultipleQuestions_json(nlohmann::json command);
    void copyKeyPadMultipleQuestions(nlohmann::json command);
    void keyPadFinalSubmit(nlohmann::json command);

    // ---- custom questions and free question
    void startKeyPadCustomQuestions(nlohmann::json command);
    void startFreeQuestion(nlohmann::json command);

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
