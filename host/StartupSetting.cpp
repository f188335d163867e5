/*
 * Fetches a setting's text through a temporary buffer bounded by `size`: the default 32 leaves
 * room for 31 bytes.
 */
#include "StartupSetting.h"

#include <cstring>
#include <vector>

#include <Application.h>

std::string ReadSetting(const char* key, size_t size)
{
    std::vector<char> buffer(size, '\0');
    Application::App().GetSettingsInterface()->GetValue(key, buffer.data(), static_cast<int>(size));
    return std::string(buffer.data(), strnlen(buffer.data(), size));
}
