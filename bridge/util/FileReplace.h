// A file replaced only by a complete, checked write: the new content goes to
// a temporary beside the file, named "<file name>.TVornel-partial-" and six
// letters or digits; every write, the sync to disk and the close are checked,
// and only then is the temporary renamed over the file. On failure the file
// stays as it was and the temporary is removed.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// Replaces the file at path (or, for a symbolic link, the file it names) with
// content; the reason when it could not, nothing when it was replaced.
std::optional<QString> replaceFile(const QString& path, const QByteArray& content);

// Whether fileName is a temporary replaceFile writes for a file named
// finalName in the same folder.
bool isReplaceTemporary(const QString& fileName, const QString& finalName);
