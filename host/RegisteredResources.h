// Resource files registered at ":/" from bytes held in memory: Qt reads them
// on every lookup, so they live as long as Qt may read them, whatever happens
// to the files on disk.
#pragma once

#include <QString>

#include <vector>

// Used on the main thread only, like all resource registration of the host.
class RegisteredResources {
public:
    // The one instance: never destroyed, as late lookups may still read it.
    static RegisteredResources& instance();

    // Registers `bytes` (a checked resource file) under the name `path`.
    bool add(const QString& path, std::vector<unsigned char> bytes);
    // Unregisters the earliest bytes registered under `path`; false when there
    // are none.
    bool remove(const QString& path);

private:
    RegisteredResources() = default;

    struct Entry {
        QString path;
        std::vector<unsigned char> bytes;
    };
    std::vector<Entry> m_registered;
    // Unregistered, but a QResource (an open QFile) still reads them.
    std::vector<std::vector<unsigned char>> m_stillRead;
};
