// The command list file Comandos.dat: one row per non-empty line, as stored.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace comandos {

// "<program's drive>:\Quintavelo\Dat\Comandos.dat", mapped to a native path.
QString dataFilePath();

// Rows of the file's bytes (Windows-1252): every line that is not empty, in order.
QStringList parseRows(const QByteArray& bytes);

// False when no file exists at the path (or it cannot be read).
bool loadRows(const QString& nativePath, QStringList* rows);

}  // namespace comandos
