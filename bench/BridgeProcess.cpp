/*
 * Runs TVornel in a temporary folder of its own and ends it again. start must come first: it
 * copies the files, picks the port and writes the config before the launch, and waitReady then
 * polls the control socket. The program's output goes to a file in the folder, from which
 * outputTail quotes the last lines for error messages. The folder is deleted together with the
 * object.
 */
#include "BridgeProcess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTcpServer>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "SimControlClient.h"

namespace {
const char* const kProgram = "TVornel";
const char* const kLibrary = "libVX_SDK_V4.so";
const char* const kProperties = "log.properties";
const char* const kOutput = "output.txt";
const char* const kInstanceLock = "/tmp/myapp.lock";
constexpr int kLockWaitMs = 30000;

// True while some process holds the single-instance lock of the bridge.
bool instanceLockHeld()
{
    const int fd = ::open(kInstanceLock, O_RDONLY);
    // The file is not created here; one that cannot be opened counts as not locked.
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_GETLK takes no lock. It tells whether a write lock could be placed and sets l_type to
    // F_UNLCK if so; another value means that some process holds a conflicting lock.
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Only one bridge runs at a time; waits a while for another one to end.
void waitForOtherBridge()
{
    if (!instanceLockHeld()) return;
    std::printf("  another TVornel holds %s; waiting up to %d s ...\n", kInstanceLock,
                kLockWaitMs / 1000);
    // Shows the message before the wait even when the output goes to a pipe or file.
    std::fflush(stdout);
    // Looks up to 300 times and returns either way. If the lock is still held, start() launches
    // the program all the same, and waitReady reports it if it ends.
    for (int waited = 0; waited < kLockWaitMs && instanceLockHeld(); waited += 100)
        QThread::msleep(100);
}
}  // namespace

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe is closed again so that the bridge can bind the
    // port; 0 as the result means failure.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

BridgeProcess::~BridgeProcess()
{
    // Covers the paths on which stop() was not called, such as a failed start-up. The program
    // should be gone before its folder is deleted.
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

std::string BridgeProcess::controlPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("sim.sock")).toStdString();
}

bool BridgeProcess::copyInto(const QString& binDir, const QString& name, std::string& why)
{
    const QString from = QDir(binDir).filePath(name);
    const QString to = QDir(m_dir.path()).filePath(name);
    // QFile::copy takes the permissions along, so the copied program stays executable.
    if (QFile::copy(from, to)) return true;
    why = "cannot copy " + from.toStdString();
    return false;
}

void BridgeProcess::writeConfig()
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("config.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&file);
    out << "[sdk]\nrole=server\nip=127.0.0.1\nport=" << m_port
        << "\nheartBeatOnOff=0\nheartBeat=20\nheartBeatMode=0\nWSExit=1\nlanguage=en\n"
           "jsonBase=0\nlogUpload=0\n";
}

bool BridgeProcess::start(const QString& binDir, std::string& why)
{
    if (!m_dir.isValid()) {
        why = "no temporary folder";
        return false;
    }
    for (const char* name : {kProgram, kLibrary, kProperties})
        if (!copyInto(binDir, QString::fromLatin1(name), why)) return false;
    QDir(m_dir.path()).mkdir(QStringLiteral("log"));
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        why = "no free loopback port";
        return false;
    }
    // Needs m_port, which goes into the file, and must be done before the program starts and reads
    // it.
    writeConfig();
    waitForOtherBridge();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VX_SIM_CONTROL"), QString::fromStdString(controlPath()));
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // With a file instead of a pipe, the program cannot block on a full pipe while the benchmark
    // is busy, and outputTail can read while it still runs.
    m_process.setStandardOutputFile(QDir(m_dir.path()).filePath(QString::fromLatin1(kOutput)));
    m_process.start(QDir(m_dir.path()).filePath(QString::fromLatin1(kProgram)), QStringList());
    if (m_process.waitForStarted(5000)) return true;
    why = "cannot start TVornel: " + m_process.errorString().toStdString();
    return false;
}

bool BridgeProcess::waitReady(int timeoutMs, std::string& why)
{
    const int stepMs = 20;
    SimControlClient control;
    for (int waited = 0; waited < timeoutMs; waited += stepMs) {
        if (!running()) {
            why = "TVornel ended at start-up (status " + std::to_string(m_process.exitCode()) +
                  "); its last output:\n" + outputTail(8);
            return false;
        }
        std::string ignored;
        // A connection alone is not enough: the socket counts as ready only when a ping is
        // answered. A failed request leads to another try.
        if (control.connectTo(controlPath(), ignored)) {
            try {
                control.request({{"op", "ping"}});
                return true;
            } catch (const std::exception&) {
            }
        }
        // Serves as the sleep between tries. It returns early when the program ends and updates
        // the state that running() reads.
        m_process.waitForFinished(stepMs);
    }
    why = "the simulated SDK's control socket did not answer within " + std::to_string(timeoutMs) +
          " ms; TVornel's last output:\n" + outputTail(8);
    return false;
}

std::string BridgeProcess::outputTail(int lines) const
{
    QFile file(QDir(m_dir.path()).filePath(QString::fromLatin1(kOutput)));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    const QStringList all = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Of 30 lines with 8 wanted, the last 8 start at index 22. With fewer lines than wanted, the
    // start is held at 0 and all are returned.
    QStringList tail = all.mid(std::max(0, all.size() - lines));
    for (QString& line : tail) line.prepend(QStringLiteral("    | "));
    return tail.join('\n').toStdString();
}

std::string BridgeProcess::endText() const
{
    // An exit code means something only after a normal exit, so the crash is tested first.
    if (m_process.exitStatus() == QProcess::CrashExit) return "crashed";
    return "status " + std::to_string(m_process.exitCode());
}

std::string BridgeProcess::stop(int graceMs)
{
    // Three steps, each with its own graceMs: wait for the exit command sent earlier, type exit on
    // the console, then kill. With 3000 ms this can take about 9 seconds. The text returned tells
    // which step ended the program.
    if (!running()) return "had ended before the exit command (" + endText() + ")";
    if (m_process.waitForFinished(graceMs)) return "ended on the exit command (" + endText() + ")";
    m_process.write("exit\n");
    if (m_process.waitForFinished(graceMs))
        return "ended on the console command exit (" + endText() + ")";
    const std::string tail = outputTail(6);
    m_process.kill();
    m_process.waitForFinished(graceMs);
    return "did not end on the exit command nor on the console's exit; killed. Its last output:\n" +
           tail;
}
