#include "atomic_save.h"

#include <QFileInfo>
#include <QSaveFile>

namespace qvtools {

bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    if (info.exists() && info.isDir()) {
        *error = QStringLiteral("é uma pasta");
        return false;
    }
    // A rename would replace a read-only file as easily as any other, so refuse it here.
    if (info.exists() && !info.isWritable()) {
        *error = QStringLiteral("arquivo somente para leitura");
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        *error = file.errorString();
        file.cancelWriting();
        file.commit();  // removes the temporary file; the old file stays
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace qvtools
