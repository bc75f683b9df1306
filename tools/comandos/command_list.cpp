/*
 * Locates Comandos.dat on the program's drive, reads it as Windows-1252 text and keeps every
 * non-empty line as one row.
 */
#include "command_list.h"

#include "cp1252.h"
#include "drive_map.h"

#include <QFile>
#include <QFileInfo>

namespace comandos {

QString dataFilePath()
{
    // Built with the program's own drive letter, so it maps to the same drive that holds the
    // program.
    const QString windows = QString(qvtools::programDriveLetter())
                            + QStringLiteral(":\\Quintavelo\\Dat\\Comandos.dat");
    // Empty when that drive has no mapped folder; loadRows then reports failure.
    return qvtools::mapWindowsPath(windows);
}

QStringList parseRows(const QByteArray& bytes)
{
    QStringList rows;
    for (const QString& line : qvtools::splitLines(qvtools::decodeCp1252(bytes))) {
        // "a\r\n\r\n  \r\n" gives two rows: "a" and "  ". Only the truly empty line is dropped.
        if (!line.isEmpty())  // a line of spaces is a row too
            rows << line;
    }
    return rows;
}

bool loadRows(const QString& nativePath, QStringList* rows)
{
    // On any false return, *rows is left untouched.
    if (nativePath.isEmpty() || !QFileInfo(nativePath).isFile())
        return false;
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *rows = parseRows(file.readAll());
    return true;
}

}  // namespace comandos
