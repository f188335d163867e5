// Resource files registered from memory: what lookups see, and the bytes
// kept while a file opened on them still reads them.
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

#include "RegisteredResources.h"

namespace {

const QString kName = QStringLiteral(":/Res2.0/Skin/name.txt");

std::vector<unsigned char> skinBytes()
{
    QFile file(QStringLiteral(TESSARY_TEST_SKIN));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

}  // namespace

TEST(RegisteredResources, EachRegistrationUnderAPathGoesWithOneRemoval)
{
    RegisteredResources& resources = RegisteredResources::instance();
    const QString path = QStringLiteral("twice.rcc");
    ASSERT_TRUE(resources.add(path, skinBytes()));
    ASSERT_TRUE(resources.add(path, skinBytes()));
    EXPECT_TRUE(resources.remove(path));
    EXPECT_TRUE(QFile::exists(kName));
    EXPECT_TRUE(resources.remove(path));
    EXPECT_FALSE(QFile::exists(kName));
    EXPECT_FALSE(resources.remove(path));
    EXPECT_FALSE(resources.add(path, {}));
}

TEST(RegisteredResources, BytesStayWhileAnOpenFileStillReadsThem)
{
    RegisteredResources& resources = RegisteredResources::instance();
    const QString path = QStringLiteral("open.rcc");
    ASSERT_TRUE(resources.add(path, skinBytes()));
    QFile open(kName);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    EXPECT_TRUE(resources.remove(path));
    EXPECT_FALSE(QFile::exists(kName));
    // Under AddressSanitizer a read of freed bytes fails here.
    EXPECT_EQ(open.readAll(), QByteArray("skin2"));
}
