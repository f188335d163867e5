// Reading and changing one value of an INI text the way a person edits it:
// the line that holds the key gets the new value and every other byte stays.
// Lines, sections, keys and values are read as QSettings (IniFormat) reads
// them: a UTF-8 byte-order mark skipped, a line continued after '\' or inside
// quotes, '\n', '\r\n' and '\r' line endings.
#pragma once

#include <QByteArray>
#include <QString>

namespace appfw {

// `text` with the value at `path` ("section/key", as QSettings names it; a
// path without '/' lies in [General]) set to `value`. The line QSettings reads
// the key from has its value (up to the end of the line, a comment included)
// replaced; a missing key is added after the last key of its section, a
// missing section at the end; an added line ends as the file's first line does.
QByteArray WithIniValue(const QByteArray& text, const QString& path, const QByteArray& value);

// The integer QSettings gives at `path` in `text` (QVariant::toInt of its
// value); false when it gives none.
bool IniInt(const QByteArray& text, const QString& path, int& value);

}  // namespace appfw
