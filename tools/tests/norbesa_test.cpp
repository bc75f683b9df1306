// The fibre-cement glossary viewer: RTF or plain text, a missing file, the window.
#include "norbesa_window.h"
#include "rtf.h"
#include "test_support.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// Every test shares this one temporary directory, because it is created once with the test object.
// A file written by one test is still there in the next test unless that test removes it.
class NorbesaTest : public QObject {
    Q_OBJECT

    QTemporaryDir c_;
    // The window is expected to read the glossary from this relative path under the folder that
    // QV_DRIVE_C names. Every load test writes its input here.
    QString file() const { return c_.filePath("brevanta/bib/eternit/norbesa.txt"); }

private slots:
    // init runs before each test slot, so every window built afterwards resolves its drive against
    // the temporary directory.
    void init() { qputenv("QV_DRIVE_C", c_.path().toUtf8()); }

    void window()
    {
        norbesa::NorbesaWindow w;
        QCOMPARE(w.windowTitle(), QString("Dravik Software"));
        QCOMPARE(w.size(), QSize(642, 490));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        auto* button = w.findChild<QPushButton*>("Command1");
        QCOMPARE(button->text(), QString("Encerrar"));
        QCOMPARE(button->geometry(), QRect(480, 432, 105, 41));
        QCOMPARE(w.text()->geometry(), QRect(8, 32, 625, 449));
    }

    void loadsRichText()
    {
        // The escaped \'e7 has to come out as ç, and \par as a line break, to match the plain text
        // expected below. The font table must not leave any text behind.
        QVERIFY(qvtest::writeFile(file(), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Cumeeira}: pe\\'e7a do alto\\par fim}"));
        norbesa::NorbesaWindow w;
        QString error;
        QVERIFY(w.load(&error));
        QCOMPARE(w.text()->toPlainText(), QString::fromUtf8("Cumeeira: peça do alto\nfim"));
        QTextCursor c(w.text()->document());
        // Position 2 lies inside "Cumeeira", which sits in the \b group. Any weight above Medium
        // counts as bold.
        c.setPosition(2);
        QVERIFY(c.charFormat().fontWeight() > QFont::Medium);
        QCOMPARE(w.text()->textCursor().position(), 0);  // shown from the top
    }

    void loadsPlainText()
    {
        // The lone byte \xe7 is not valid UTF-8. The expected "Terça" shows that plain text is
        // read as Latin-1, and each CRLF becomes a single newline.
        QVERIFY(qvtest::writeFile(file(), "Rufo: veda\r\nTer\xe7""a: apoio\r\n"));
        norbesa::NorbesaWindow w;
        QString error;
        QVERIFY(w.load(&error));
        QCOMPARE(w.text()->toPlainText(), QString::fromUtf8("Rufo: veda\nTerça: apoio\n"));
    }

    void missingFileIsAnError()
    {
        // The earlier slots wrote this file into the shared directory, so it has to be deleted
        // here for the load to fail.
        QFile::remove(file());
        norbesa::NorbesaWindow w;
        QString error;
        QVERIFY(!w.load(&error));
        QVERIFY(!error.isEmpty());
    }

    void shippedGlossaryIsRichText()
    {
        // This reads the data file kept in the source tree, not the temporary drive, so the build
        // must define QV_SOURCE_DIR.
        const QByteArray bytes =
            qvtest::readFile(QStringLiteral(QV_SOURCE_DIR "/data/drive_c/brevanta/bib/eternit/norbesa.txt"));
        QVERIFY(qvtools::looksLikeRtf(bytes));
        QTextDocument doc;
        QVERIFY(qvtools::readRtf(bytes, &doc));
        QVERIFY(doc.toPlainText().contains(QString::fromUtf8("Glossário de termos de fibrocimento")));
        // More than 20 blocks shows that paragraph breaks survived parsing, not just the title
        // text.
        QVERIFY(doc.blockCount() > 20);
    }
};

QTEST_MAIN(NorbesaTest)
#include "norbesa_test.moc"
