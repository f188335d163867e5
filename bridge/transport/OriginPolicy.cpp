/*
 * Turns the setting into a list of normalised origins and tests handshakes against it. Both sides
 * pass through normalised, so comparing plain strings decides a match.
 */
#include "transport/OriginPolicy.h"

#include <QUrl>

namespace {

int defaultPort(const QString& scheme)
{
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    return -1;
}

}  // namespace

std::optional<QString> OriginPolicy::normalised(const QString& origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    QString text = scheme + "://" + (host.contains(':') ? "[" + host + "]" : host);
    const int port = url.port();
    if (port >= 0 && port != defaultPort(scheme)) text += ":" + QString::number(port);
    return text;
}

std::optional<OriginPolicy> OriginPolicy::fromSetting(const QString& allowedOrigins,
                                                      QString* invalidEntry)
{
    OriginPolicy policy;
    // Taken from the raw text, not the list: "," is not blank, so it restricts with no origins
    // listed, and then just an empty origin passes.
    policy.m_restricted = !allowedOrigins.trimmed().isEmpty();
    for (const QString& entry : allowedOrigins.split(',')) {
        const QString origin = entry.trimmed();
        if (origin.isEmpty()) continue;
        const std::optional<QString> form = normalised(origin);
        if (!form) {
            if (invalidEntry) *invalidEntry = origin;
            return std::nullopt;
        }
        policy.m_origins.append(*form);
    }
    return policy;
}

bool OriginPolicy::accepts(const QString& origin) const
{
    if (!m_restricted || origin.isEmpty()) return true;
    const std::optional<QString> form = normalised(origin);
    return form && m_origins.contains(*form);
}
