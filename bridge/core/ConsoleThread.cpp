/*
 * Takes command lines from standard input until "exit" is typed, ThreadExit is set or interruption
 * is requested. run() asks a LineReader for one line at a time, splits it at spaces and passes the
 * words to runCommand(), which handles "exit" itself and looks other names up in commandHandlers.
 * Waiting for input is cut into short polls, so the loop checks for a stop even when nobody types.
 */
#include "core/ConsoleThread.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <QDebug>

#include "core/SharedRecords.h"

ConsoleThread consoleThread(nullptr);

namespace {

// Poll period of standard input: how soon the console sees a shutdown.
constexpr int kInputPollMs = 100;
// Pause after a blank line or at the end of input. Once input has closed, next() returns at once
// without polling, so run() would spin without this.
constexpr int kIdlePauseMs = 1000;

enum class Input { Line, Nothing, Closed };

// Line reader on a file descriptor that never blocks longer than a timeout,
// so the console can end on its own once ThreadExit is set.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}

    Input next(std::string& line, int timeoutMs)
    {
        // Buffered lines go first: "help\nexit\n" arriving in one read gives two lines over two
        // calls, the second without a poll. An unfinished line stays buffered for the next call.
        for (;;) {
            const size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return Input::Line;
            }
            // Input that ends without a newline still yields its last text as a line; the call
            // after that reports Closed.
            if (m_closed) return takeRest(line);
            if (!fill(timeoutMs)) return Input::Nothing;
        }
    }

private:
    Input takeRest(std::string& line)
    {
        if (m_buffer.empty()) return Input::Closed;
        line.swap(m_buffer);
        m_buffer.clear();
        return Input::Line;
    }

    // Reads what is there; false when nothing came within the timeout.
    bool fill(int timeoutMs)
    {
        pollfd request{m_fd, POLLIN, 0};
        const int ready = ::poll(&request, 1, timeoutMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
        char chunk[4096];
        // When poll itself failed, nothing is read and errno still holds poll's error, which
        // closes the reader below.
        const ssize_t n = ready < 0 ? -1 : ::read(m_fd, chunk, sizeof chunk);
        if (n > 0)
            m_buffer.append(chunk, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            m_closed = true;
        return true;
    }

    int m_fd;
    std::string m_buffer;
    bool m_closed = false;
};

bool stopRequested(const ConsoleThread& console)
{
    return ThreadExit.load() > 0 || console.isInterruptionRequested();
}

}  // namespace

ConsoleThread::ConsoleThread(QObject* parent) : QThread(parent)
{
    commandHandlers["help"] = [](const QStringList&) {
        qDebug().noquote() << "Help command executed.";
    };
}

ConsoleThread::~ConsoleThread() = default;

bool ConsoleThread::isInterruptionRequested() const
{
    return QThread::currentThread()->isInterruptionRequested();
}

void ConsoleThread::run()
{
    consoleExited = 0;
    LineReader input(STDIN_FILENO);
    std::string line;
    while (!stopRequested(*this)) {
        const Input got = input.next(line, kInputPollMs);
        if (got == Input::Nothing) continue;
        const QStringList words =
            got == Input::Closed
                ? QStringList()
                : QString::fromLocal8Bit(line.c_str()).trimmed().split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            sleepUnlessExit(kIdlePauseMs);
            continue;
        }
        if (!runCommand(words)) break;
    }
}

bool ConsoleThread::runCommand(const QStringList& words)
{
    // Lower-cased to match the table's keys, so "EXIT" works too; a handler registered as "exit"
    // would not be reached.
    const QString name = words.first().toLower();
    if (name == "exit") {
        qDebug().noquote() << "Exiting console thread...";
        consoleExited = 1;
        emit exitRequested();
        return false;
    }
    const auto handler = commandHandlers.constFind(name);
    if (handler != commandHandlers.constEnd())
        (*handler)(words);
    else
        qDebug().noquote() << "Unknown command. Type 'help' for available commands.";
    return true;
}
