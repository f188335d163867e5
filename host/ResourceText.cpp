/*
 * Fetches text through QFile, so disk paths and Qt resource paths both work, and cuts it at the
 * first NUL.
 */
#include "ResourceText.h"

#include <QFile>

bool ReadUpToNul(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    file.close();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return true;
}
