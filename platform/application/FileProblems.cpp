#include <QFile>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "UserFile.h"

namespace appfw {

namespace {

// The last line said for each action on each path.
struct Said {
    std::mutex mutex;
    std::map<std::string, std::string> lines;
};

Said& said()
{
    static Said* instance = new Said();
    return *instance;
}

std::string keyOf(const char* action, const QString& path)
{
    return std::string(action) + ' ' + QFile::encodeName(path).toStdString();
}

}  // namespace

void sayFileProblem(const char* action, const QString& path, const QString& reason,
                    const char* outcome)
{
    const std::string key = keyOf(action, path);
    const std::string line = "TessaryPlugin: cannot " + key + " (" +
                             reason.toLocal8Bit().toStdString() + "): " + outcome;
    Said& s = said();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string& last = s.lines[key];
    if (last == line) return;
    last = line;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void fileWorked(const char* action, const QString& path)
{
    Said& s = said();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.erase(keyOf(action, path));
}

}  // namespace appfw
