#include "util/TextHelpers.h"

#include <iconv.h>

#include <algorithm>

#include <QString>
#include <QTextCodec>

void Stringsplit(const std::string& text, char separator, std::vector<std::string>& fields)
{
    // An empty text adds no field at all, whereas "a,,b" split at a comma adds "a", "" and "b",
    // and "a," adds "a" and "".
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            return;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string shownBytes(const char* data, size_t size, size_t maxShown)
{
    static const char* const kHex = "0123456789abcdef";
    const size_t shown = std::min(size, maxShown);
    std::string text;
    text.reserve(shown + 32);
    for (size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xf];
        }
    }
    if (shown < size) text += "...";
    text += " (" + std::to_string(size) + " bytes)";
    return text;
}

std::string gbkToUtf8(const std::string& text)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    if (text.empty()) {
        iconv_close(cd);
        return std::string();
    }
    // iconv wants a writable pointer and moves it along, so it works on a copy.
    std::string input = text;
    // A two-byte GBK character needs at most three bytes in UTF-8, so three per input byte is
    // always enough. The extra byte is held back from iconv for the closing NUL.
    std::vector<char> output(text.size() * 3 + 1, '\0');
    char* in = &input[0];
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size() - 1;
    size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    // Closed before the result is examined, so that the failure path releases it too.
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) return std::string();
    *out = '\0';
    // Built from a C string, so the result ends at the first NUL in the converted text.
    return std::string(output.data());
}

std::string utf8ToGbk(const std::string& text)
{
    const QString unicode = QString::fromUtf8(text.c_str());
    // The codec belongs to Qt and must not be deleted here.
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    if (codec == nullptr) return std::string();
    const QByteArray bytes = codec->fromUnicode(unicode);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Has the shape of a libcurl write function, where returning fewer bytes than were offered aborts
// the transfer.
size_t WriteCallback(void* data, size_t size, size_t count, std::string* out)
{
    out->append(static_cast<const char*>(data), size * count);
    return size * count;
}
