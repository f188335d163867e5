#include "IniValue.h"

#include <QDataStream>
#include <QStringList>
#include <QTextCodec>

namespace appfw {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The character a one-letter escape stands for.
bool simpleEscape(char code, char& meant)
{
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto& escape : kEscapes) {
        if (escape[0] == code) {
            meant = escape[1];
            return true;
        }
    }
    return false;
}

int digitValue(char ch, int base)
{
    if (ch >= '0' && ch <= '9' && ch - '0' < base) return ch - '0';
    if (base == 16 && ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (base == 16 && ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

void chopBlanks(QString& text, int limit)
{
    int n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

// Undoes quoting and escapes; true when an unquoted ',' made it a list.
class Unescaper {
public:
    Unescaper(const QByteArray& text, int from, int to, QTextCodec* codec)
        : m_text(text), m_i(from), m_to(to), m_codec(codec)
    {
    }

    bool run(QString& value, QStringList& list)
    {
        skipBlanks();
        m_chopLimit = 0;
        bool chop = true;
        while (m_i < m_to && chop) {
            const char ch = m_text.at(m_i);
            if (ch == '\\')
                chop = escape(value);
            else if (ch == '"')
                quote(value);
            else if (ch == ',' && !m_inQuotes)
                nextItem(value, list);
            else
                plain(value);
        }
        // A value that ends inside an escape keeps its blanks.
        if (chop && !m_quoted) chopBlanks(value, m_chopLimit);
        if (m_isList) list.append(value);
        return m_isList;
    }

private:
    void skipBlanks()
    {
        while (m_i < m_to && isBlank(m_text.at(m_i))) ++m_i;
    }

    // False when the text ends inside the escape.
    bool escape(QString& value)
    {
        if (++m_i >= m_to) return false;
        const char code = m_text.at(m_i++);
        char meant = 0;
        int base = 0;
        if (simpleEscape(code, meant)) {
            value += QLatin1Char(meant);
        } else if (code == 'x') {
            if (m_i >= m_to) return false;
            if (digitValue(m_text.at(m_i), 16) >= 0) base = 16;
        } else if (code >= '0' && code <= '7') {
            base = 8;
            --m_i;
        } else if (code == '\n' || code == '\r') {
            // A continued line: its line ending goes.
            if (m_i < m_to && (m_text.at(m_i) == '\n' || m_text.at(m_i) == '\r') &&
                m_text.at(m_i) != code)
                ++m_i;
        }
        if (base != 0) {
            uint number = 0;
            for (int d; m_i < m_to && (d = digitValue(m_text.at(m_i), base)) >= 0; ++m_i)
                number = number * static_cast<uint>(base) + static_cast<uint>(d);
            value += QChar(static_cast<ushort>(number));
            if (m_i >= m_to) return false;
        }
        m_chopLimit = value.size();
        return true;
    }

    void quote(QString& value)
    {
        ++m_i;
        m_quoted = true;
        m_inQuotes = !m_inQuotes;
        if (m_inQuotes) return;
        skipBlanks();
        m_chopLimit = value.size();
    }

    void nextItem(QString& value, QStringList& list)
    {
        if (!m_quoted) chopBlanks(value, m_chopLimit);
        m_isList = true;
        list.append(value);
        value.clear();
        m_quoted = false;
        ++m_i;
        skipBlanks();
        m_chopLimit = 0;
    }

    void plain(QString& value)
    {
        int j = m_i + 1;
        while (j < m_to && m_text.at(j) != '\\' && m_text.at(j) != '"' && m_text.at(j) != ',') ++j;
        const char* bytes = m_text.constData() + m_i;
        value += m_codec ? m_codec->toUnicode(bytes, j - m_i) : QString::fromLatin1(bytes, j - m_i);
        m_i = j;
    }

    const QByteArray& m_text;
    int m_i;
    const int m_to;
    QTextCodec* const m_codec;
    int m_chopLimit = 0;
    bool m_isList = false;
    bool m_inQuotes = false;
    bool m_quoted = false;
};

QVariant fromStream(const QString& text, int offset, QDataStream::Version version)
{
    QByteArray bytes = text.mid(offset).toLatin1();
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream.setVersion(version);
    QVariant value;
    stream >> value;
    return value;
}

QVariant decoded(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@'))) return text;
    if (text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return text.mid(11, text.size() - 12).toLatin1();
        if (text.startsWith(QLatin1String("@String("))) return text.mid(8, text.size() - 9);
        if (text.startsWith(QLatin1String("@Variant(")))
            return fromStream(text, 9, QDataStream::Qt_4_0);
        if (text.startsWith(QLatin1String("@DateTime(")))
            return fromStream(text, 10, QDataStream::Qt_5_6);
        if (text == QLatin1String("@Invalid()")) return QVariant();
    }
    if (text.startsWith(QLatin1String("@@"))) return text.mid(1);
    return text;
}

// A list stays texts ("@@" for '@') unless an item is an '@' form: then every
// item is decoded.
QVariant decodedList(const QStringList& list)
{
    QStringList texts = list;
    for (QString& item : texts) {
        if (!item.startsWith(QLatin1Char('@'))) continue;
        if (!item.startsWith(QLatin1String("@@"))) {
            QVariantList values;
            for (const QString& each : list) values.append(decoded(each));
            return values;
        }
        item.remove(0, 1);
    }
    return texts;
}

}  // namespace

QVariant IniValue(const QByteArray& text, int from, int to, bool utf8)
{
    QString value;
    QStringList list;
    QTextCodec* codec = utf8 ? QTextCodec::codecForName("UTF-8") : nullptr;
    if (Unescaper(text, from, to, codec).run(value, list)) return decodedList(list);
    return decoded(value);
}

}  // namespace appfw
