/*
 * Turns the comma-separated setting into a list of trimmed origins and checks handshakes against
 * it.
 */
#include "transport/OriginPolicy.h"

OriginPolicy OriginPolicy::fromSetting(const QString& allowedOrigins)
{
    OriginPolicy policy;
    // A setting of "," alone still restricts: the list stays empty and every non-empty origin is
    // refused.
    policy.m_restricted = !allowedOrigins.trimmed().isEmpty();
    for (const QString& entry : allowedOrigins.split(',')) {
        const QString origin = entry.trimmed();
        if (!origin.isEmpty()) policy.m_origins.append(origin);
    }
    return policy;
}

bool OriginPolicy::accepts(const QString& origin) const
{
    if (!m_restricted || origin.isEmpty()) return true;
    return m_origins.contains(origin, Qt::CaseInsensitive);
}
