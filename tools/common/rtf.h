// A small RTF reader and writer over QTextDocument: paragraphs and their
// alignment, bold, italic, underline, font, size, colour, line breaks and tabs,
// code-page text (\'hh) and Unicode escapes (\uN). Pictures, tables, fields'
// instructions and other destinations are skipped; a field's shown result is kept.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace qvtools {

// True when the bytes start (after blanks) with "{\rtf".
bool looksLikeRtf(const QByteArray& bytes);

// Replaces the document's content with the RTF text; false, with the document
// left untouched, when the bytes are not RTF.
bool readRtf(const QByteArray& rtf, QTextDocument* doc);

// The document as RTF (Windows-1252 with \u escapes for other characters);
// paragraphs are separated by \par.
QByteArray writeRtf(const QTextDocument* doc);

// RTF when the bytes look like RTF, else Windows-1252 plain text (CR LF, CR or
// LF line ends).
void loadRichOrPlainText(const QByteArray& bytes, QTextDocument* doc);

}  // namespace qvtools
