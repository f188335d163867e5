#include "reports/DroppedReport.h"

#include <QDebug>

void reportDropped(const char* callback, int type, const char* why) noexcept
{
    try {
        qDebug().noquote().nospace()
            << "report dropped: " << callback << " type " << type << ": " << why;
    } catch (...) {
        // No memory for the line either: the report goes without a trace.
    }
}
