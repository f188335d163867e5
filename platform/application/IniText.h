// Reading and changing one value of an INI text the way a person edits it:
// the line that holds the key gets the new value and every other byte stays.
// Keys and sections are matched as QSettings reads and writes them.
#pragma once

#include <QByteArray>
#include <QString>

namespace appfw {

// `text` with the value at `path` ("section/key", as QSettings names it; a
// path without '/' lies in [General]) set to `value`. The last line that holds
// the key has its value replaced; a missing key is added after the last key of
// its section, a missing section at the end.
QByteArray WithIniValue(const QByteArray& text, const QString& path, const QByteArray& value);

// The integer at `path` in `text` (its last line), as QSettings would give it
// (a quoted value without its quotes, a list is no number); false when there
// is none.
bool IniInt(const QByteArray& text, const QString& path, int& value);

}  // namespace appfw
