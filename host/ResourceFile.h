// Compiled Qt resource files, checked before they are registered: Qt trusts
// every offset in one, so a file whose offsets point past its end crashes the
// process at the first resource lookup.
#pragma once

#include <QString>

#include <cstddef>

// Whether `data` is a resource file (format versions 1 to 3) whose header,
// tree nodes, names and data all lie inside its `size` bytes, each node
// reached once from the root.
bool IsWellFormedResourceData(const unsigned char* data, size_t size);

// Registers the file at ":/" when it is a well-formed resource file. A file
// that is not one is left out and named in the log at level 200; an empty path
// or one that is no file fails without a word, as registration itself does.
bool RegisterResourceFile(const QString& path);
