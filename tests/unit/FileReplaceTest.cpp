#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileTestSupport.h"
#include "util/FileReplace.h"

namespace {

using filetests::readAll;
using filetests::writeAll;

QStringList namesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                   QDir::Name);
}

}  // namespace

TEST(ReplaceFile, ReplacesTheWholeFileKeepsItsPermissionsAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.properties");
    writeAll(path, "old content, longer than the new one\n");
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(path);
    EXPECT_EQ(replaceFile(path, "new\n"), std::nullopt);
    EXPECT_EQ(readAll(path), QByteArray("new\n"));
    EXPECT_EQ(QFile::permissions(path), permissions);
    EXPECT_EQ(namesIn(dir), QStringList{"log.properties"});
}

TEST(ReplaceFile, WritesThroughASymbolicLink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("kept.properties");
    const QString link = dir.filePath("log.properties");
    writeAll(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(replaceFile(link, "new"), std::nullopt);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(readAll(target), QByteArray("new"));
    EXPECT_EQ(namesIn(dir), (QStringList{"kept.properties", "log.properties"}));
}

TEST(ReplaceFile, SaysWhyWhenNoTemporaryCanBeMade)
{
    QTemporaryDir dir;
    const std::optional<QString> failure =
        replaceFile(dir.filePath("no/such/folder/log.properties"), "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_TRUE(namesIn(dir).isEmpty());
}

TEST(ReplaceFile, TemporaryNamesAreNoneAUserWouldChoose)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"log.properties.TVornel-partial-a1B2c3", true},
        {"log.properties.TVornel-partial-ZZZZZZ", true},
        {"log.properties.backup", false},
        {"log.properties.a1B2c3", false},
        {"log.properties.TVornel-partial-a1B2c", false},
        {"log.properties.TVornel-partial-a1B2c3d", false},
        {"log.properties.TVornel-partial-a1B-c3", false},
        {"log.properties.tvornel-partial-a1B2c3", false},
        {"xlog.properties.TVornel-partial-a1B2c3", false},
        {"config.ini.TVornel-partial-a1B2c3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isReplaceTemporary(c.name, "log.properties"), c.temporary) << c.name;
}
