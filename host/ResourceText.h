#pragma once

#include <QByteArray>
#include <QString>

// The whole file or resource up to its first NUL byte; empty when it cannot be read.
QByteArray ReadUpToNul(const QString& path);
