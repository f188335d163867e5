// Writing one value keeps the rest of the user's INI file byte for byte, and
// the file stays where and what it was.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <Application.h>

#include "TestFiles.h"

namespace {

using hosttest::readAll;
using hosttest::writeAll;

// The sample mixes both comment styles, an unquoted list, raw UTF-8 bytes and bare double quotes,
// which a writer that parsed the file and wrote it out again could reorder, escape or drop. It
// ends in an empty line, so text appended to it in the cases starts on a line of its own.
const std::string kUserFile = "; the user's own notes\n"
                              "# and more\n"
                              "[people]\n"
                              "list=a,b,c\n"
                              "name=Zo\xC3\xAB, the \"admin\"\n"
                              "\n";

}  // namespace

// Each case makes one SetInt call on a file of its own, then compares the whole file, not just the
// changed line, and reads the value back through the same IniHelper.
TEST(IniHelper, SetIntChangesOneLineOrAddsItAndLeavesEverythingElse)
{
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        int value;
        std::string after;  // "<same>": not written at all
    };
    // The cases also fix where new text goes. A new key follows the last key line of its section:
    // "x=1", blank line, "; next" gets "Index=1" right after "x=1". A new section goes at the end
    // with a blank line before it, unless the file is empty or absent. Added lines take the file's
    // own ending (LF, CRLF or CR). In a key, a blank is written as %20 and a slash as a backslash,
    // so "a b/c" becomes "a%20b\c".
    const Case cases[] = {
        {"same value", kUserFile + "[SKIN]\nIndex=1\n", "SKIN", "Index", 1, "<same>"},
        {"same value, written otherwise", kUserFile + "[SKIN]\nIndex = 01\n", "SKIN", "Index", 1,
         "<same>"},
        {"new value", kUserFile + "[SKIN]\nIndex=1\n", "SKIN", "Index", 2,
         kUserFile + "[SKIN]\nIndex=2\n"},
        {"blanks kept, old value and comment dropped", "[SKIN]\n  Index =  7 ; old\nx=1\n", "SKIN",
         "Index", 3, "[SKIN]\n  Index =  3\nx=1\n"},
        {"not a number", "[SKIN]\r\nIndex=abc\r\nx=1\r\n", "SKIN", "Index", 1,
         "[SKIN]\r\nIndex=1\r\nx=1\r\n"},
        {"last of two", "[SKIN]\nIndex=4\n[SKIN]\nIndex=5\n", "SKIN", "Index", 6,
         "[SKIN]\nIndex=4\n[SKIN]\nIndex=6\n"},
        {"key in another section", "[other]\nIndex=1\n[SKIN]\nx=1\n\n; next\n[z]\n", "SKIN",
         "Index", 1, "[other]\nIndex=1\n[SKIN]\nx=1\nIndex=1\n\n; next\n[z]\n"},
        {"section without keys, no final newline", "[SKIN]", "SKIN", "Index", 1,
         "[SKIN]\nIndex=1\n"},
        {"no section", kUserFile, "SKIN", "Index", 1, kUserFile + "\n[SKIN]\nIndex=1\n"},
        {"no section, no final newline", "a=1", "SKIN", "Index", 1, "a=1\n\n[SKIN]\nIndex=1\n"},
        {"no file", "<none>", "SKIN", "Index", 1, "[SKIN]\nIndex=1\n"},
        {"escaped key", "[TestCrashCrash]\nlib%20x.so=5\n", "TestCrashCrash", "lib x.so", 4,
         "[TestCrashCrash]\nlib%20x.so=4\n"},
        {"new escaped key", "", "TestCrashCrash", "a b/c", 0, "[TestCrashCrash]\na%20b\\c=0\n"},
        {"empty key: the section's name in [General]", "x=1\n[TestCrashCrash]\n", "TestCrashCrash",
         "", 2, "x=1\nTestCrashCrash=2\n[TestCrashCrash]\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[SKIN]\nIndex=2\n", "SKIN", "Index", 3,
         "\xEF\xBB\xBF[SKIN]\nIndex=3\n"},
        {"byte-order mark, new key", "\xEF\xBB\xBF[SKIN]\r\nx=1\r\n", "SKIN", "Index", 1,
         "\xEF\xBB\xBF[SKIN]\r\nx=1\r\nIndex=1\r\n"},
        {"continued value replaced whole", "[SKIN]\nIndex=a\\\nb\nx=1\n", "SKIN", "Index", 1,
         "[SKIN]\nIndex=1\nx=1\n"},
        {"continued line before the new key", "[SKIN]\nx=a\\\nb\n[z]\n", "SKIN", "Index", 1,
         "[SKIN]\nx=a\\\nb\nIndex=1\n[z]\n"},
        {"CR only: new key", "[SKIN]\rx=1\r", "SKIN", "Index", 1, "[SKIN]\rx=1\rIndex=1\r"},
        {"CR only: new value", "[SKIN]\rIndex=2\rx=1\r", "SKIN", "Index", 3,
         "[SKIN]\rIndex=3\rx=1\r"},
        {"CR only: new section", "[a]\rb=1\r", "SKIN", "Index", 1, "[a]\rb=1\r\r[SKIN]\rIndex=1\r"},
        {"CRLF: new section", "[a]\r\nb=1", "SKIN", "Index", 1,
         "[a]\r\nb=1\r\n\r\n[SKIN]\r\nIndex=1\r\n"},
        {"quoted value across lines replaced whole", "[SKIN]\nIndex=\"x\ny\"\nz=1\n", "SKIN",
         "Index", 1, "[SKIN]\nIndex=1\nz=1\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("config.ini"));
        if (c.before != "<none>") writeAll(path, c.before);
        Tools::IniHelper ini(QFile::encodeName(path).constData());
        ini.SetInt(c.section, c.key, c.value);
        EXPECT_EQ(readAll(path), c.after == "<same>" ? c.before : c.after) << c.what;
        // The default of -100 is a value no case writes, so a key that cannot be found again fails
        // here.
        EXPECT_EQ(ini.GetInt(c.section, c.key, -100), c.value) << c.what;
    }
}

TEST(IniHelper, ALargeCommentedFileKeepsItsSize)
{
    std::string text = kUserFile;
    while (text.size() < 100000) text += "; a comment line of the user's, kept as it is\n";
    // The key comes last, after more than 100000 bytes of comments, so text lost or cut anywhere
    // before it shows in the comparison.
    text += "[SKIN]\nIndex=2\n";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("config.ini"));
    writeAll(path, text);
    Tools::IniHelper ini(QFile::encodeName(path).constData());
    ini.SetInt("SKIN", "Index", 1);
    // The text ends in "2\n". Cutting those two bytes and adding "1\n" gives a file of the same
    // length that differs in one byte.
    EXPECT_EQ(readAll(path), text.substr(0, text.size() - 2) + "1\n");
}

TEST(IniHelper, AValueIsWrittenThroughALinkThatStays)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("mine.ini"));
    const QString path = folder.filePath(QStringLiteral("config.ini"));
    writeAll(target, kUserFile + "[SKIN]\nIndex=2\n");
    ASSERT_TRUE(QFile::link(target, path));
    Tools::IniHelper ini(QFile::encodeName(path).constData());
    ini.SetInt("SKIN", "Index", 3);
    // A writer that renames a new file over the path would leave a plain file here, and
    // symLinkTarget() would be empty. The next check shows that the value reached the linked file.
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_EQ(readAll(target), kUserFile + "[SKIN]\nIndex=3\n");
}

TEST(IniHelper, AFileThatMayNotBeWrittenIsLeftAndThatIsSaid)
{
    // Permission bits do not stop root, so the write would succeed and the expected message would
    // never come.
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("config.ini"));
    writeAll(path, "[SKIN]\nIndex=2\n");
    // Read permission for the owner alone takes the write bit away, while the file can still be
    // read for the last check.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    Tools::IniHelper ini(QFile::encodeName(path).constData());
    testing::internal::CaptureStderr();
    ini.SetInt("SKIN", "Index", 3);
    // The message is compared whole: the path, the system's reason and the statement that the file
    // was left. Fetching the text also ends the capture.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TessaryPlugin: cannot write " + QFile::encodeName(path).toStdString() +
                  " (Permission denied): it is left as it was\n");
    EXPECT_EQ(readAll(path), "[SKIN]\nIndex=2\n");
}
