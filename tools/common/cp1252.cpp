/*
 * Converts between Windows-1252 bytes and Qt strings, one byte per character each way, and splits
 * text into lines. Bytes 0x80 to 0x9F go through the kHigh table. Every other byte keeps its value
 * as its code point. Encoding reverses this with a search of the same table. readCp1252Lines
 * chains file reading, decoding and splitting.
 */
#include "cp1252.h"

#include <QFile>

namespace qvtools {

namespace {

// 0x80..0x9F; the five bytes Windows leaves undefined pass through as C1 controls, as Windows does.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QChar cp1252ToUnicode(unsigned char byte)
{
    // Only this range differs from Latin-1. The index is byte minus 0x80, always 0 to 31.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHigh[byte - 0x80]);
    return QChar(byte);
}

int unicodeToCp1252(QChar c)
{
    const char16_t u = c.unicode();
    // Code points that map to themselves need no search; "é" (U+00E9) returns 0xE9.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Anything else can only be one of the 32 table entries; a linear search finds its byte.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    // Exactly one character per byte, so the result has the same length as the input.
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(cp1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

QByteArray encodeCp1252(const QString& text, bool* lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int b = unicodeToCp1252(c);
        if (b < 0) {
            all = false;
            out.append('?');
            // A surrogate pair counts as one character, so it becomes a single '?' rather than
            // two.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        } else {
            out.append(static_cast<char>(b));
        }
    }
    if (lossless)
        *lossless = all;
    return out;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString current;
    bool pending = false;  // text seen since the last line end
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // An empty line between two line ends is kept as an empty string.
            lines << current;
            current.clear();
            pending = false;
            // CR LF counts as one line end, so "a\r\n\r\nb\n" gives "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
            pending = true;
        }
    }
    // Text after the last line end forms a final line. An empty text gives no lines.
    if (pending)
        lines << current;
    return lines;
}

bool readCp1252Lines(const QString& path, QStringList* lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A read error after a successful open also fails the whole call, leaving *lines untouched.
    if (file.error() != QFileDevice::NoError)
        return false;
    *lines = splitLines(decodeCp1252(bytes));
    return true;
}

}  // namespace qvtools
