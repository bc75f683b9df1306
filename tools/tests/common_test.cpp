// Shared pieces of the desktop programs: Windows-1252 text, drive mapping,
// the RTF reader and writer, and the save that never loses the old file.
#include "atomic_save.h"
#include "cp1252.h"
#include "drive_map.h"
#include "rtf.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <optional>

namespace {

// One run of text with the properties the RTF format carries.
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Defaults used when a Run is built by make(); `build` writes them out explicitly, so runs
    // read back from RTF are compared against these same values.
    QString family = QStringLiteral("Arial");
    double points = 10;
    QColor color;  // invalid = automatic
    // Compares text and every formatting property. Point sizes use `qFuzzyCompare`, so a size such
    // as 9.5 that comes back with a tiny rounding error still matches.
    bool operator==(const Run& o) const
    {
        return text == o.text && bold == o.bold && italic == o.italic && underline == o.underline
               && family == o.family && qFuzzyCompare(points, o.points) && color == o.color;
    }
};

// One block of the document: its runs in order plus its horizontal alignment.
struct Paragraph {
    QList<Run> runs;
    // Left is the default, matching a block read back with no explicit alignment.
    Qt::Alignment align = Qt::AlignLeft;
    bool operator==(const Paragraph& o) const { return runs == o.runs && align == o.align; }
};

using Document = QList<Paragraph>;

// Gives a run with every property at its default, so each helper below changes only the property
// it names.
Run make(const QString& text)
{
    Run r;
    r.text = text;
    return r;
}
Run plain(const QString& text) { return make(text); }
Run bold(const QString& text) { Run r = make(text); r.bold = true; return r; }
Run italic(const QString& text) { Run r = make(text); r.italic = true; return r; }
Run underlined(const QString& text) { Run r = make(text); r.underline = true; return r; }
// Leaving `color` at its default invalid value keeps the run's colour automatic, which `build`
// then never writes.
Run styled(const QString& text, const QString& family, double points, QColor color = {})
{
    Run r = make(text);
    r.family = family;
    r.points = points;
    r.color = color;
    return r;
}

// Rebuilds `doc` from scratch so that paragraph i becomes block i. A document of n paragraphs
// yields exactly n blocks. An empty list leaves the single empty block that a cleared document
// keeps.
void build(const Document& d, QTextDocument* doc)
{
    doc->clear();
    QTextCursor c(doc);
    for (int i = 0; i < d.size(); ++i) {
        // The cleared document already holds one block, so only the second and later paragraphs
        // need a new block. Otherwise an empty first block would shift every index.
        if (i > 0)
            c.insertBlock();
        QTextBlockFormat bf;
        bf.setAlignment(d[i].align);
        // Applies to the block the cursor is in, which is the one just inserted, before any text
        // is added.
        c.setBlockFormat(bf);
        for (const Run& r : d[i].runs) {
            QTextCharFormat f;
            // The weight is always set, so non-bold text records Normal explicitly rather than
            // inheriting a weight.
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontFamilies({r.family});
            f.setFontPointSize(r.points);
            // With no valid colour the foreground stays unset, which `extract` recognises by
            // `Qt::NoBrush` and maps back to an invalid colour.
            if (r.color.isValid())
                f.setForeground(r.color);
            c.insertText(r.text, f);
        }
    }
}

// Reverses `build`. It walks each block's fragments and turns their character formats back into
// runs, so a document can be compared with the one it was built from.
Document extract(const QTextDocument* doc)
{
    Document d;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        Paragraph p;
        // Keeps only the horizontal alignment bits; any vertical flags stored on the block would
        // otherwise make equal paragraphs compare unequal.
        p.align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (p.align == Qt::AlignLeading)
            p.align = Qt::AlignLeft;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            Run r = make(it.fragment().text());
            // Any weight heavier than Medium counts as bold, so DemiBold and heavier all read as
            // bold.
            r.bold = f.fontWeight() > QFont::Medium;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            // Takes the first family, or an empty string when the format lists none.
            r.family = f.fontFamilies().toStringList().value(0);
            r.points = f.fontPointSize();
            if (f.foreground().style() != Qt::NoBrush)
                r.color = f.foreground().color();
            // Runs of one format may come split; join them.
            if (!p.runs.isEmpty()) {
                // Copies the previous run and gives it this fragment's text, so the comparison
                // checks formatting only. For example, bold "ne" followed by bold "grito" merges
                // into one bold run "negrito".
                Run last = p.runs.last();
                last.text = r.text;
                if (last == r) {
                    p.runs.last().text += r.text;
                    continue;
                }
            }
            p.runs << r;
        }
        d << p;
    }
    return d;
}

// Renders a document as one line for failure messages. Each run shows its text, the three flags,
// family, size and colour name (or "auto"), and paragraphs are joined by " / ".
QString describe(const Document& d)
{
    QStringList parts;
    for (const Paragraph& p : d) {
        QStringList runs;
        for (const Run& r : p.runs)
            runs << QStringLiteral("[%1|b%2i%3u%4|%5 %6|%7]")
                        .arg(r.text).arg(r.bold).arg(r.italic).arg(r.underline)
                        .arg(r.family).arg(r.points).arg(r.color.isValid() ? r.color.name() : "auto");
        parts << QStringLiteral("align %1: ").arg(int(p.align)) + runs.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" / "));
}

// Joins block texts with '|'. A document ending in an empty block therefore ends in '|', as in
// "Olá mundo|".
QString blockTexts(const QTextDocument& doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts.join(QLatin1Char('|'));
}

}  // namespace

// Registration needed for `Document` to serve as a `QTest` data column and be fetched with
// `QFETCH`.
Q_DECLARE_METATYPE(Document)

class CommonTest : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ Windows-1252
    void cp1252Decoding_data()
    {
        // Each row is checked in both directions, so every byte string here must encode back from
        // its text exactly.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Planta 1") << QStringLiteral("Planta 1");
        QTest::newRow("latin letters") << QByteArray("A\xe7\xe3o \xe9") << QString::fromUtf8("Ação é");
        QTest::newRow("euro and quotes") << QByteArray("\x80 \x93x\x94 \x96")
                                         << QString::fromUtf8("€ “x” –");
        // A byte with no character in the code page maps to the code point of the same value, and
        // encodes back to that byte without loss.
        QTest::newRow("undefined byte passes through") << QByteArray("\x81") << QString(QChar(0x81));
    }
    void cp1252Decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(qvtools::decodeCp1252(bytes), text);
        bool lossless = false;
        // The flag starts false, so the `QVERIFY` proves the encoder actively reports a lossless
        // result.
        QCOMPARE(qvtools::encodeCp1252(text, &lossless), bytes);
        QVERIFY(lossless);
    }

    void cp1252EncodingMarksMissingCharacters()
    {
        // Starts true so the check proves the encoder clears it when it meets a character it
        // cannot represent.
        bool lossless = true;
        // Each unrepresentable character becomes one '?'. The last one lies outside the basic
        // plane and is stored as two UTF-16 units, yet it still yields a single '?'.
        QCOMPARE(qvtools::encodeCp1252(QString::fromUtf8("a Ω 𝄞 b"), &lossless), QByteArray("a ? ? b"));
        QVERIFY(!lossless);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // A terminator at the very end adds no trailing empty line.
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lf and cr") << "a\nb\rc" << QStringList{"a", "b", "c"};
        // An empty line between two terminators is kept as an empty string.
        QTest::newRow("empty lines kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        // Empty input gives no lines at all, not a single empty one.
        QTest::newRow("nothing") << "" << QStringList{};
        // Whitespace-only text still counts as a line and is not trimmed.
        QTest::newRow("spaces are a line") << "  \r\n" << QStringList{"  "};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(qvtools::splitLines(text), lines);
    }

    // ------------------------------------------------------------ drive mapping
    void driveMapping_data()
    {
        QTest::addColumn<QString>("windowsPath");
        // Rows check that lookup ignores case and separator style, and that the result takes the
        // spelling of the file that exists on disk.
        QTest::addColumn<QString>("expected");  // relative to the drive C folder
        QTest::newRow("exact") << "C:\\Quintavelo\\Dat\\Comandos.dat" << "Quintavelo/Dat/Comandos.dat";
        QTest::newRow("lower case, slashes") << "c:/quintavelo/dat/comandos.dat" << "Quintavelo/Dat/Comandos.dat";
        QTest::newRow("upper case") << "C:\\QUINTAVELO\\DAT\\COMANDOS.DAT" << "Quintavelo/Dat/Comandos.dat";
        QTest::newRow("mixed separators") << "c:\\Quintavelo/Dat\\\\Comandos.dat" << "Quintavelo/Dat/Comandos.dat";
        // Case folding also covers accented letters, and the result uses the on-disk
        // capitalisation of every component.
        QTest::newRow("accented letters") << QString::fromUtf8("C:\\obras\\área\\planta.dwg")
                                          << QString::fromUtf8("Obras/ÁREA/Planta.DWG");
        // A precomposed accented letter in the request matches a name stored on disk as a base
        // letter plus a combining accent.
        QTest::newRow("decomposed name on disk") << QString::fromUtf8("C:\\Obras\\CAFÉ.txt")
                                                 << QString::fromUtf8("Obras/Cafe\u0301.txt");
        // Only components that exist take the disk spelling. From the first missing component
        // onward, the text given is kept as it stands.
        QTest::newRow("missing tail keeps its spelling") << "c:\\quintavelo\\Novo\\X.txt"
                                                         << "Quintavelo/Novo/X.txt";
        // A path rooted with a backslash but without a drive letter resolves against the program's
        // drive, which is C here.
        QTest::newRow("no drive: the program's drive") << "\\Quintavelo\\Dat\\Comandos.dat"
                                                       << "Quintavelo/Dat/Comandos.dat";
        // The "." and ".." components are resolved before lookup, so the detour through Obras
        // disappears.
        QTest::newRow("dot dot") << "C:\\Obras\\..\\Quintavelo\\Dat\\.\\Comandos.dat"
                                 << "Quintavelo/Dat/Comandos.dat";
    }
    void driveMapping()
    {
        QFETCH(QString, windowsPath);
        QFETCH(QString, expected);
        // Each row gets a fresh folder tree, and the drive C variable is pointed at it so mapping
        // resolves inside the temporary folder.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(qvtest::writeFile(root.filePath("Quintavelo/Dat/Comandos.dat"), "x"));
        QVERIFY(qvtest::writeFile(root.filePath(QString::fromUtf8("Obras/ÁREA/Planta.DWG")), "x"));
        QVERIFY(qvtest::writeFile(root.filePath(QString::fromUtf8("Obras/Cafe\u0301.txt")), "x"));
        qputenv("QV_DRIVE_C", root.path().toUtf8());
        QCOMPARE(qvtools::mapWindowsPath(windowsPath), root.path() + QLatin1Char('/') + expected);
    }

    // Each drive letter maps through its own `QV_DRIVE_<letter>` variable. Lowercase and uppercase
    // letters both work, and a letter with no variable maps to an empty path.
    void otherDrives()
    {
        QTemporaryDir c, d;
        qputenv("QV_DRIVE_C", c.path().toUtf8());
        qputenv("QV_DRIVE_D", d.path().toUtf8());
        // Cleared explicitly so the "no such drive" case holds whatever the surrounding
        // environment sets.
        qunsetenv("QV_DRIVE_Q");
        QCOMPARE(qvtools::mapWindowsPath("d:\\a.txt"), d.path() + "/a.txt");
        QCOMPARE(qvtools::mapWindowsPath("Q:\\a.txt"), QString());
        QVERIFY(qvtools::driveRoot('q').isEmpty());
        QCOMPARE(qvtools::programDriveLetter(), QChar('C'));
        // Removes the D mapping so later tests do not inherit it.
        qunsetenv("QV_DRIVE_D");
    }

    // Maps a native path back to drive form. Components come out uppercase here because that is
    // how they were created on disk, the drive root becomes "C:\", and a path under no mapped
    // drive gives an empty string.
    void windowsFormOfNativePaths()
    {
        QTemporaryDir c;
        QVERIFY(qvtest::writeFile(c.filePath("OBRAS/PLANTA.DWG"), "x"));
        qputenv("QV_DRIVE_C", c.path().toUtf8());
        QCOMPARE(qvtools::toWindowsPath(c.filePath("OBRAS/PLANTA.DWG")), QString("C:\\OBRAS\\PLANTA.DWG"));
        QCOMPARE(qvtools::toWindowsPath(c.path()), QString("C:\\"));
        QCOMPARE(qvtools::toWindowsPath("/no/such/place"), QString());
    }

    void windowsPathRecognition_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("windows");
        // Both separator styles after a drive letter count as Windows paths.
        QTest::newRow("drive") << "C:\\x" << true;
        QTest::newRow("drive slash") << "c:/x" << true;
        // A leading backslash alone also counts, matching the driveless form that mapping accepts.
        QTest::newRow("rooted backslash") << "\\Quintavelo" << true;
        QTest::newRow("native") << "/tmp/x" << false;
        QTest::newRow("relative") << "x.txt" << false;
    }
    void windowsPathRecognition()
    {
        QFETCH(QString, path);
        QFETCH(bool, windows);
        QCOMPARE(qvtools::isWindowsPath(path), windows);
    }

    // ------------------------------------------------------------ RTF
    void rtfRoundTrip_data()
    {
        QTest::addColumn<Document>("doc");
        QColor red(255, 0, 0), blue(0, 64, 128);
        // Wraps a run list as a one-paragraph document, left-aligned unless told otherwise.
        auto one = [](QList<Run> runs, Qt::Alignment a = Qt::AlignLeft) {
            return Document{Paragraph{runs, a}};
        };
        QTest::newRow("plain") << one({plain("Verificar pilares do térreo")});
        QTest::newRow("bold italic underline")
            << one({plain("a "), bold("negrito"), plain(" "), italic("itálico"), plain(" "), underlined("sublinhado")});
        QTest::newRow("fonts and sizes") << one({styled("Título", "Times New Roman", 16), styled(" corpo", "Courier New", 9.5)});
        QTest::newRow("colours") << one({styled("vermelho", "Arial", 10, red), plain(" e "), styled("azul", "Arial", 10, blue)});
        QTest::newRow("code page text") << one({plain(QString::fromUtf8("Ação, coração, pé-direito: € “ok” – …"))});
        // These characters lie outside the code page, so the writer must emit them as Unicode
        // escapes, including one that needs two UTF-16 units.
        QTest::newRow("unicode escapes") << one({plain(QString::fromUtf8("Ω ✓ 中文 𝄞 ĉ"))});
        // Braces and backslashes are RTF syntax and must be escaped for the text to return
        // unchanged.
        QTest::newRow("rtf specials") << one({plain("{chaves} e \\barra\\ ; fim")});
        // A line separator stays inside one paragraph; it must not become a paragraph break on the
        // trip.
        QTest::newRow("tabs and line breaks") << one({plain(QString("a\tb") + QChar(QChar::LineSeparator) + "c")});
        // The empty middle paragraph must survive as its own block, neither dropped nor merged.
        QTest::newRow("paragraphs, empty one inside")
            << Document{Paragraph{{plain("um")}}, Paragraph{{}}, Paragraph{{bold("três")}}};
        QTest::newRow("alignment")
            << Document{Paragraph{{plain("centro")}, Qt::AlignHCenter}, Paragraph{{plain("direita")}, Qt::AlignRight},
                        Paragraph{{plain("justificado")}, Qt::AlignJustify}};
        // A control word's terminating space is swallowed by RTF readers. Text that starts with a
        // space after a formatting change must therefore keep that space, and the double space
        // must stay double.
        QTest::newRow("leading space after a control word") << one({bold(" espaço"), plain("  dois")});
        QTest::newRow("soft hyphen") << one({plain(QString("pé") + QChar(0x00AD) + "direito")});
    }
    // Builds a document, writes it to RTF, reads the RTF into a second document and extracts it
    // again, so writer and reader are checked together against the starting description.
    void rtfRoundTrip()
    {
        QFETCH(Document, doc);
        QTextDocument in, out;
        build(doc, &in);
        const QByteArray rtf = qvtools::writeRtf(&in);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Every byte must be plain ASCII, so anything beyond it has to be escaped; on failure the
        // whole RTF is printed.
        for (char c : rtf)
            QVERIFY2(static_cast<unsigned char>(c) < 128, rtf.constData());  // 7-bit clean
        QVERIFY(qvtools::readRtf(rtf, &out));
        const Document back = extract(&out);
        // Empty paragraphs carry no runs after the trip.
        Document expected = doc;
        // Runs with empty text leave no fragment in a document, so they are dropped from the
        // expectation before comparing.
        for (Paragraph& p : expected)
            p.runs.removeIf([](const Run& r) { return r.text.isEmpty(); });
        // The message shows what came back, what was expected and the RTF that linked them.
        QVERIFY2(back == expected ? true : false,
                 qPrintable(describe(back) + "\n  expected " + describe(expected) + "\n  rtf " + rtf));
    }

    void rtfReading_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("blocks");  // block texts joined by '|'
        QTest::newRow("editor output")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                          "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1 \r\n\\pard\\f0\\fs20 Ol\\'e1 mundo\\par\r\n}\r\n")
            << QString::fromUtf8("Olá mundo|");
        QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1\\ansi\\uc1 a\\u8364?b}") << QString::fromUtf8("a€b");
        QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\ansi\\uc2 \\u937\\'3f\\'3fz}") << QString::fromUtf8("Ωz");
        QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0\\u233 x}") << QString::fromUtf8("éx");
        // Negative values are read as 16-bit units, and the two escapes form one surrogate pair,
        // so a single character results.
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1\\u-10188?\\u-8930?}") << QString::fromUtf8("𝄞");
        // A group marked with `\*` and an unknown word is skipped with all its contents.
        QTest::newRow("ignorable destination") << QByteArray("{\\rtf1 {\\*\\foo escondido}visto}") << "visto";
        QTest::newRow("picture skipped") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}b}") << "ab";
        // Field instructions are dropped, while the visible result text is kept, including its hex
        // escapes.
        QTest::newRow("field result kept")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt liga\\'e7\\'e3o}}}") << QString::fromUtf8("ligação");
        QTest::newRow("escaped specials") << QByteArray("{\\rtf1 \\{a\\}\\\\}") << "{a}\\";
        QTest::newRow("line, tab, dashes") << QByteArray("{\\rtf1 a\\line b\\tab c\\emdash d\\endash e}")
                                           << QString("a") + QChar(QChar::LineSeparator) + "b\tc" + QChar(0x2014) + "d" + QChar(0x2013) + "e";
        QTest::newRow("three paragraphs") << QByteArray("{\\rtf1 um\\par dois\\par tr\\'eas}") << QString::fromUtf8("um|dois|três");
        // A font's charset changes the code page used for hex escapes, so the same byte decodes to
        // different letters under f0 and f1.
        QTest::newRow("font charset sets the code page")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset204 Arial Cyr;}{\\f1\\fnil Arial;}}\\f0 \\'c4\\f1 \\'c4}")
            << QString::fromUtf8("ДÄ");
        // Raw line breaks in RTF source are formatting, not text.
        QTest::newRow("text before the header's end and newlines ignored") << QByteArray("{\\rtf1 a\r\nb}") << "ab";
        QTest::newRow("control characters are no text")
            << QByteArray("{\\rtf1 a\x01" "b\0c\\'02d\\u7?e\x7f" "\tf\\u65532?g}", 35) << "abcde\tfg";
        // The optional-hyphen control word becomes a soft hyphen character.
        QTest::newRow("optional hyphen") << QByteArray("{\\rtf1 p\\-q}") << QString("p") + QChar(0x00AD) + "q";
    }
    void rtfReading()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, blocks);
        QTextDocument doc;
        QVERIFY(qvtools::readRtf(rtf, &doc));
        QCOMPARE(blockTexts(doc), blocks);
    }

    // Checks formatting read from RTF. Font sizes are in half-points (`\fs20` gives 10 pt, `\fs30`
    // gives 15 pt). The empty first colour-table entry is the automatic colour, so `\cf1` is red.
    // Closing the `{\b b}` group ends bold.
    void rtfReadingFormats()
    {
        QTextDocument doc;
        QVERIFY(qvtools::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                                 "\\f0\\fs20 a{\\b b}\\i c\\i0 \\ul d\\ulnone \\cf1\\f1\\fs30 e\\plain f}",
                                 &doc));
        const Document d = extract(&doc);
        QCOMPARE(d.size(), 1);
        const QList<Run>& r = d[0].runs;
        // The six runs are a, b, c, d, e and f. The space after each control word is a delimiter,
        // not text, so no space runs appear.
        QCOMPARE(r.size(), 6);
        QCOMPARE(r[0], styled("a", "Arial", 10));
        QCOMPARE(r[1].text, QString("b"));
        QVERIFY(r[1].bold);
        QVERIFY(r[2].italic && !r[2].bold);
        QVERIFY(r[3].underline && !r[3].italic);
        QCOMPARE(r[4], styled("e", "Courier New", 15, QColor(255, 0, 0)));
        QCOMPARE(r[5], styled("f", "Arial", 12));  // \plain: default font and 12 pt
    }

    // A failed read must leave the target document untouched. Detection skips leading whitespace
    // but requires the backslash before `rtf1`.
    void notRtfLeavesTheDocument()
    {
        QTextDocument doc;
        doc.setPlainText("antes");
        QVERIFY(!qvtools::readRtf("texto comum", &doc));
        QCOMPARE(doc.toPlainText(), QString("antes"));
        QVERIFY(qvtools::looksLikeRtf("\r\n  {\\rtf1 x}"));
        QVERIFY(!qvtools::looksLikeRtf("{rtf1"));
    }

    // Unclosed groups and a hex escape cut short still count as success. Text read so far is kept,
    // and the incomplete escape adds nothing.
    void truncatedRtfDoesNotFail()
    {
        QTextDocument doc;
        QVERIFY(qvtools::readRtf("{\\rtf1 abc{\\b def\\'e", &doc));
        QCOMPARE(doc.toPlainText(), QString("abcdef"));
    }

    // Input that is not RTF loads as code-page text. Backslashes stay literal, and the final CRLF
    // leaves an empty last block.
    void plainTextLoadsAsPlainText()
    {
        QTextDocument doc;
        qvtools::loadRichOrPlainText("Arquivo de check_list para\r\nC:\\Obras\\Cora\xe7\xe3o.txt\r\n", &doc);
        QCOMPARE(blockTexts(doc), QString::fromUtf8("Arquivo de check_list para|C:\\Obras\\Coração.txt|"));
    }

    // ------------------------------------------------------------ atomic save
    void saveCreatesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lista.txt");
        QString error;
        QVERIFY(qvtools::saveFileAtomically(path, "primeira", &error));
        QCOMPARE(qvtest::readFile(path), QByteArray("primeira"));
        QVERIFY(qvtools::saveFileAtomically(path, "segunda versão", &error));
        QCOMPARE(qvtest::readFile(path), QByteArray("segunda versão"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lista.txt"});
    }

    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        // Each row names the way the save is made to fail; the test body sets that condition up.
        QTest::newRow("disk full") << "limit";
        QTest::newRow("read-only file") << "readonly-file";
        QTest::newRow("read-only folder") << "readonly-folder";
        QTest::newRow("path is a folder") << "folder";
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, how);
        // Root ignores permission bits, so these two rows could not fail and are skipped.
        if ((how == "readonly-file" || how == "readonly-folder") && qvtest::runningAsRoot())
            QSKIP("permissions do not stop root");
        QTemporaryDir dir;
        const QString path = dir.filePath(how == "folder" ? "pasta" : "lista.txt");
        const QByteArray old("conteúdo antigo que deve ficar");
        if (how == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(qvtest::writeFile(path, old));
        if (how == "readonly-file")
            QFile::setPermissions(path, QFile::ReadOwner);
        if (how == "readonly-folder")
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);

        QString error;
        bool saved;
        {
            // Held in an optional so the size limit exists only for the "limit" row. The limit
            // ends when the block closes, before any checks run. At 8 bytes, the 4096-byte write
            // cannot complete.
            std::optional<qvtest::FileSizeLimit> limit;
            if (how == "limit")
                limit.emplace(8);
            saved = qvtools::saveFileAtomically(path, QByteArray(4096, 'n'), &error);
        }
        // Restores write access before the checks, so a failed check still lets the temporary
        // folder be deleted.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        if (how == "folder") {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            // The old content must be intact byte for byte after the failed attempt.
            QCOMPARE(qvtest::readFile(path), old);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lista.txt"});  // no temporary left
        }
    }

    // A save into a folder that does not exist must fail without creating that folder.
    void saveIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!qvtools::saveFileAtomically(dir.filePath("nao/existe.txt"), "x", &error));
        QVERIFY(!QFileInfo::exists(dir.filePath("nao")));
    }
};

QTEST_MAIN(CommonTest)
#include "common_test.moc"
