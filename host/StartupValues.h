// What main owns for its whole run and both framework callbacks refer to.
#pragma once

#include <string>

class QCoreApplication;

struct StartupValues {
    std::string load_skin = "0";
    std::string load_lang = "0";
    std::string UIHDpiAware = "0";
    std::string gui = "0";
    std::string useInteraction = "0";
    std::string plugin_file;
    // Created by the settings step, never deleted.
    QCoreApplication* application = nullptr;
    // main's own arguments: the Qt application object keeps a reference to the count.
    int* argc = nullptr;
    char** argv = nullptr;

    // plugin_file without its first 8 bytes (bytes, not characters).
    std::string pluginName() const
    {
        return plugin_file.size() > 8 ? plugin_file.substr(8) : std::string();
    }
};
