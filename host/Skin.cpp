#include "Skin.h"

#include <QFileInfo>

#include <Application.h>

#include "ResourceFile.h"
#include "RunInMainThread.h"

namespace {

QString fromUtf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

// Reads a 32-bit little-endian length; false when fewer than 4 bytes remain.
bool readLength(const unsigned char*& cursor, size_t& remaining, uint32_t& value)
{
    if (remaining < 4) return false;
    // Each byte is widened before its shift, so the top byte cannot run into the sign bit of an
    // int. Bytes 10 01 00 00 (hex) give 272.
    value = static_cast<uint32_t>(cursor[0]) | static_cast<uint32_t>(cursor[1]) << 8 |
            static_cast<uint32_t>(cursor[2]) << 16 | static_cast<uint32_t>(cursor[3]) << 24;
    cursor += 4;
    remaining -= 4;
    return true;
}

}  // namespace

void OnInitSkin()
{
    Application::App().GetSkinInterface()->InitSkin();
    setSkin(ConfigHelper().GetInt("SKIN", "Index", 1));
}

QString SvgVariant(const QString& path)
{
    if (path.size() < 4) return QString();
    // "skins/blue.rcc" becomes "skins/blueSVG.rcc".
    return path.left(path.size() - 4) + QStringLiteral("SVG") + path.right(4);
}

void setSkin(int index)
{
    Application::AppObject& app = Application::App();
    Application::SkinInterface* skin = app.GetSkinInterface();
    QString path = fromUtf8(skin->GetSkinFile(index));
    if (!path.endsWith(QStringLiteral("svg.rcc"), Qt::CaseInsensitive)) {
        const QString variant = SvgVariant(path);
        if (!variant.isEmpty() && QFileInfo::exists(variant)) path = variant;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;

    RegisterResourceFile(path);
    if (const char* common = skin->GetCommonSkinFile())
        RegisterResourceFile(QString::fromUtf8(common));
    app.GetMessageBus()->Subscribe(app.GetClientId(), kSkinChangeMessage, &OnSkinChange);
    ConfigHelper().SetInt("SKIN", "Index", index);
}

SkinChange ParseSkinChange(const char* data, int length)
{
    SkinChange change;
    if (data == nullptr || length <= 0) return change;
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(data);
    size_t remaining = static_cast<size_t>(length);
    uint32_t oldLength = 0;
    if (!readLength(cursor, remaining, oldLength)) return change;
    // Lengths come from outside: compare them with what remains before moving.
    if (oldLength <= remaining) {
        change.oldPath.assign(reinterpret_cast<const char*>(cursor), oldLength);
        cursor += oldLength;
        remaining -= oldLength;
    }
    uint32_t newLength = 0;
    if (readLength(cursor, remaining, newLength) && newLength <= remaining)
        change.newPath.assign(reinterpret_cast<const char*>(cursor), newLength);
    return change;
}

void OnSkinChange(int, const char* data, int length)
{
    const SkinChange change = ParseSkinChange(data, length);
    RunInMainThread([change] {
        // Each path up to its first NUL.
        UnregisterResourceFile(QString::fromUtf8(change.oldPath.c_str()));
        RegisterResourceFile(QString::fromUtf8(change.newPath.c_str()));
    });
}
