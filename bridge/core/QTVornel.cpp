#include "core/QTVornel.h"

#include <condition_variable>
#include <cstdlib>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <QDebug>
#include <QHostAddress>

#include "core/CommandIntake.h"
#include "core/FaultHooks.h"
#include "core/OverloadDrops.h"
#include "core/PeerLimits.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"
#include "core/StartupOptions.h"
#include "core/Waits.h"
#include "core/WorkerThreads.h"
#include "sdk/VX_SDK.h"
#include "transport/ListenAddress.h"
#include "transport/OriginPolicy.h"
#include "transport/WebSocketClientManager.h"
#include "transport/WebSocketServerManager.h"
#include "util/TextHelpers.h"

// The worker threads, kept so that shut-down can join them, and what they
// wait on besides the shared records.
struct QTVornel::Workers {
    std::vector<std::thread> threads;
    // Guards no data; it exists so that peerWake can be waited on and notified without a lost
    // wake-up.
    std::mutex peerMutex;
    std::condition_variable peerWake;
};

namespace {

// The UTF-8 bytes are a temporary that lives until the call returns, so the pointer is valid only
// during it.
void logLine(const QString& text) { LogTxt_WS(text.toUtf8().constData()); }

// The listen port: a decimal number from 1 to 65535, nothing else.
std::optional<quint16> listenPort(const QString& text)
{
    // Five characters at most keep toInt() far from overflow: "99999" converts and then fails the
    // range test, "00080" passes as 80, and "000080" is refused for its length.
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    for (const QChar c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int value = text.toInt();
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<quint16>(value);
}

QString greetingText()
{
    const char* version = GetSDKVer();
    EventEnvelope greeting;
    greeting.fun = "getSdkVer";
    greeting.infos = json{{"value", version ? version : ""}};
    greeting.packetTag = "0";
    // An SDK text that is not UTF-8 still greets, with the bad bytes replaced.
    return QString::fromStdString(eventText(std::move(greeting), BadUtf8::Replace).text);
}

// One "connectBase" event of a GetConnectBase record (id, serial, mode, version).
QString connectBaseText(const std::vector<std::string>& fields)
{
    auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    EventEnvelope event;
    event.fun = "connectBase";
    event.baseId = std::strtol(fields[0].c_str(), nullptr, 10);
    event.infos = json{{"baseMode", field(2)}, {"baseVer", field(3)}, {"value", "OK"}};
    event.packetTag = "0";
    event.extras = {{"baseSn", fields[1]}};
    return QString::fromStdString(eventText(std::move(event), BadUtf8::Replace).text);
}

// The name of the client role's one peer on the request queue.
const char* const kServerPeer = "server";

}  // namespace

// ---------------------------------------------------------------- lifecycle

QTVornel::QTVornel(QString role, QString ip, QString port, QString heartBeatOnOff,
                   QString heartBeat, QString heartBeatMode, QString WSExit, QString language,
                   QString jsonBase, QString logUpload, QString logPath)
    : QObject(nullptr),
      role(std::move(role)),
      ip(std::move(ip)),
      port(std::move(port)),
      heartBeatOnOff(std::move(heartBeatOnOff)),
      heartBeat(std::move(heartBeat)),
      heartBeatMode(std::move(heartBeatMode)),
      WSExit(std::move(WSExit)),
      language(std::move(language)),
      jsonBase(std::move(jsonBase)),
      logUpload(std::move(logUpload)),
      logPath(std::move(logPath)),
      m_workers(new Workers)
{
    QTVX_SDK_Init();
    SetHDParamCallBack(&QTVornel::HDParamCallBackFunc);
    SetKeyEventCallBack(&QTVornel::KeyEventCallBackFunc);
    SetKeySnIdEventCallBack(&QTVornel::KeySnIdEventCallBackFunc);
    SetVoteEventCallBack(&QTVornel::VoteEventCallBackFunc);
    SetVoiceStreamEventCallBack(&QTVornel::VoiceStreamEventCallBackFunc);

    // Both managers exist in either role, and start() opens just one of them. They have no QObject
    // parent, so nothing deletes them but the destructor.
    m_WSClient = new WebSocketClientManager(nullptr);
    m_WSServer = new WebSocketServerManager("VXQD", QWebSocketServer::NonSecureMode, nullptr);
    // Connected before start() opens anything, so that the first peer's signals already find their
    // slots.
    connect(m_WSServer, &WebSocketServerManager::signal_conncted, this,
            &QTVornel::slot_newconncted);
    connect(m_WSServer, &WebSocketServerManager::signal_disconncted, this,
            &QTVornel::slot_disconncted);
    connect(m_WSServer, &WebSocketServerManager::signal_error, this, &QTVornel::slot_error);
    connect(m_WSServer, &WebSocketServerManager::signal_close, this, &QTVornel::slot_close);
    connect(m_WSServer, &WebSocketServerManager::signal_textMessageReceived, this,
            &QTVornel::slot_textMessageReceived);
    connect(m_WSServer, &WebSocketServerManager::signal_binaryDataReceived, this,
            &QTVornel::slot_binaryDataReceived);
    connect(m_WSClient, &WebSocketClientManager::signal_connected, this,
            &QTVornel::slotClient_connected);
    connect(m_WSClient, &WebSocketClientManager::signal_textMessageReceived, this,
            &QTVornel::slotClient_textMessageReceived);
    connect(m_WSClient, &WebSocketClientManager::signal_binaryDataReceived, this,
            &QTVornel::slotClient_binaryDataReceived);

    LogTxt_WS(AppVer.c_str());
    // "this->" is needed: the constructor's parameters hide the members of the same name and have
    // been moved from by now, so the bare names would log emptied strings.
    const std::pair<const char*, const QString*> record[] = {
        {"Sdk_role:", &this->role},           {"Sdk_ip:", &this->ip},
        {"Sdk_port:", &this->port},           {"Sdk_heartBeatOnOff:", &this->heartBeatOnOff},
        {"Sdk_heartBeat:", &this->heartBeat}, {"Sdk_WSExit:", &this->WSExit},
        {"Sdk_language:", &this->language},   {"Sdk_jsonBase:", &this->jsonBase},
        {"Sdk_logUpload:", &this->logUpload}, {"Sdk_logPath:", &this->logPath}};
    for (const auto& line : record) logLine(line.first + *line.second);
}

QTVornel::~QTVornel()
{
    // Destroying a std::thread that is still joinable ends the program, so the workers must be
    // joined before m_workers is deleted. The vector is empty when start() failed or stopWorkers()
    // has already run.
    if (!m_workers->threads.empty()) stopWorkers();
    // Deletion is left to the event loop, so a manager whose signal is still being handled is not
    // destroyed beneath it.
    if (m_WSClient) m_WSClient->deleteLater();
    if (m_WSServer) m_WSServer->deleteLater();
    delete m_workers;
}

bool QTVornel::start()
{
    WS_Url = "ws://" + ip + ":" + port;
    // Any role other than exactly "client" runs as a server. The client branch has no failure
    // path: true from start() does not mean connected, which slotClient_connected reports later.
    if (role == "client") {
        m_WSClient->slot_start();
        m_WSClient->slot_connectedTo(WS_Url);
        qDebug().noquote() << (m_WSClient->running() ? "True" : "False");
    } else if (!openServer()) {
        return false;
    }
    std::vector<std::thread>& threads = m_workers->threads;
    // Each worker holds a bare pointer to this object, so the object must outlive them. They start
    // last because they read settings such as WS_Url without a lock.
    threads.emplace_back(Thread_Tx_Fun, this);
    threads.emplace_back(Thread_Rx_Fun, this);
    threads.emplace_back(ThreadWSTimer, this);
    threads.emplace_back(Thread_HeartBeat_Tx, this);
    threads.emplace_back(Thread_KeyTimer, this);
    return true;
}

bool QTVornel::openServer()
{
    const std::optional<quint16> number = listenPort(port);
    if (!number) {
        qDebug().noquote() << "Invalid port:" << port << "(a number from 1 to 65535 is needed)";
        return false;
    }
    // Only a literal address: every interface is "0.0.0.0" or "::", never a
    // forgotten setting.
    const std::optional<ListenAddress> address = listenAddress(ip);
    if (!address) {
        qDebug().noquote() << "Invalid listen address:" << ip;
        return false;
    }
    if (!address->usualForm.isEmpty())
        qDebug().noquote() << "Warning: listen address" << ip << "is taken as"
                           << address->usualForm;
    QString invalidOrigin;
    const std::optional<OriginPolicy> origins =
        OriginPolicy::fromSetting(allowedOrigins, &invalidOrigin);
    if (!origins) {
        qDebug().noquote() << "Invalid allowedOrigins entry:" << invalidOrigin
                           << "(an origin is scheme://host or scheme://host:port)";
        return false;
    }
    m_WSServer->setOriginPolicy(*origins);
    m_WSServer->slot_start(address->address, *number);
    if (!m_WSServer->isListening()) {
        qDebug().noquote() << "Failed to listen on" << ip << "-" << port << ":"
                           << m_WSServer->errorString();
        return false;
    }
    qDebug().noquote() << "Enable listening:" << ip << "-" << port;
    if (!origins->restricted())
        qDebug().noquote() << "allowedOrigins is not set: web pages of every origin may connect";
    return true;
}

void QTVornel::stopWorkers()
{
    requestThreadExit();
    WebS_Rx_Q.wake();
    wakePeerWaiters();
    for (std::thread& thread : m_workers->threads) {
        if (!thread.joinable()) continue;
        // A thread cannot join itself (join would throw): when shut-down runs
        // on a worker, that worker is let go and ends on its own, since it is
        // already on its way out.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    m_workers->threads.clear();
}

// ---------------------------------------------------------------- small members

void QTVornel::ExitCmdApp() { quitEventLoop(); }

int QTVornel::GetServer_Clients() { return m_WSServer->GetWebSocket_N(); }

void QTVornel::LogTxt(const char* text) { LogTxt_WS(text); }

// Lenient, unlike parseKeySn: "12x" gives 12, text without leading digits gives 0, and a number
// too large gives ULLONG_MAX. The text must not be null.
unsigned long long QTVornel::GetKeySn_Str(const char* text)
{
    return std::strtoull(text, nullptr, 10);
}

bool QTVornel::GetLogUploadState(std::string, std::string, std::string, std::string, std::string,
                                 int&, unsigned long&)
{
    return true;
}

bool QTVornel::compressFolder(const QString&, const QString&) { return true; }

bool QTVornel::SetLogUploadFile(std::string, std::string) { return false; }

// ---------------------------------------------------------------- request queue

bool QTVornel::takeRx(RxText& entry, int timeoutMs) { return WebS_Rx_Q.pop(entry, timeoutMs); }

// ---------------------------------------------------------------- peer presence

bool QTVornel::peerConnected()
{
    return role == "client" ? m_WSClient->isConnected() : m_WSServer->livePeers() > 0;
}

bool QTVornel::waitForPeer(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_workers->peerMutex);
    return waits::waitFor(m_workers->peerWake, lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return ThreadExit.load() > 0 || peerConnected(); }) &&
           peerConnected();
}

void QTVornel::wakePeerWaiters()
{
    // Empty lock: no waiter between its test and its wait misses this wake-up.
    {
        std::lock_guard<std::mutex> lock(m_workers->peerMutex);
    }
    m_workers->peerWake.notify_all();
}

// ---------------------------------------------------------------- greetings

QString QTVornel::sendConnectedBases(const std::string& baseList,
                                     const std::function<void(const QString&)>& send)
{
    // Returned unchanged when no event is sent, which lets the caller log what the list held.
    QString last = QString::fromStdString(baseList);
    std::vector<std::string> records;
    Stringsplit(baseList, ';', records);
    for (const std::string& record : records) {
        std::vector<std::string> fields;
        Stringsplit(record, ',', fields);
        // A short record ends the loop instead of being skipped: from "1,S1,2,V3;x;2,S2" only the
        // event for base 1 is sent, and that event is returned.
        if (fields.size() < 2) break;
        last = connectBaseText(fields);
        send(last);
    }
    return last;
}

void QTVornel::slot_newconncted(QString ip, int port)
{
    logLine("新的客户端连接:" + ip + "-" + QString::number(port));
    try {
        m_WSServer->slot_sendData(ip, port, greetingText());
        if (b_ClientSeen == 0) {
            b_ClientSeen = 1;
        } else {
            const QString last = sendConnectedBases(GetConnectBase(), [&](const QString& text) {
                m_WSServer->slot_sendData(ip, port, text);
            });
            qDebug().noquote() << "新的客户端连接：" << ip << port << last;
        }
    } catch (const std::exception& failure) {
        qDebug().noquote() << "greeting failed:" << failure.what();
    }
    wakePeerWaiters();
}

void QTVornel::slotClient_connected()
{
    b_ClientSeen = 1;
    try {
        const std::string bases = GetConnectBase();
        m_WSClient->slot_sendTextMessage(greetingText());
        sendConnectedBases(bases,
                           [this](const QString& text) { m_WSClient->slot_sendTextMessage(text); });
    } catch (const std::exception& failure) {
        qDebug().noquote() << "greeting failed:" << failure.what();
    }
    qDebug().noquote() << "slotClient_connected";
    wakePeerWaiters();
}

// ---------------------------------------------------------------- intake

void QTVornel::takeCommand(const QString& peer, const QString& message)
{
    try {
        failAllocationHere(FaultSite::Intake);
        const std::vector<std::string> dropped =
            WebS_Rx_Q.push(peer.toStdString(), message.toUtf8().toStdString());
        for (const std::string& name : dropped) {
            if (name == kServerPeer)
                m_WSClient->dropFloodingServer();
            else
                m_WSServer->dropFloodingClient(QString::fromStdString(name));
        }
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Command);
    }
}

void QTVornel::slot_textMessageReceived(QString ip, uint port, QString message)
{
    takeCommand(WebSocketServerManager::clientKey(ip, static_cast<int>(port)), message);
}

void QTVornel::slotClient_textMessageReceived(QString message)
{
    takeCommand(kServerPeer, message);
}

void QTVornel::sendData_Server(const QString& message)
{
    // The server call names no client, unlike the greetings, which pass the address and port of
    // one.
    if (role == "client")
        m_WSClient->slot_sendTextMessage(message);
    else
        m_WSServer->slot_sendData(message);
}

// ---------------------------------------------------------------- logged events

void QTVornel::slot_disconncted(QString ip, int port)
{
    // Needs no wakePeerWaiters(): waiters look for an arrival, and peerConnected() asks the
    // manager afresh each time.
    logLine("客户端断开连接:" + ip + "-" + QString::number(port));
    qDebug().noquote() << "客户端断开连接：" << ip << port;
}

void QTVornel::slot_error(QString ip, uint port, QString errorString)
{
    qDebug().noquote() << "收到客户端错误：" << ip << ":" << port << ":  " << errorString;
}

void QTVornel::slot_close() { qDebug().noquote() << "关闭"; }

namespace {

QString shownBinary(const char* data, size_t size)
{
    return QString::fromStdString(shownBytes(data, size, peerlimits::kMaxShownBinaryBytes));
}

}  // namespace

void QTVornel::slot_binaryDataReceived(QString ip, uint port, QByteArray data)
{
    qDebug().noquote() << "收到客户端消息：" << ip << ":" << port << ":  "
                       << shownBinary(data.constData(), static_cast<size_t>(data.size()));
}

void QTVornel::slotClient_binaryDataReceived(QByteArray data)
{
    // Read as a zero-terminated text.
    const uint text = qstrnlen(data.constData(), static_cast<uint>(data.size()));
    qDebug().noquote() << "收到服务端消息：" << shownBinary(data.constData(), text);
}

void QTVornel::slotClient_disconnected() { qDebug().noquote() << "slotClient_disconnected"; }
