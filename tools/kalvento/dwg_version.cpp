/*
 * Names the release that wrote a drawing file from its first six bytes. checkFile opens the file,
 * reads those bytes and the size, and fills a FileCheck. It then chains headerCode, which
 * normalises the bytes into an upper-cased six-character code, with versionText, which looks that
 * code up in a fixed table.
 */
#include "dwg_version.h"

#include "cp1252.h"

#include <QFile>
#include <QFileInfo>

namespace kalvento {

QByteArray headerCode(const QByteArray& firstBytes)
{
    QByteArray code = firstBytes.left(6);
    // A file shorter than six bytes, for example four bytes, is padded to a full six-character
    // code that matches no row.
    while (code.size() < 6)
        code.append(' ');
    // Upper-casing is done on decoded text, and the result is turned back into bytes for the
    // comparison in versionText.
    return qvtools::encodeCp1252(qvtools::decodeCp1252(code).toUpper());
}

QString versionText(const QByteArray& code)
{
    struct Row {
        const char* code;
        const char* text;
    };
    static const Row table[] = {
        {"AC1021", "AutoCAD© Release 2007"},
        {"AC1018", "AutoCAD© Releases 2004, 2005 e 2006"},
        {"AC1015", "AutoCAD© Releases 2000, 2000i e 2002"},
        {"AC1014", "AutoCAD© Release 14"},
        {"AC1013", "AutoCAD© Release 13"},
        {"AC1012", "AutoCAD© Release 13"},
        {"AC1009", "AutoCAD© Release 12"},
        {"AC1006", "AutoCAD© Release 10"},
        {"AC1005", "AutoCAD© Release 11"},
        {"AC1004", "AutoCAD© Release 9"},
        {"AC1002", "AutoCAD© Release 2.6"},
        {"AC1.50", "AutoCAD© Release 2.05"},
    };
    // The first exact match wins, and several codes may share one text; an unmatched code gets the
    // unknown-version text.
    for (const Row& row : table) {
        if (code == row.code)
            return QString::fromUtf8(row.text);
    }
    return QString::fromUtf8("Versão desconhecida de AutoCAD©...");
}

FileCheck checkFile(const QString& nativePath)
{
    FileCheck result;
    const QFileInfo info(nativePath);
    // A missing path or a folder returns checked false with unreadable false, so the caller can
    // stay silent.
    if (!info.exists() || info.isDir())
        return result;
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.unreadable = true;
        result.errorText = file.errorString();
        return result;
    }
    const QByteArray first = file.read(6);
    // The size comes from the open file, not from the number of bytes read.
    result.size = file.size();
    file.close();
    result.checked = true;
    result.version = versionText(headerCode(first));
    return result;
}

}  // namespace kalvento
