#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileTestSupport.h"
#include "core/StartupOptions.h"

namespace {

const char* const kKey = "log4cplus.appender.TEST1.File";

using filetests::readAll;
using filetests::writeAll;

struct Rewrite {
    const char* before;
    const char* after;
};

}  // namespace

TEST(UpdateProperty, RewritesTheExactKeyOnlyAndKeepsEveryOtherByte)
{
    const Rewrite cases[] = {
        {"a=1\nlog4cplus.appender.TEST1.File=old\nb=2\n",
         "a=1\nlog4cplus.appender.TEST1.File=/new\nb=2\n"},
        // spaces around the key, a CRLF line, no final line end
        {"  log4cplus.appender.TEST1.File = old\r\nx", "log4cplus.appender.TEST1.File=/new\r\nx"},
        // a longer key, a comment and a line without "=" stay
        {"log4cplus.appender.TEST1.FileAppend=true\n#log4cplus.appender.TEST1.File=c\n"
         "log4cplus.appender.TEST1.File\n",
         "log4cplus.appender.TEST1.FileAppend=true\n#log4cplus.appender.TEST1.File=c\n"
         "log4cplus.appender.TEST1.File\n"},
        // every line of the key
        {"log4cplus.appender.TEST1.File=1\nlog4cplus.appender.TEST1.File=2",
         "log4cplus.appender.TEST1.File=/new\nlog4cplus.appender.TEST1.File=/new"},
        {"", ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("log.properties");
    for (const Rewrite& c : cases) {
        writeAll(path, c.before);
        // Success doesn't mean that a line was changed: the case with only near misses and the
        // empty file return true too, and no line is added for the key.
        EXPECT_TRUE(updateProperty(path, kKey, "/new"));
        EXPECT_EQ(readAll(path), QByteArray(c.after)) << c.before;
    }
}

TEST(UpdateProperty, CreatesAMissingFileAndFailsWhereItCannotWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.properties");
    EXPECT_TRUE(updateProperty(path, kKey, "/new"));
    // The file is created empty, without a line for the key. Missing parent folders are not
    // created, so the next call fails.
    EXPECT_EQ(readAll(path), QByteArray());
    EXPECT_FALSE(updateProperty(dir.filePath("no/such/folder/log.properties"), kKey, "/new"));
}

TEST(UpdateProperty, RefusesWhatIsNotARegularFileAndLeavesItAlone)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("log.properties");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_FALSE(updateProperty(fifo, "log4cplus.appender.TEST1.File", "/new"));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"log.properties"});
}

TEST(ReadProperty, ReadsTheValueWithTheSameLineRules)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.properties");
    // The longer key comes first, so a match by prefix would return "no". Blanks around key and
    // value and the CR are dropped, while commas and backslashes stay.
    writeAll(path, "log4cplus.appender.TEST1.FileAppend=no\n"
                   " log4cplus.appender.TEST1.File = C:\\logs\\a,b.log \r\n"
                   "log4cplus.appender.TEST2.File=x=y\n");
    EXPECT_EQ(readProperty(path, kKey), QString("C:\\logs\\a,b.log"));
    // The line is split at its first "=", so later ones belong to the value.
    EXPECT_EQ(readProperty(path, "log4cplus.appender.TEST2.File"), QString("x=y"));
    // A missing key and a missing file both compare equal to an empty text, so a caller can't tell
    // them apart by this.
    EXPECT_EQ(readProperty(path, "log4cplus.appender.TEST3.File"), QString());
    EXPECT_EQ(readProperty(dir.filePath("missing"), kKey), QString());
}

TEST(ReadProperty, ReadsBackWhatUpdatePropertyWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.properties");
    writeAll(path, "log4cplus.appender.TEST1.File=old\n");
    // Comma, quotes and backslash have a special meaning to INI readers such as QSettings; here
    // they must come back unchanged.
    const QString value = "/var/log/tv, \"ornel\"\\WS_Log.log";
    ASSERT_TRUE(updateProperty(path, kKey, value));
    EXPECT_EQ(readProperty(path, kKey), value);
}

TEST(PathHelpers, SlashAndDirectoryPart)
{
    EXPECT_TRUE(endsWithSlash("/a/"));
    EXPECT_FALSE(endsWithSlash("/a"));
    EXPECT_FALSE(endsWithSlash(""));
    EXPECT_EQ(extractFilePath("/a/b/WS_Log.log"), QString("/a/b"));
    EXPECT_EQ(extractFilePath("WS_Log.log"), QString("."));
    EXPECT_EQ(extractFilePath(""), QString());
}

TEST(DeleteOldLogFiles, RemovesLogFilesOf16CalendarDaysOrMore)
{
    QTemporaryDir dir;
    // Age counts in calendar days, not in spans of 24 hours. Run at 09:00, the 16-day file is only
    // 15 days and 21 hours old and must still go.
    const QDateTime noonToday(QDate::currentDate(), QTime(12, 0));
    struct Aged {
        const char* name;
        int days;
        bool kept;
    };
    // Numbered backups such as app.log.4 count as log files. other.log and my_app.log stay at any
    // age tested, so the name has to match from its start.
    const Aged files[] = {{"WS_Log.log", 16, false},  {"app.log.4", 17, false},
                          {"WS_Log.log.1", 15, true}, {"app.log", 0, true},
                          {"other.log", 40, true},    {"my_app.log", 40, true}};
    for (const Aged& f : files) {
        const QString path = dir.filePath(f.name);
        writeAll(path, "x");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set after the content is written, because a later write would renew the modification
        // time.
        ASSERT_TRUE(
            file.setFileTime(noonToday.addDays(-f.days), QFileDevice::FileModificationTime));
    }
    deleteOldLogFiles(dir.path());
    for (const Aged& f : files) EXPECT_EQ(QFile::exists(dir.filePath(f.name)), f.kept) << f.name;
}

TEST(DeleteOldLogFiles, DoesNothingWithoutADirectory)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("WS_Log.log");
    writeAll(old, "x");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addDays(-30),
                         QFileDevice::FileModificationTime);
    }
    const QString saved = QDir::currentPath();
    // The folder with the old file becomes the working directory, so an empty path mistaken for
    // "here" would delete the file and fail the test.
    QDir::setCurrent(dir.path());
    deleteOldLogFiles("");
    deleteOldLogFiles(dir.filePath("missing"));
    // Restored before dir goes out of scope, since its destructor removes the folder.
    QDir::setCurrent(saved);
    EXPECT_TRUE(QFile::exists(old));
}
