#include "ResourceFile.h"

#include <QFile>
#include <QResource>

#include <Application.h>

#include <vector>

#include "RegisteredResources.h"
#include "RegularFile.h"
#include "ResourceCheck.h"

namespace {

// A skin file is small; a file larger than this is not read into memory.
constexpr size_t kMaxResourceFile = size_t{1} << 30;

}  // namespace

bool RegisterResourceFile(const QString& path)
{
    if (path.isEmpty()) return false;
    std::vector<unsigned char> bytes;
    const FileRead read = ReadRegularFile(path, kMaxResourceFile, bytes);
    if (read == FileRead::NoFile) return false;
    if (read != FileRead::Read || !IsWellFormedResourceData(bytes.data(), bytes.size())) {
        Application::App().GetLogger()->Log(200, "%s is not a resource file: ignored",
                                            QFile::encodeName(path).constData());
        return false;
    }
    return RegisteredResources::instance().add(path, std::move(bytes));
}

bool UnregisterResourceFile(const QString& path)
{
    // A file registered by its path elsewhere in the process goes as before.
    return RegisteredResources::instance().remove(path) || QResource::unregisterResource(path);
}
