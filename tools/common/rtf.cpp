/*
 * Converts RTF bytes into a QTextDocument and back. RtfReader walks the bytes once and keeps a
 * stack of GroupState copies for braces. Text bytes wait in bytes_ until a control word, brace or
 * format change makes flushBytes decode them with the current font's code page. flushText then
 * inserts the decoded run through a QTextCursor with the current character format. Font and colour
 * tables are parsed into fonts_ and colors_ before body text uses them. writeRtf goes the other
 * way: it emits each block as \pard plus runs while filling Tables, then puts the header and the
 * tables it gathered in front of that body.
 */
#include "rtf.h"

#include "cp1252.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace qvtools {

namespace {

// ---------------------------------------------------------------- reading

enum class Destination { Text, Skip, FontTable, ColorTable };

// Character formatting in force within a group; sameChar compares it field by field to decide when
// a pending run must be inserted.
struct CharState {
    int font = -1;        // index into the font table; -1 = the document's default font
    int halfPoints = 24;  // RTF's default size, 12 pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;  // 0 = automatic colour
};

// State that RTF scopes to braces: run saves a copy on '{' and restores it on '}', so formatting
// and destination changes made inside a group end with it.
struct GroupState {
    CharState chr;
    Qt::Alignment align = Qt::AlignLeft;
    int unicodeSkip = 1;  // \ucN: characters after \uN that stand in for it
    Destination dest = Destination::Text;
};

// One font-table entry; charset is the \fcharset value, which currentCodePage turns into a code
// page.
struct FontEntry {
    QString name;
    int charset = 0;
};

// Maps an RTF \fcharset value to a Windows code page; any unlisted value gives 0, which
// currentCodePage takes as "use the document's \ansicpg".
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// Decodes through QStringDecoder, naming the multi-byte pages by their encoding names and the
// others "windows-N". Code page 0 or 1252, a name the decoder does not know, or a decode error all
// fall back to decodeCp1252.
QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage != 0 && codePage != 1252) {
        const QByteArray name = codePage == 932 ? QByteArray("Shift_JIS")
                              : codePage == 936 ? QByteArray("GBK")
                              : codePage == 949 ? QByteArray("EUC-KR")
                              : codePage == 950 ? QByteArray("Big5")
                                                : "windows-" + QByteArray::number(codePage);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            // A decode with errors is discarded whole and the run goes through Windows-1252
            // instead.
            if (!decoder.hasError())
                return text;
        }
    }
    return decodeCp1252(bytes);
}

// Single-pass RTF parser bound to one input buffer and one document; in_ is a reference, so the
// byte array must outlive the reader.
class RtfReader {
public:
    RtfReader(const QByteArray& in, QTextDocument* doc) : in_(in), doc_(doc), cursor_(doc) {}

    // Bytes before the first '{' are ignored. Each '{' pushes the state and each '}' pops it, '\\'
    // starts a control, bare CR and LF are not text, and any other byte is text for the current
    // destination.
    void run()
    {
        doc_->clear();
        cursor_ = QTextCursor(doc_);
        qsizetype pos = in_.indexOf('{');
        while (pos < in_.size()) {
            const char c = in_.at(pos);
            if (c == '{') {
                // Pending bytes are decoded before the group changes, since the code page can
                // depend on a font the new group sets.
                flushBytes();
                stack_.push_back(state_);
                ++pos;
            } else if (c == '}') {
                flushBytes();
                // A font entry whose group closes without a ';' is still recorded.
                if (state_.dest == Destination::FontTable && !fontName_.isEmpty())
                    finishFont();
                // The document's own group ends the text; its state stays for the last paragraph.
                if (stack_.size() <= 1)
                    break;
                const GroupState outer = stack_.takeLast();
                // Text typed inside the group is inserted with the group's format before the outer
                // format returns; when nothing differs, the run continues across the brace.
                if (outer.dest != state_.dest || !sameChar(outer.chr, state_.chr))
                    flushText();
                state_ = outer;
                skip_ = 0;
                ++pos;
            } else if (c == '\\') {
                pos = controlAt(pos + 1);
            } else if (c == '\r' || c == '\n') {
                ++pos;
            } else {
                textByte(c);
                ++pos;
            }
        }
        // At the end of input, pending bytes and text are inserted and the last paragraph gets its
        // alignment, without an extra empty block.
        flushBytes();
        flushText();
        finishBlock();
    }

private:
    // Must list every CharState field, or a change in a missing one would not start a new run.
    static bool sameChar(const CharState& a, const CharState& b)
    {
        return a.font == b.font && a.halfPoints == b.halfPoints && a.bold == b.bold
               && a.italic == b.italic && a.underline == b.underline && a.color == b.color;
    }

    // Parses a control word or symbol that starts after a backslash; returns the next position.
    qsizetype controlAt(qsizetype pos)
    {
        // A lone backslash at the end of input is ignored.
        if (pos >= in_.size())
            return pos;
        const char c = in_.at(pos);
        if (isLetter(c)) {
            qsizetype end = pos;
            while (end < in_.size() && isLetter(in_.at(end)))
                ++end;
            const QByteArray word = in_.mid(pos, end - pos);
            bool hasParam = false;
            int param = 0;
            qsizetype numStart = end;
            // A parameter is an optional '-' and digits; a '-' with no digit after it is not a
            // parameter and is read next as text.
            if (end < in_.size() && (in_.at(end) == '-' || isDigit(in_.at(end)))) {
                qsizetype e = end + 1;
                while (e < in_.size() && isDigit(in_.at(e)))
                    ++e;
                if (in_.at(end) != '-' || e > end + 1) {
                    bool ok = false;
                    // The value is clamped into int range, so \fs99999999999 gives 2147483647
                    // rather than wrapping.
                    const long long v = in_.mid(numStart, e - numStart).toLongLong(&ok);
                    if (ok) {
                        hasParam = true;
                        param = static_cast<int>(qBound<long long>(-2147483647LL, v, 2147483647LL));
                    }
                    end = e;
                }
            }
            // One space after a control word is its delimiter, not text.
            if (end < in_.size() && in_.at(end) == ' ')
                ++end;
            controlWord(word, hasParam, param);
            return end;
        }
        switch (c) {
        case '\'': {
            // \'hh needs two characters after the quote; when the input ends first, nothing is
            // emitted.
            if (pos + 2 < in_.size()) {
                bool ok = false;
                const int value = in_.mid(pos + 1, 2).toInt(&ok, 16);
                if (ok)
                    hexByte(static_cast<char>(value));
            }
            // The quote and two characters are consumed even when they are not valid hex, so such
            // an escape produces no text.
            return qMin(pos + 3, in_.size());
        }
        case '\\': case '{': case '}':
            textByte(c);
            return pos + 1;
        case '~':
            symbol(QChar(0x00A0));
            return pos + 1;
        case '_':
            symbol(QChar(0x2011));
            return pos + 1;
        case '-':
            symbol(QChar(0x00AD));  // optional hyphen: a soft hyphen, shown only at a line break
            return pos + 1;
        // \* marks a destination the reader may not know, so the rest of the group is skipped,
        // e.g. {\*\falt ...} inside the font table. Colour tables and groups already skipped keep
        // their destination.
        case '*':
            flushBytes();
            if (state_.dest == Destination::Text || state_.dest == Destination::FontTable)
                state_.dest = Destination::Skip;
            return pos + 1;
        // A backslash before a line end is a paragraph break in body text.
        case '\r': case '\n':
            flushBytes();
            if (state_.dest == Destination::Text)
                paragraph();
            return pos + 1;
        case '\t':
            symbol(QLatin1Char('\t'));
            return pos + 1;
        // Other control symbols are dropped.
        default:
            return pos + 1;
        }
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void controlWord(const QByteArray& w, bool hasParam, int param)
    {
        flushBytes();
        // A control word stands for one character of a \uN fallback.
        if (skip_ > 0 && w != "u") {
            --skip_;
            // Outside body text the word still takes effect after being counted.
            if (state_.dest == Destination::Text)
                return;
        }
        switch (state_.dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (w == "f") {
                // \f inside the font table starts a new entry; the charset resets so the previous
                // entry's value does not carry over.
                fontIndex_ = param;
                fontCharset_ = 0;
            }
            else if (w == "fcharset")
                fontCharset_ = param;
            return;
        case Destination::ColorTable:
            if (w == "red")
                red_ = param;
            else if (w == "green")
                green_ = param;
            else if (w == "blue")
                blue_ = param;
            return;
        case Destination::Text:
            break;
        }

        // Destinations whose content is not body text; their whole group is dropped. fldinst is
        // listed but fldrslt is not, so a field's shown result stays in the text.
        static const QList<QByteArray> skipped = {
            "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
            "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "themedata",
            "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "listtable",
            "listoverridetable", "rsidtbl", "generator", "mmathPr", "pgdsctbl", "revtbl",
            "filetbl", "bkmkstart", "bkmkend", "nonshppict", "shp", "annotation", "atnid",
            "atnauthor", "comment", "private", "userprops", "template", "wgrffmtfilter",
        };
        // A new font or colour table clears whatever pending entry state an earlier one left.
        if (w == "fonttbl") {
            state_.dest = Destination::FontTable;
            fontIndex_ = -1;
            fontCharset_ = 0;
            fontName_.clear();
        } else if (w == "colortbl") {
            state_.dest = Destination::ColorTable;
            colors_.clear();
            red_ = green_ = blue_ = -1;
        } else if (skipped.contains(w)) {
            // Text before the skipped group is inserted first, with the current format.
            flushText();
            state_.dest = Destination::Skip;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            paragraph();
        } else if (w == "line") {
            symbol(QChar(QChar::LineSeparator));
        } else if (w == "tab" || w == "cell") {
            symbol(QLatin1Char('\t'));
        } else if (w == "emdash") {
            symbol(QChar(0x2014));
        } else if (w == "endash") {
            symbol(QChar(0x2013));
        } else if (w == "bullet") {
            symbol(QChar(0x2022));
        } else if (w == "lquote") {
            symbol(QChar(0x2018));
        } else if (w == "rquote") {
            symbol(QChar(0x2019));
        } else if (w == "ldblquote") {
            symbol(QChar(0x201C));
        } else if (w == "rdblquote") {
            symbol(QChar(0x201D));
        } else if (w == "emspace") {
            symbol(QChar(0x2003));
        } else if (w == "enspace") {
            symbol(QChar(0x2002));
        } else if (w == "u") {
            if (hasParam) {
                const int code = param < 0 ? param + 65536 : param;
                symbol(QChar(static_cast<char16_t>(code & 0xFFFF)));
                skip_ = state_.unicodeSkip;
            }
        } else if (w == "uc") {
            state_.unicodeSkip = hasParam ? qMax(0, param) : 1;
        } else if (w == "ansicpg") {
            codePage_ = param;
        } else if (w == "deff") {
            defaultFont_ = param;
        } else if (w == "plain") {
            // \plain resets every character property, including font -1, which currentFormat and
            // currentCodePage read as the \deff font.
            setChar([&](CharState& s) { s = CharState(); });
        } else if (w == "b") {
            // A toggle with no parameter or a nonzero one turns on; \b0 turns off.
            setChar([&](CharState& s) { s.bold = !hasParam || param != 0; });
        } else if (w == "i") {
            setChar([&](CharState& s) { s.italic = !hasParam || param != 0; });
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash"
                   || w == "ulth" || w == "ulwave") {
            setChar([&](CharState& s) { s.underline = !hasParam || param != 0; });
        } else if (w == "ulnone") {
            setChar([&](CharState& s) { s.underline = false; });
        } else if (w == "f") {
            setChar([&](CharState& s) { s.font = param; });
        } else if (w == "fs") {
            // \fs is in half-points; a zero, negative or missing value falls back to 24, i.e. 12
            // pt.
            setChar([&](CharState& s) { s.halfPoints = hasParam && param > 0 ? param : 24; });
        } else if (w == "cf") {
            // Index into the colour table; currentFormat shows 0 and out-of-range indices in the
            // default colour.
            setChar([&](CharState& s) { s.color = param; });
        } else if (w == "pard") {
            // \pard resets only alignment, the one paragraph property this reader keeps.
            state_.align = Qt::AlignLeft;
        } else if (w == "ql") {
            state_.align = Qt::AlignLeft;
        } else if (w == "qc") {
            state_.align = Qt::AlignHCenter;
        } else if (w == "qr") {
            state_.align = Qt::AlignRight;
        } else if (w == "qj") {
            state_.align = Qt::AlignJustify;
        }
    }

    // Applies a change to a copy of the character state and inserts the pending run only when the
    // change is real, so a repeated \b or \f with the same value does not split a run.
    template <typename F>
    void setChar(F change)
    {
        CharState next = state_.chr;
        change(next);
        if (!sameChar(next, state_.chr)) {
            flushText();
            state_.chr = next;
        }
    }

    // Routes one literal byte by destination: body bytes wait in bytes_ for decoding, font-table
    // bytes build the name until ';', and a ';' in the colour table closes one colour.
    void textByte(char c)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (state_.dest) {
        case Destination::Text:
            bytes_.append(c);
            return;
        case Destination::FontTable:
            if (c == ';')
                finishFont();
            else
                fontName_.append(c);
            return;
        case Destination::ColorTable:
            if (c == ';') {
                // A ';' with no \red, \green or \blue since the previous one adds an invalid
                // QColor, the "automatic" entry; given components are clamped to 0-255.
                colors_ << (red_ < 0 && green_ < 0 && blue_ < 0
                                ? QColor()
                                : QColor(qBound(0, red_, 255), qBound(0, green_, 255),
                                         qBound(0, blue_, 255)));
                red_ = green_ = blue_ = -1;
            }
            return;
        case Destination::Skip:
            return;
        }
    }

    // Unlike textByte, a hex byte never ends a table entry; in the colour table it is dropped.
    void hexByte(char c)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (state_.dest == Destination::Text)
            bytes_.append(c);
        else if (state_.dest == Destination::FontTable)
            fontName_.append(c);
    }

    // Inserts a character that needs no code-page decoding; pending bytes go first so the order of
    // text is kept.
    void symbol(QChar c)
    {
        flushBytes();
        if (state_.dest == Destination::Text && !isControl(c))
            text_.append(c);
    }

    // Control characters other than the tab are no text of a document: a file holding them
    // (a NUL, a stray ^A) shows and saves without them. Nor are the characters the text document
    // keeps for its own marks (an object's place, a frame's start and end).
    static bool isControl(QChar c)
    {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t') || u == 0x7F || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
    }

    // Entries with no \f number are dropped; a later entry with the same number replaces the
    // earlier one.
    void finishFont()
    {
        if (fontIndex_ >= 0) {
            FontEntry entry;
            // Font names are decoded as Windows-1252 whatever their \fcharset.
            entry.name = decodeCp1252(fontName_).trimmed();
            entry.charset = fontCharset_;
            fonts_.insert(fontIndex_, entry);
        }
        fontName_.clear();
    }

    // Code page for body bytes: the current font's charset when it maps to one, else \ansicpg
    // (1252 when the file gives none). E.g. a font declared with \fcharset204 decodes through
    // 1251.
    int currentCodePage() const
    {
        // Font -1 means the document default from \deff.
        const int font = state_.chr.font >= 0 ? state_.chr.font : defaultFont_;
        const auto it = fonts_.constFind(font);
        if (it != fonts_.constEnd()) {
            const int cp = codePageOfCharset(it->charset);
            if (cp != 0)
                return cp;
        }
        return codePage_;
    }

    // Decodes all pending bytes as one run, so a multi-byte character whose bytes came from
    // separate \'hh escapes stays whole; control characters are dropped as in symbol.
    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        const QString decoded = decodeCodePage(bytes_, currentCodePage());
        for (const QChar c : decoded)
            if (!isControl(c))
                text_ += c;
        bytes_.clear();
    }

    // Builds the format for the current state: a family only when the table names one, points from
    // half-points (24 gives 12.0), and bold as a font weight.
    QTextCharFormat currentFormat() const
    {
        QTextCharFormat f;
        const int font = state_.chr.font >= 0 ? state_.chr.font : defaultFont_;
        const auto it = fonts_.constFind(font);
        if (it != fonts_.constEnd() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
        f.setFontPointSize(state_.chr.halfPoints / 2.0);
        f.setFontWeight(state_.chr.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(state_.chr.italic);
        f.setFontUnderline(state_.chr.underline);
        // Colour 0 and invalid entries leave the foreground unset, so the document's default
        // colour applies.
        if (state_.chr.color > 0 && state_.chr.color < colors_.size()
            && colors_.at(state_.chr.color).isValid())
            f.setForeground(colors_.at(state_.chr.color));
        return f;
    }

    // Inserts the pending run; the first run of a block also becomes that block's char format.
    void flushText()
    {
        flushBytes();
        if (text_.isEmpty())
            return;
        if (!blockHasText_) {
            cursor_.setBlockCharFormat(currentFormat());
            blockHasText_ = true;
        }
        cursor_.insertText(text_, currentFormat());
        text_.clear();
    }

    // Applies the paragraph's alignment to the cursor's block; an empty paragraph gets the current
    // format as its block char format, which writeRtf writes out for blocks without fragments.
    void finishBlock()
    {
        QTextBlockFormat bf = cursor_.blockFormat();
        bf.setAlignment(state_.align);
        cursor_.setBlockFormat(bf);
        if (!blockHasText_)
            cursor_.setBlockCharFormat(currentFormat());
    }

    // Ends the current paragraph: its text and alignment are committed before a new block is
    // started.
    void paragraph()
    {
        flushText();
        finishBlock();
        cursor_.insertBlock();
        blockHasText_ = false;
    }

    // Borrowed input; it must outlive the reader.
    const QByteArray& in_;
    QTextDocument* doc_;
    QTextCursor cursor_;
    GroupState state_;
    QList<GroupState> stack_;
    QByteArray bytes_;  // code-page bytes not yet decoded
    QString text_;      // decoded text not yet inserted
    int skip_ = 0;
    // Set by \ansicpg; 1252 when the file gives none.
    int codePage_ = 1252;
    int defaultFont_ = 0;
    bool blockHasText_ = false;
    QHash<int, FontEntry> fonts_;
    // Font-table entry being read; fontName_ holds its raw bytes until finishFont decodes them.
    int fontIndex_ = -1;
    int fontCharset_ = 0;
    QByteArray fontName_;
    QList<QColor> colors_;
    // Components of the colour being read; -1 means not given.
    int red_ = -1, green_ = -1, blue_ = -1;
};

// ---------------------------------------------------------------- writing

void appendEscaped(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(static_cast<char>(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n' || u == '\r') {
            out.append("\\line ");
        } else if (u == 0x00A0) {
            out.append("\\~");
        } else if (u == 0x00AD) {
            out.append("\\-");
        } else if (u == 0x2011) {
            out.append("\\_");
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else {
            const int b = unicodeToCp1252(c);
            if (b >= 0x80 && b <= 0xFF && !(b >= 0x80 && b <= 0x9F && b == u)) {
                out.append(QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0')).toLatin1());
            } else {
                const int signedValue = u > 32767 ? int(u) - 65536 : int(u);
                out.append("\\u" + QByteArray::number(signedValue) + "?");
            }
        }
    }
}

// The run's family: the first of fontFamilies, then the FontFamily property, then the document's
// default font.
QString familyOf(const QTextCharFormat& f, const QTextDocument* doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = f.stringProperty(QTextFormat::FontFamily);
    if (!family.isEmpty())
        return family;
    return doc->defaultFont().family();
}

// Size in half-points: the format's point size, else the document font's points, else its pixels
// at 0.75 pt each, else 12 pt. E.g. 10.5 pt gives 21; the result is at least 1.
int halfPointsOf(const QTextCharFormat& f, const QTextDocument* doc)
{
    double pt = f.fontPointSize();
    if (pt <= 0) {
        const QFont d = doc->defaultFont();
        pt = d.pointSizeF() > 0 ? d.pointSizeF() : d.pixelSize() * 0.75;
    }
    if (pt <= 0)
        pt = 12;
    return qMax(1, static_cast<int>(std::lround(pt * 2)));
}

// Font and colour tables filled while runs are written; indices are positions in order of first
// use.
struct Tables {
    QStringList fonts;
    QList<QRgb> colors;  // entry i is colour index i + 1
    int font(const QString& family)
    {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return static_cast<int>(i);
    }
    int color(const QTextCharFormat& f)
    {
        // No brush means the default colour, written as no \cf.
        if (f.foreground().style() == Qt::NoBrush)
            return 0;
        // Alpha is forced opaque, so one colour with different alpha values shares one entry.
        const QRgb rgb = f.foreground().color().rgb() | 0xFF000000u;
        qsizetype i = colors.indexOf(rgb);
        if (i < 0) {
            colors << rgb;
            i = colors.size() - 1;
        }
        return static_cast<int>(i) + 1;
    }
};

// Each run starts from \plain, so no property leaks from the previous run; the trailing space ends
// the last control word before the text.
void appendRun(QByteArray& out, const QTextCharFormat& f, const QTextDocument* doc, Tables& tables)
{
    out.append("\\plain\\f" + QByteArray::number(tables.font(familyOf(f, doc))));
    out.append("\\fs" + QByteArray::number(halfPointsOf(f, doc)));
    if (f.fontWeight() > QFont::Medium)
        out.append("\\b");
    if (f.fontItalic())
        out.append("\\i");
    if (f.fontUnderline())
        out.append("\\ul");
    const int color = tables.color(f);
    if (color > 0)
        out.append("\\cf" + QByteArray::number(color));
    out.append(' ');
}

}  // namespace

// Skips a UTF-8 byte-order mark and leading blanks before checking the header.
bool looksLikeRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r'
                                || bytes.at(i) == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// The document is cleared only after the header check passes, so non-RTF input leaves it as it
// was; afterwards it is marked unmodified because it matches the bytes just read.
bool readRtf(const QByteArray& rtf, QTextDocument* doc)
{
    if (!looksLikeRtf(rtf))
        return false;
    RtfReader reader(rtf, doc);
    reader.run();
    doc->setModified(false);
    return true;
}

// The body is built first because the font and colour tables it fills must come before it in the
// output.
QByteArray writeRtf(const QTextDocument* doc)
{
    Tables tables;
    QByteArray body;
    bool first = true;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // \par goes between blocks, not after the last one, so reading back gives the same number
        // of blocks.
        if (!first)
            body.append("\\par\r\n");
        first = false;
        body.append("\\pard");
        // Left is the default after \pard, so only centre, right and justify are written, tested
        // in that order.
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            body.append("\\qc");
        else if (a & (Qt::AlignRight))
            body.append("\\qr");
        else if (a & Qt::AlignJustify)
            body.append("\\qj");
        bool any = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            appendRun(body, fragment.charFormat(), doc, tables);
            appendEscaped(body, fragment.text());
            any = true;
        }
        // An empty block still gets a run, so its font and size survive a round trip.
        if (!any)
            appendRun(body, block.charFormat(), doc, tables);
    }

    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl");
    // With no runs at all, f0 still names the document's default font, since \deff0 refers to it.
    if (tables.fonts.isEmpty())
        tables.fonts << doc->defaultFont().family();
    for (qsizetype i = 0; i < tables.fonts.size(); ++i) {
        out.append("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ");
        appendEscaped(out, tables.fonts.at(i));
        out.append(";}");
    }
    // The colour table opens with an empty entry, so entry i of tables.colors is \cf(i+1).
    out.append("}\r\n{\\colortbl ;");
    for (QRgb rgb : tables.colors) {
        out.append("\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                   + "\\blue" + QByteArray::number(qBlue(rgb)) + ";");
    }
    out.append("}\r\n\\viewkind4");
    out.append(body);
    out.append("\r\n}\r\n");
    return out;
}

// Falls back to Windows-1252 plain text when the bytes lack an RTF header; CR LF and lone CR both
// become LF before setPlainText.
void loadRichOrPlainText(const QByteArray& bytes, QTextDocument* doc)
{
    if (readRtf(bytes, doc))
        return;
    QString text = decodeCp1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    doc->setPlainText(text);
    doc->setModified(false);
}

}  // namespace qvtools
