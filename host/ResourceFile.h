// Registering a user's resource file at ":/": read once, checked, and
// registered from the very bytes that were checked, so that a change of the
// file on disk changes nothing until it is registered again.
#pragma once

#include <QString>

// Registers the file at ":/" when it is a regular file holding a well-formed
// resource file. A file that is not one is left out and named in the log at
// level 200; an empty path or one that is no regular file fails without a
// word, as registration itself does. On the main thread.
bool RegisterResourceFile(const QString& path);

// Unregisters the resource file registered under `path`. On the main thread.
bool UnregisterResourceFile(const QString& path);
