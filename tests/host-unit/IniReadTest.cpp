// The INI helpers read what QSettings reads, on files as people and editors write them.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <Application.h>

#include "TestFiles.h"

namespace {

using hosttest::readAll;
using hosttest::writeAll;

// Both readers return this when there is no int to give, so "no value" on both sides compares as
// equal. No file below holds -100 as its value.
constexpr int kNone = -100;

// What a fresh QSettings gives as an int for `section/key`, kNone when it gives none.
int settingsInt(const QString& path, const char* section, const char* key)
{
    // With an empty section the key becomes "/Index". QSettings drops the leading slash and looks
    // up "Index" at the root, which is where keys of [General] live.
    QSettings settings(path, QSettings::IniFormat);
    bool ok = false;
    const int value =
        settings.value(QString::fromUtf8(section) + '/' + QString::fromUtf8(key)).toInt(&ok);
    // `ok` tells a real 0 from a failed conversion, since toInt() returns 0 for a missing key or
    // text that is no number.
    return ok ? value : kNone;
}

// There is no field for the expected number: QSettings itself supplies it when the test runs, so a
// new case needs only the text and the key to look up.
struct Read {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    // QSettings cannot read this key from any file that keeps the others.
    bool unreadable = false;
};

// An empty section means the root. The cases cover line endings, byte-order marks, continued and
// quoted lines, duplicates, escapes and the @ forms of QSettings. 4294967298 is 2^32 + 2, which
// would be 2 if cut to 32 bits, so both readers must treat overflow alike. The NUL case passes a
// length because a std::string made from the bare literal would stop before the NUL; the 15 bytes
// counted end with it.
const Read kFiles[] = {
    {"plain", "[SKIN]\nIndex=2\n", "SKIN", "Index"},
    {"BOM", "\xEF\xBB\xBF[SKIN]\nIndex=2\n", "SKIN", "Index"},
    {"BOM, CRLF", "\xEF\xBB\xBF[SKIN]\r\nIndex=2\r\n", "SKIN", "Index"},
    {"BOM before a key of [General]", "\xEF\xBB\xBFIndex=3\n[SKIN]\nIndex=2\n", "", "Index"},
    {"continued line", "[SKIN]\nIndex=\\\n2\n", "SKIN", "Index"},
    {"continued line, CRLF", "[SKIN]\r\nIndex=\\\r\n2\r\n", "SKIN", "Index"},
    {"continued line, CR", "[SKIN]\rIndex=1\\\r2\r", "SKIN", "Index"},
    {"CR only", "[SKIN]\rIndex=2\r", "SKIN", "Index"},
    {"CR only, comment first", ";c\r[SKIN]\rIndex=2\r", "SKIN", "Index"},
    {"CRLF", "[SKIN]\r\nIndex=2\r\n", "SKIN", "Index"},
    {"LF CR", "[SKIN]\n\rIndex=2\n\r", "SKIN", "Index"},
    {"duplicate key", "[SKIN]\nIndex=4\nIndex=5\n", "SKIN", "Index"},
    {"duplicate section", "[SKIN]\nIndex=4\n[x]\na=1\n[SKIN]\nIndex=5\n", "SKIN", "Index"},
    {"duplicate section, key in the first", "[SKIN]\nIndex=4\n[SKIN]\nx=5\n", "SKIN", "Index"},
    {"quoted", "[SKIN]\nIndex=\"3\"\n", "SKIN", "Index"},
    {"quoted blanks", "[SKIN]\nIndex=\" 3 \"\n", "SKIN", "Index"},
    {"quoted across lines", "[SKIN]\nIndex=\"2\n\"\n", "SKIN", "Index"},
    {"quote never closed", "[SKIN]\nIndex=\"2\nx=1\n", "SKIN", "Index"},
    {"quoted '=' in a key", "[SKIN]\n\"a=b\"=1\nIndex=2\n", "SKIN", "Index"},
    {"quoted header swallows the next", "[SK\"IN]\nIndex=2\n\"\n[SKIN]\nIndex=6\n", "SKIN",
     "Index"},
    {"comment after", "[SKIN]\nIndex=2 ; two\n", "SKIN", "Index"},
    {"comment line", "[SKIN]\n;Index=9\nIndex=2\n", "SKIN", "Index"},
    {"'#' is no comment", "[SKIN]\n#Index=9\n", "SKIN", "#Index"},
    {"'#' line before", "[SKIN]\n# Index=9\nIndex=2\n", "SKIN", "Index"},
    {"list", "[SKIN]\nIndex=1,2\n", "SKIN", "Index"},
    {"quoted comma", "[SKIN]\nIndex=\"1,2\"\n", "SKIN", "Index"},
    {"blanks", "[SKIN]\n  Index\t=  7  \n", "SKIN", "Index"},
    {"other case", "[skin]\nindex=2\n", "SKIN", "Index"},
    {"header with blanks and comment", "  [ SKIN ] ; c\nIndex=2\n", "SKIN", "Index"},
    {"header without ']'", "[SKIN\nIndex=2\n", "SKIN", "Index"},
    {"[%General]", "[%General]\nIndex=2\n", "General", "Index"},
    {"[general] is the root", "[general]\nIndex=2\n", "", "Index"},
    {"key of a section in [General]", "[General]\nSKIN\\Index=3\n", "SKIN", "Index"},
    {"a later section hides it", "[SKIN]\nIndex=2\n[SKIN\\A]\nx=1\n", "SKIN", "Index", true},
    {"a section inside it", "[SKIN]\nIndex=2\n[SKIN\\Z]\nx=1\n", "SKIN", "Index"},
    {"escaped key", "[SKIN]\nInd%65x=4\n", "SKIN", "Index"},
    {"escaped key of the test mode", "[TestCrashCrash]\nlib%20x.so=5\n", "TestCrashCrash",
     "lib x.so"},
    {"escaped digit", "[SKIN]\nIndex=\\x32\n", "SKIN", "Index"},
    {"octal digit", "[SKIN]\nIndex=\\62\n", "SKIN", "Index"},
    {"empty value", "[SKIN]\nIndex=\n", "SKIN", "Index"},
    {"backslash at the end", "[SKIN]\nIndex=2\\", "SKIN", "Index"},
    {"no final newline", "[SKIN]\nIndex=2", "SKIN", "Index"},
    {"@ByteArray", "[SKIN]\nIndex=@ByteArray(6)\n", "SKIN", "Index"},
    {"@String", "[SKIN]\nIndex=@String(5)\n", "SKIN", "Index"},
    {"@Variant", "[SKIN]\nIndex=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x2)\n", "SKIN", "Index"},
    {"@@", "[SKIN]\nIndex=@@5\n", "SKIN", "Index"},
    {"@Invalid", "[SKIN]\nIndex=@Invalid()\n", "SKIN", "Index"},
    {"sign", "[SKIN]\nIndex=+5\n", "SKIN", "Index"},
    {"hex", "[SKIN]\nIndex=0x10\n", "SKIN", "Index"},
    {"past int", "[SKIN]\nIndex=4294967298\n", "SKIN", "Index"},
    {"Latin-1 byte", "[SKIN]\nIndex=2\xB2\n", "SKIN", "Index"},
    {"NUL byte", std::string("[SKIN]\nIndex=2\0\n", 15), "SKIN", "Index"},
};

}  // namespace

// GetInt is held to whatever QSettings makes of the same bytes, odd readings included. A change to
// the parser that looks more sensible but departs from QSettings fails here.
TEST(IniHelper, GetIntGivesWhatQSettingsGives)
{
    for (const Read& c : kFiles) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("config.ini"));
        writeAll(path, c.text);
        Tools::IniHelper ini(QFile::encodeName(path).constData());
        // Passing kNone as the default makes GetInt report a missing or unusable value in the same
        // way as settingsInt.
        EXPECT_EQ(ini.GetInt(c.section, c.key, kNone), settingsInt(path, c.section, c.key))
            << c.what;
    }
}

// Runs the same files through a write. The new value has to land where QSettings will find it,
// even with duplicate sections, unclosed quotes or a key kept under [General].
TEST(IniHelper, SetIntWritesWhatQSettingsReadsBack)
{
    for (const Read& c : kFiles) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("config.ini"));
        writeAll(path, c.text);
        Tools::IniHelper ini(QFile::encodeName(path).constData());
        // The capture is started and ended within each pass, because googletest allows only one
        // capture of stderr at a time. It also ties any message to the case that caused it.
        testing::internal::CaptureStderr();
        ini.SetInt(c.section, c.key, 7);
        const std::string said = testing::internal::GetCapturedStderr();
        // Read after the write and before the branch, since both outcomes are judged by what
        // QSettings now sees in the file.
        const int read = settingsInt(path, c.section, c.key);
        if (c.unreadable) {
            // The file stays as it was, and that is said.
            EXPECT_EQ(readAll(path), c.text) << c.what;
            // Only the path is looked for, so the wording of the message may change as long as it
            // names the file.
            EXPECT_NE(said.find(QFile::encodeName(path).toStdString()), std::string::npos)
                << c.what << ": " << said;
        } else {
            EXPECT_EQ(read, 7) << c.what;
            // A write that worked must say nothing, so a needless warning is a failure too.
            EXPECT_EQ(said, "") << c.what;
        }
        // Holds for both branches: after a successful write GetInt gives 7, and after a refused
        // one it still agrees with QSettings about the unchanged file.
        EXPECT_EQ(ini.GetInt(c.section, c.key, kNone), read) << c.what;
    }
}
