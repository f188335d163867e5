#pragma once

#include <QByteArray>
#include <QString>

// Reads the whole file or resource, up to its first NUL byte, into `bytes`;
// false (and `bytes` empty) when it cannot be opened.
bool ReadUpToNul(const QString& path, QByteArray& bytes);
