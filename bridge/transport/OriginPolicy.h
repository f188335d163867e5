// Which browser pages may open a connection: the allowedOrigins setting, a
// comma-separated list of origins ("http://localhost:8080"). A browser sends
// the page's origin with every handshake and lets any page connect anywhere,
// so without a list any web site open on this machine could drive the base
// stations. Programs send no Origin and are always accepted.
#pragma once

#include <QString>
#include <QStringList>

class OriginPolicy {
public:
    // Unset (blank): every origin is accepted, as without the setting.
    static OriginPolicy fromSetting(const QString& allowedOrigins);

    bool restricted() const { return m_restricted; }
    const QStringList& origins() const { return m_origins; }
    // Whether a handshake with this Origin header (empty: none) is accepted.
    // Origins compare without regard to letter case, as browsers write them
    // in lower case.
    bool accepts(const QString& origin) const;

private:
    bool m_restricted = false;
    QStringList m_origins;
};
