// Which browser pages may open a connection: the allowedOrigins setting, a
// comma-separated list of origins ("http://localhost:8080"). A browser sends
// the page's origin with every handshake and lets any page connect anywhere,
// so without a list any web site open on this machine could drive the base
// stations. Programs send no Origin and are always accepted.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class OriginPolicy {
public:
    // Unset (blank): every origin is accepted, as without the setting. An
    // entry that is not an origin (scheme, host, optional port, nothing
    // after) gives nothing, with the entry in *invalidEntry.
    static std::optional<OriginPolicy> fromSetting(const QString& allowedOrigins,
                                                   QString* invalidEntry = nullptr);

    // The form browsers send: scheme and host in lower case, no default
    // port; nothing when the text is not an origin.
    static std::optional<QString> normalised(const QString& origin);

    bool restricted() const { return m_restricted; }
    // The listed origins, normalised.
    const QStringList& origins() const { return m_origins; }
    // Whether a handshake with this Origin header (empty: none) is accepted.
    bool accepts(const QString& origin) const;

private:
    bool m_restricted = false;
    QStringList m_origins;
};
