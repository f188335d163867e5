// One TVornel run for the benchmark: a temporary folder with a copy of the
// program and the simulated SDK, a config.ini in the server role on a free
// loopback port with the JSON "exit" allowed, the build's log.properties with
// the traffic log on, and the SDK's control socket named by VX_SIM_CONTROL.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <string>

class BridgeProcess {
public:
    BridgeProcess() = default;
    ~BridgeProcess();

    // Prepares the folder and starts the program; false with the reason.
    bool start(const QString& binDir, std::string& why);
    // Waits until the control socket answers; false with the reason (and the
    // program's last output lines when it ended).
    bool waitReady(int timeoutMs, std::string& why);

    quint16 port() const { return m_port; }
    std::string controlPath() const;
    int64_t pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    std::string outputTail(int lines) const;

    // Waits for the program to end after an exit request made elsewhere; then
    // asks on the console, then kills it. Returns how it ended.
    std::string stop(int graceMs);

private:
    bool copyInto(const QString& binDir, const QString& name, std::string& why);
    void writeConfig();
    std::string endText() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A loopback port that was free a moment ago.
quint16 freeLoopbackPort();
