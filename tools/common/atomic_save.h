// Saving a file so that the old content is never lost: the new content goes to a
// temporary file beside it, which then replaces the old file in one rename.
#pragma once

#include <QByteArray>
#include <QString>

namespace qvtools {

// False, with *error set and the old file (if any) left exactly as it was, when
// the file cannot be written: read-only file or folder, missing folder, full disk.
bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error);

}  // namespace qvtools
