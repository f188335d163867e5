#include "IniText.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include "IniValue.h"

namespace appfw {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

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

// How QSettings reads one back, appended to `out`: '\' is '/', %XX and %UXXXX
// are characters, every other byte is Latin-1.
void unescapeInto(const QByteArray& text, int from, int to, QString& out)
{
    for (int i = from; i < to;) {
        const char ch = text.at(i);
        if (ch == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            out += QLatin1Char(ch);
            ++i;
            continue;
        }
        const int digits = text.at(i + 1) == 'U' ? 4 : 2;
        const int first = i + 1 + (digits == 4 ? 1 : 0);
        bool ok = false;
        const int code = first + digits <= to ? text.mid(first, digits).toInt(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
}

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
bool isLineEnd(char ch) { return ch == '\n' || ch == '\r'; }

// One line as QSettings reads lines: it may span several lines of the file.
struct Line {
    int start = -1;   // first byte; -1: none
    int end = 0;      // the byte after it: a line ending, a ';' or the end
    int equals = -1;  // its first '=' outside quotes
};

// The next line from `pos` that holds anything, up to `to`: blanks and
// comments skipped, a line going on after '\' and inside quotes.
bool nextLine(const QByteArray& text, int& pos, int to, Line& line)
{
    line = Line();
    line.start = pos;
    while (line.start < to && isBlank(text.at(line.start))) ++line.start;
    bool quoted = false;
    int i = line.start;
    while (i < to) {
        const char ch = text.at(i++);
        if (ch == '=') {
            if (!quoted && line.equals < 0) line.equals = i - 1;
        } else if (isLineEnd(ch)) {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < to) {
                const char next = text.at(i++);
                if (i < to && isLineEnd(next) && isLineEnd(text.at(i)) && text.at(i) != next) ++i;
            }
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';') {
            if (i != line.start + 1) {
                if (quoted) continue;
                --i;
                break;
            }
            // A comment line.
            while (i < to && !isLineEnd(text.at(i))) ++i;
            while (i < to && isBlank(text.at(i))) ++i;
            line.start = i;
        }
    }
    pos = i;
    line.end = i;
    return line.end > line.start;
}

// One part of the text under one header (the first part: before any header).
struct Section {
    QString name;  // as QSettings keys it: "" for [General], else "<name>/"
    Line header;
    int from = 0, to = 0;
};

QString sectionName(const QByteArray& text, const Line& line)
{
    const int close = text.indexOf(']', line.start);
    const int end = close < 0 || close >= line.end ? line.end : close;
    const QByteArray name = text.mid(line.start + 1, end - line.start - 1).trimmed();
    if (qstricmp(name.constData(), "general") == 0) return QString();
    QString out;
    if (qstricmp(name.constData(), "%general") == 0)
        out = QLatin1String(name.constData() + 1);
    else
        unescapeInto(name, 0, name.size(), out);
    return out + QLatin1Char('/');
}

QList<Section> sectionsOf(const QByteArray& text)
{
    QList<Section> sections;
    Section current;
    int pos = text.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    Line line;
    while (nextLine(text, pos, text.size(), line)) {
        if (text.at(line.start) != '[') continue;
        current.to = line.start;
        sections.append(current);
        current.name = sectionName(text, line);
        current.header = line;
        current.from = pos;
    }
    current.to = text.size();
    sections.append(current);
    return sections;
}

struct Entry {
    QString key;  // the whole key: the section's name and the line's key
    Line line;
};

QList<Entry> entriesOf(const QByteArray& text, const Section& section)
{
    QList<Entry> entries;
    int pos = section.from;
    Line line;
    while (nextLine(text, pos, section.to, line)) {
        if (line.equals < 0) continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
            --keyEnd;
        Entry entry{section.name, line};
        unescapeInto(text, line.start, keyEnd, entry.key);
        entries.append(entry);
    }
    return entries;
}

// The one section QSettings parses to look up `key`: for a key with '/', the
// last in the order of names at or before the key, when the key starts with
// it; the root otherwise. False: it parses none.
bool lookupSection(const QList<Section>& sections, const QString& key, QString& name)
{
    name.clear();
    if (!key.contains(QLatin1Char('/'))) return true;
    const QString* best = nullptr;
    for (const Section& section : sections)
        if (!(key < section.name) && (best == nullptr || *best < section.name))
            best = &section.name;
    if (best == nullptr || best->isEmpty() || !key.startsWith(*best)) return false;
    name = *best;
    return true;
}

// Where `path` stands in `text`: the line QSettings reads it from, and the
// line after which it would be added.
struct Place {
    QString section;  // where it is added, as QSettings writes it: "" or "<name>/"
    QString key;      // its key inside that section
    Line read;        // the line it is read from
    Line anchor;      // the line it would be added after
};

Place find(const QByteArray& text, const QString& path)
{
    Place place;
    const QString key = path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    const int slash = key.indexOf(QLatin1Char('/'));
    place.section = slash < 0 ? QString() : key.left(slash + 1);
    place.key = key.mid(slash + 1);
    const QList<Section> sections = sectionsOf(text);
    QString lookup;
    const bool readable = lookupSection(sections, key, lookup);
    for (const Section& section : sections) {
        const bool reads = readable && section.name == lookup;
        if (section.name != place.section && !reads) continue;
        if (section.name == place.section && section.header.start >= 0)
            place.anchor = section.header;
        for (const Entry& entry : entriesOf(text, section)) {
            if (section.name == place.section) place.anchor = entry.line;
            if (reads && entry.key == key) place.read = entry.line;
        }
    }
    return place;
}

// The end of the last line of the file that `line` touches.
int lineEndOf(const QByteArray& text, const Line& line)
{
    int end = line.end;
    while (end < text.size() && !isLineEnd(text.at(end))) ++end;
    return end;
}

// The line ending of the file's first line; "\n" when it has none.
QByteArray lineEnding(const QByteArray& text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\n') return "\n";
        if (text.at(i) == '\r')
            return i + 1 < text.size() && text.at(i + 1) == '\n' ? "\r\n" : "\r";
    }
    return "\n";
}

QByteArray header(const QString& section)
{
    const QString name = section.left(section.size() - 1);
    if (name.isEmpty()) return "[General]";
    const bool general = name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
    return '[' + (general ? "%" : QByteArray()) + escaped(name) + ']';
}

}  // namespace

bool IniInt(const QByteArray& text, const QString& path, int& value)
{
    const Place place = find(text, path);
    if (place.read.start < 0) return false;
    const bool utf8 = text.startsWith(kByteOrderMark);
    bool ok = false;
    const int read = IniValue(text, place.read.equals + 1, place.read.end, utf8).toInt(&ok);
    if (ok) value = read;
    return ok;
}

QByteArray WithIniValue(const QByteArray& text, const QString& path, const QByteArray& value)
{
    const Place place = find(text, path);
    QByteArray out = text;
    if (place.read.start >= 0) {
        // The key as written and the blanks after '=' stay.
        int from = place.read.equals + 1;
        while (from < text.size() && (text.at(from) == ' ' || text.at(from) == '\t')) ++from;
        return out.replace(from, lineEndOf(text, place.read) - from, value);
    }
    const QByteArray eol = lineEnding(text);
    const QByteArray entry = escaped(place.key) + '=' + value + eol;
    if (place.anchor.start >= 0) {
        int at = lineEndOf(text, place.anchor);
        if (at == text.size()) return out + eol + entry;
        at += text.mid(at, 2) == "\r\n" ? 2 : 1;
        return out.insert(at, entry);
    }
    if (!out.isEmpty()) out += (isLineEnd(out.back()) ? QByteArray() : eol) + eol;
    return out + header(place.section) + eol + entry;
}

}  // namespace appfw
