// Windows-1252 ("ANSI") text: the encoding of every text file the programs read and write.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qvtools {

QString decodeCp1252(const QByteArray& bytes);
QChar cp1252ToUnicode(unsigned char byte);

// Characters with no Windows-1252 byte become '?'; *lossless tells whether any did.
QByteArray encodeCp1252(const QString& text, bool* lossless = nullptr);
// The byte of one character, or -1 when Windows-1252 has none.
int unicodeToCp1252(QChar c);

// Lines of a text; CR LF, a lone CR and a lone LF all end a line. A final line
// end does not start another line.
QStringList splitLines(const QString& text);

// Reads a whole Windows-1252 text file into lines; false when it cannot be read.
bool readCp1252Lines(const QString& path, QStringList* lines);

}  // namespace qvtools
