// The one trace of a report that could not become an event: a console line
// naming the callback, the report type and why. The traffic log is left alone.
#pragma once

// Writes "report dropped: <callback> type <type>: <why>"; never throws.
void reportDropped(const char* callback, int type, const char* why) noexcept;
