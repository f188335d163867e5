#include "IniText.h"

#include <QStringList>

namespace appfw {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// How QSettings writes a section or key: letters, digits, '_', '-' and '.' as
// they are, '/' as '\', others as %XX or %UXXXX.
QByteArray escaped(const QString& name)
{
    QByteArray out;
    for (const QChar c : name) {
        const uint ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                   (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
    return out;
}

// How QSettings reads one back: '\' is '/', %XX and %UXXXX are characters,
// every other byte is Latin-1.
QString unescaped(const QByteArray& name)
{
    QString out;
    for (int i = 0; i < name.size();) {
        const char ch = name.at(i);
        if (ch == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        const int digits = i + 1 < name.size() && name.at(i + 1) == 'U' ? 4 : 2;
        const int first = i + 1 + (digits == 4 ? 1 : 0);
        bool ok = false;
        const uint code = ch == '%' && first + digits <= name.size()
                              ? name.mid(first, digits).toUInt(&ok, 16)
                              : 0;
        if (!ok) {
            out += QLatin1Char(ch);
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

// The section a header names; "" for [General], the root.
QString sectionOf(const QByteArray& header)
{
    const QByteArray name = header.trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0) return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0) return QStringLiteral("General");
    return unescaped(name);
}

struct Line {
    int start;  // first byte
    int end;    // first byte of the line ending (or of the next line)
    int next;   // first byte of the next line
};

QList<Line> linesOf(const QByteArray& text)
{
    QList<Line> lines;
    for (int start = 0; start < text.size();) {
        int newline = text.indexOf('\n', start);
        const int next = newline < 0 ? text.size() : newline + 1;
        int end = newline < 0 ? text.size() : newline;
        if (end > start && text.at(end - 1) == '\r') --end;
        lines.append({start, end, next});
        start = next;
    }
    return lines;
}

}  // namespace

namespace {

// Where `path` stands in `text`: the line that holds it, and the line after
// which it would be added.
struct Place {
    QList<Line> lines;
    QString section, key;
    int keyLine = -1, anchor = -1;
};

Place find(const QByteArray& text, const QString& path)
{
    Place place;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    place.section = parts.size() > 1 ? parts.first() : QString();
    place.key = (parts.size() > 1 ? QStringList(parts.mid(1)) : parts).join(QLatin1Char('/'));
    place.lines = linesOf(text);
    QString current;  // keys before any header lie in the root
    for (int i = 0; i < place.lines.size(); ++i) {
        const Line& line = place.lines[i];
        const QByteArray content = text.mid(line.start, line.end - line.start);
        const QByteArray trimmed = content.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) continue;
        if (trimmed.startsWith('[')) {
            const int close = trimmed.indexOf(']');
            current = sectionOf(trimmed.mid(1, close < 0 ? -1 : close - 1));
            if (current == place.section) place.anchor = i;
            continue;
        }
        const int equals = content.indexOf('=');
        if (current != place.section || equals < 0) continue;
        place.anchor = i;
        if (unescaped(content.left(equals).trimmed()) == place.key) place.keyLine = i;
    }
    return place;
}

// The first byte of the value on a key line: after '=' and its blanks.
int valueStart(const QByteArray& text, const Line& line)
{
    int from = text.indexOf('=', line.start) + 1;
    while (from < line.end && (text.at(from) == ' ' || text.at(from) == '\t')) ++from;
    return from;
}

}  // namespace

bool IniInt(const QByteArray& text, const QString& path, int& value)
{
    const Place place = find(text, path);
    if (place.keyLine < 0) return false;
    const Line& line = place.lines[place.keyLine];
    const int from = valueStart(text, line);
    QByteArray raw = text.mid(from, line.end - from);
    // A quoted value, or one up to a comment; a list (a comma) is no number.
    if (raw.startsWith('"')) {
        const int close = raw.indexOf('"', 1);
        raw = close < 0 ? QByteArray() : raw.mid(1, close - 1);
    } else if (raw.indexOf(';') >= 0) {
        raw.truncate(raw.indexOf(';'));
    }
    if (raw.contains(',')) return false;
    bool ok = false;
    const int read = QString::fromUtf8(raw).trimmed().toInt(&ok);
    if (ok) value = read;
    return ok;
}

QByteArray WithIniValue(const QByteArray& text, const QString& path, const QByteArray& value)
{
    const Place place = find(text, path);
    const QByteArray eol = text.contains("\r\n") ? "\r\n" : "\n";
    QByteArray out = text;
    if (place.keyLine >= 0) {
        // The key as written and the blanks after '=' stay.
        const Line& line = place.lines[place.keyLine];
        const int from = valueStart(text, line);
        return out.replace(from, line.end - from, value);
    }
    const QByteArray entry = escaped(place.key) + '=' + value + eol;
    if (place.anchor >= 0) {
        const Line& line = place.lines[place.anchor];
        return out.insert(line.next, (line.next == line.end ? eol : QByteArray()) + entry);
    }
    if (!out.isEmpty()) out += (out.endsWith('\n') ? QByteArray() : eol) + eol;
    const QString& section = place.section;
    const QByteArray header = section.isEmpty() ? QByteArray("General")
                              : section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0
                                  ? "%" + escaped(section)
                                  : escaped(section);
    return out + '[' + header + ']' + eol + entry;
}

}  // namespace appfw
