// Compiled Qt resource files, checked before they are registered: Qt trusts
// every offset and name in one, so a file whose offsets point past its end
// crashes the process at the first resource lookup, and one whose names make
// a path that leads back ("", ".", "..", "a/b") makes a listing endless.
#pragma once

#include <cstddef>

// Whether `data` is a resource file (format versions 1 to 3) whose header,
// tree nodes, names and data all lie inside its `size` bytes: the root is a
// folder, each node is reached once from it, each name is one plain path
// element, and each compressed entry declares no more bytes than its
// compressed bytes can give.
bool IsWellFormedResourceData(const unsigned char* data, size_t size);
