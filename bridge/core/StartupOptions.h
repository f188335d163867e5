// Start-up of the bridge: its settings from config.ini and the command line,
// the log-file set-up of "log.properties", the clean-up of expired log files,
// the single-instance lock and the console handlers "help" and "ver".
#pragma once

#include <string>

#include <QString>
#include <QStringList>
#include <QVariant>

extern const std::string AppVer;

// The bridge's settings, as texts; empty until a source sets them. The
// eleven of the application object, then the server's allowed origins.
struct ProgramOptions {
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
    QString allowedOrigins;
};

// config.ini (group "sdk") next to the program, then the command line
// (arguments[0] is the program name), which overrides it.
ProgramOptions parseArguments(const QStringList& arguments);
// One debug line per setting, label then value.
void printSettings(const ProgramOptions& options);

// Sets the value of every line whose key (the text before "=", trimmed) is
// exactly key; every other byte of the file stays. Only a regular file is
// read; it is replaced as a whole (replaceFile). False, with the reason
// printed, when it cannot be read or written: the file then stays as it was.
bool updateProperty(const QString& filePath, const QString& key, const QString& value);
// The value of the first line whose key is exactly key; empty when missing.
QString readProperty(const QString& filePath, const QString& key);

// Removes the log files of dirPath last modified 16 or more calendar days ago.
// Does nothing when dirPath is empty or not a directory.
void deleteOldLogFiles(const QString& dirPath);

// Points the two file appenders of "log.properties" at logPath (the default
// folder when empty), cleans the log directory up and returns it.
QString setUpLogFiles(QString logPath);

// Takes the single-instance lock; the descriptor, or -1 after printing why.
int takeInstanceLock();
void releaseInstanceLock(int fd);

// Asks the Qt event loop to quit; safe from any thread.
void quitEventLoop();

void handleHelp(const QStringList& words);
void handleVer(const QStringList& words);

void writeSettings(const QString& filePath, const QString& group, const QString& key,
                   const QVariant& value);
bool pathExists(const QString& path);
bool endsWithSlash(const QString& text);
QString extractFilePath(const QString& path);
