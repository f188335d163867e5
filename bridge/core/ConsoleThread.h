// The console: reads commands from standard input on a thread of its own and
// runs them from a table of named handlers; "exit" is built in.
#pragma once

#include <atomic>
#include <functional>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>

class ConsoleThread : public QThread {
    Q_OBJECT

public:
    explicit ConsoleThread(QObject* parent);
    ~ConsoleThread() override;

    // Whether interruption was requested for the calling thread.
    bool isInterruptionRequested() const;

    // Filled before start(); keys are lower-case command names.
    QMap<QString, std::function<void(const QStringList&)>> commandHandlers;
    // 1 once the console's own "exit" was taken.
    std::atomic<int> consoleExited{0};

signals:
    void exitRequested();

protected:
    void run() override;

private:
    // Runs one line's command; false when it was "exit".
    bool runCommand(const QStringList& words);
};

// The one console of the program. The JSON "exit" command raises its
// exitRequested() too.
extern ConsoleThread consoleThread;
