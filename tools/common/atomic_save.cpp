#include "atomic_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("a pasta não existe");
        return false;
    }

    QTemporaryFile temp(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        *error = temp.errorString();
        return false;
    }
    const bool written = temp.write(data) == data.size() && temp.flush();
#ifdef Q_OS_UNIX
    const bool synced = written && ::fsync(temp.handle()) == 0;
#else
    const bool synced = written;
#endif
    // Qt can report a short write (a full disk, a file size limit) as complete, so
    // the size on disk is what tells.
    if (!synced || QFileInfo(temp.fileName()).size() != data.size()) {
        *error = temp.error() != QFileDevice::NoError ? temp.errorString()
                                                       : QStringLiteral("gravação incompleta (disco cheio?)");
        return false;  // the temporary file is removed with `temp`
    }
    if (info.exists())
        temp.setPermissions(QFile::permissions(path));
    temp.close();

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), ec);
    if (ec) {
        *error = QString::fromStdString(ec.message());
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

}  // namespace qvtools
