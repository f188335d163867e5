// One INI value as QSettings (IniFormat) gives it.
#pragma once

#include <QByteArray>
#include <QVariant>

namespace appfw {

// The value in `text` from `from` (just after '=') to `to` (the end of its
// line): blanks around it dropped, quotes and escapes undone, a list where an
// unquoted ',' splits it, "@ByteArray(...)", "@String(...)", "@Variant(...)",
// "@DateTime(...)", "@Invalid()" and "@@" decoded; the geometry forms (@Rect,
// @Size, @Point) stay text. Bytes are Latin-1, or UTF-8 when `utf8`.
QVariant IniValue(const QByteArray& text, int from, int to, bool utf8);

}  // namespace appfw
