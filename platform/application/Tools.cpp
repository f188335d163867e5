// Operating-system tools of the framework.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"

namespace Tools {

void EnableOSXDockIcon(bool showDockIcon, bool interactive)
{
    // The Dock icon belongs to AppKit; the bundle starts as an agent
    // (LSUIElement), and the choice is kept in the record.
    Application::Control::Record("EnableOSXDockIcon", {showDockIcon, interactive});
}

int os_get_executable_path(char* out, int size, const char* relative)
{
    int written = 0;
    if (out != nullptr && size > 0 && relative != nullptr && *relative != '\0') {
        const QString path =
            QDir::cleanPath(QDir(appfw::executableDir()).filePath(QFile::decodeName(relative)));
        const QByteArray bytes = QFile::encodeName(path);
        // A path that does not fit is refused whole rather than cut.
        if (QFileInfo(path).isFile() && bytes.size() < size) {
            std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
            written = bytes.size();
        }
    }
    Application::Control::Record(
        "os_get_executable_path",
        {appfw::text(relative), size, written > 0 ? appfw::text(out) : nullptr, written});
    return written;
}

void* os_dlopen(const char* path)
{
    if (path == nullptr) return nullptr;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    const char* error = handle == nullptr ? dlerror() : nullptr;
    Application::Control::Record("os_dlopen",
                                 {appfw::text(path), handle != nullptr, appfw::text(error)});
    if (error != nullptr) Application::App().GetLogger()->Log(100, "dlopen: %s", error);
    return handle;
}

void os_close_current_process()
{
    Application::Control::Record("os_close_current_process", nlohmann::json::array());
    ConfigHelper().Close();
    TestModeHelper().Close();
    appfw::closeLog();
}

}  // namespace Tools
