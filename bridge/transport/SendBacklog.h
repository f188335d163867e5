// The bytes of events the send thread has handed to the main thread that are
// not yet written to the sockets. Above a bound the send thread waits, so that
// a busy main thread makes events wait on the bounded send queue instead of
// piling up in its own event queue.
#pragma once

#include <cstddef>

class QObject;

// Waits up to timeoutMs while the backlog is above its bound; true when there
// is room (or shutdown began).
bool waitForSendRoom(int timeoutMs);

// Counts bytes as handed to receiver's thread; posted right after the send,
// so that they leave the backlog once the send has run.
void countHandedOver(QObject* receiver, size_t bytes);
