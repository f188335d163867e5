#include "RegisteredResources.h"

#include <QResource>

#include <algorithm>

RegisteredResources& RegisteredResources::instance()
{
    static RegisteredResources* resources = new RegisteredResources();
    return *resources;
}

bool RegisteredResources::add(const QString& path, std::vector<unsigned char> bytes)
{
    // A vector's buffer stays where it is when the vector moves.
    if (bytes.empty() || !QResource::registerResource(bytes.data())) return false;
    m_registered.push_back(Entry{path, std::move(bytes)});
    return true;
}

bool RegisteredResources::remove(const QString& path)
{
    const auto entry = std::find_if(m_registered.begin(), m_registered.end(),
                                    [&](const Entry& e) { return e.path == path; });
    if (entry == m_registered.end()) return false;
    // False: out of the resource list, but still referred to; the bytes stay.
    if (!QResource::unregisterResource(entry->bytes.data()))
        m_stillRead.push_back(std::move(entry->bytes));
    m_registered.erase(entry);
    return true;
}
