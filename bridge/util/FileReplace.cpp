#include "util/FileReplace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const char* const kTemporaryInfix = ".TVornel-partial-";
const char kSuffixCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kSuffixLength = 6;
constexpr int kNameAttempts = 16;

QString randomSuffix()
{
    const int count = static_cast<int>(sizeof(kSuffixCharacters) - 1);
    QString suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += QLatin1Char(kSuffixCharacters[QRandomGenerator::global()->bounded(count)]);
    return suffix;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The temporary of one replacement; removed unless it was renamed.
class Temporary {
public:
    ~Temporary()
    {
        if (!m_created || m_renamed) return;
        m_file.close();
        m_file.remove();
    }
    QFile& file() { return m_file; }
    // Creates it under a new name beside target; the reason when none could be made.
    std::optional<QString> create(const QString& target);
    void renamed() { m_renamed = true; }

private:
    QFile m_file;
    bool m_created = false;
    bool m_renamed = false;
};

std::optional<QString> Temporary::create(const QString& target)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        m_file.setFileName(target + kTemporaryInfix + randomSuffix());
        m_created = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (m_created) return std::nullopt;
        if (!m_file.exists()) return m_file.errorString();
    }
    return QString("no free name for a temporary");
}

// Writes content to the open temporary and makes it durable; the reason when it could not.
std::optional<QString> writeDurably(QFile& temporary, const QByteArray& content)
{
    // A short write is followed by one that fails with the reason.
    for (qint64 written = 0; written < content.size();) {
        const qint64 count =
            temporary.write(content.constData() + written, content.size() - written);
        if (count <= 0) return temporary.errorString();
        written += count;
    }
    if (::fsync(temporary.handle()) != 0) return systemError();
    temporary.close();
    if (temporary.error() != QFileDevice::NoError) return temporary.errorString();
    return std::nullopt;
}

}  // namespace

std::optional<QString> replaceFile(const QString& path, const QByteArray& content)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    Temporary temporary;
    if (const auto failed = temporary.create(target)) return failed;
    // The replacement keeps the permissions of the file it replaces.
    QFile& file = temporary.file();
    if (QFileInfo::exists(target) && !file.setPermissions(QFile::permissions(target)))
        return file.errorString();
    if (const auto failed = writeDurably(file, content)) return failed;
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return systemError();
    temporary.renamed();
    return std::nullopt;
}

bool isReplaceTemporary(const QString& fileName, const QString& finalName)
{
    const QString prefix = finalName + kTemporaryInfix;
    if (!fileName.startsWith(prefix)) return false;
    static const QRegularExpression suffix(QString("^[A-Za-z0-9]{%1}$").arg(kSuffixLength));
    return suffix.match(fileName.mid(prefix.size())).hasMatch();
}
