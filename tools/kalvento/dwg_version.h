// Which release wrote a drawing file, from the version code in its first six bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace kalvento {

// The six header characters as the check reads them: a shorter file leaves the
// rest as spaces, and the text is turned to upper case.
QByteArray headerCode(const QByteArray& firstBytes);

// The release text of the version table for an (upper-cased) six-character code.
QString versionText(const QByteArray& code);

struct FileCheck {
    bool checked = false;  // false: no file at the path, or it could not be read
    bool unreadable = false;
    QString errorText;
    qint64 size = 0;
    QString version;
};

// Reads the first six bytes of the file and looks the code up.
FileCheck checkFile(const QString& nativePath);

}  // namespace kalvento
