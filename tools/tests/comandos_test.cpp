// The command list viewer: reading Comandos.dat, the window, and the shipped file.
#include "command_list.h"
#include "comandos_window.h"
#include "cp1252.h"
#include "test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// Covers parsing of the command list file, its location under drive C, the error text, the window
// layout and the installed data file.
class ComandosTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the input bytes and the rows parseRows must return for them.
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("rows in file order")
            << QByteArray("ze              Zoom\r\nea              Apaga\r\n")
            << QStringList{"ze              Zoom", "ea              Apaga"};
        // Empty lines are dropped anywhere, trailing ones included, but a line of spaces is kept
        // as a row.
        QTest::newRow("blank lines between groups are skipped")
            << QByteArray("a\r\n\r\n\r\nb\r\n\r\n") << QStringList{"a", "b"};
        QTest::newRow("a line of spaces is a row") << QByteArray("a\r\n   \r\nb") << QStringList{"a", "   ", "b"};
        QTest::newRow("no rows") << QByteArray("\r\n\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The byte 0xE7 is read as Windows-1252, which gives ç.
        QTest::newRow("windows letters") << QByteArray("cesc            Escada em corte: patamares e lan\xe7o\r\n")
                                         << QStringList{QString::fromUtf8("cesc            Escada em corte: patamares e lanço")};
        // A bare LF also ends a line, and a last line without an ending still counts.
        QTest::newRow("lf only and no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
    }
    void parsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QCOMPARE(comandos::parseRows(bytes), rows);
    }

    void fileOnTheProgramsDrive()
    {
        QTemporaryDir c;
        qputenv("QV_DRIVE_C", c.path().toUtf8());
        QStringList rows;
        // Before the file exists loadRows returns false.
        QVERIFY(!comandos::loadRows(comandos::dataFilePath(), &rows));
        QVERIFY(qvtest::writeFile(c.filePath("Quintavelo/Dat/Comandos.dat"), "ze              Zoom\r\n"));
        // dataFilePath gives the native path under the mapped drive, not the Windows form.
        QCOMPARE(comandos::dataFilePath(), c.filePath("Quintavelo/Dat/Comandos.dat"));
        QVERIFY(comandos::loadRows(comandos::dataFilePath(), &rows));
        QCOMPARE(rows, QStringList{"ze              Zoom"});
    }

    void missingFileMessage()
    {
        QCOMPARE(comandos::missingFileMessage(),
                 QString::fromUtf8("Erro:\r\n\r\n\r\nArquivo com relação dos comandos não pôde ser localizado!"));
    }

    void window()
    {
        // The row of spaces is listed as an entry of its own.
        const QStringList rows{"ze              Zoom", "   ", "ea              Apaga"};
        comandos::ComandosWindow w(rows);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Quintavelo : relação de comandos do aplicativo"));
        QCOMPARE(w.size(), QSize(780, 395));
        const Qt::WindowFlags f = w.windowFlags();
        // The window has no title-bar buttons and no system menu.
        QVERIFY(!(f & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.list()->count(), 3);
        QCOMPARE(w.list()->item(1)->text(), QString("   "));
        // Rows stay in file order because sorting is off.
        QVERIFY(!w.list()->isSortingEnabled());
        QCOMPARE(w.list()->geometry(), QRect(8, 24, 761, 317));
        auto* heading1 = w.findChild<QLabel*>("Label1");
        auto* heading2 = w.findChild<QLabel*>("Label2");
        QCOMPARE(heading1->text(), QString("Comando"));
        QCOMPARE(heading2->text(), QString::fromUtf8("Descrição"));
        QCOMPARE(heading2->pos(), QPoint(136, 8));
        // The description column starts 16 character cells to the right.
        QCOMPARE(QFontMetrics(w.list()->font()).horizontalAdvance(QString(16, QLatin1Char('m'))), 128);
        auto* button = w.findChild<QPushButton*>("Command1");
        QCOMPARE(button->text(), QString("Encerrar"));
        QCOMPARE(button->geometry(), QRect(664, 352, 105, 33));
    }

    // The installed Comandos.dat: padded names, one description each, Windows text.
    void shippedFile()
    {
        // Reads the data file kept in the source tree under data/drive_c.
        const QString path = QStringLiteral(QV_SOURCE_DIR "/data/drive_c/Quintavelo/Dat/Comandos.dat");
        const QByteArray bytes = qvtest::readFile(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(path));
        // Either the file has no line ends at all, or every LF is part of a CRLF.
        QVERIFY(!bytes.contains("\n") || bytes.count("\n") == bytes.count("\r\n"));
        const QStringList rows = comandos::parseRows(bytes);
        QSet<QString> names;
        for (const QString& row : rows) {
            // Each row is a name padded to 16 columns and then a description: longer than 17
            // characters, a name with no spaces inside, a non-space at index 16, and no name
            // twice.
            QVERIFY2(row.size() > 17, qPrintable(row));
            const QString name = row.left(16).trimmed();
            QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char(' ')), qPrintable(row));
            QVERIFY2(row.at(16) != QLatin1Char(' '), qPrintable(row));
            QVERIFY2(!names.contains(name), qPrintable(row));
            names.insert(name);
        }
        // A sample of names that must be present, including ones with a cedilla, digits, a dot and
        // a leading minus.
        for (const char* name : {"kalvento", "comandos", "check_list", "dicionario", "bancadas", "cesc",
                                 "tacaniça", "OM25", "-5", "2.5", "up-quintavelo", "Telmora__cotah",
                                 "help_brevanta", "alfz", "JPN"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
        // The file holds exactly 369 distinct commands.
        QCOMPARE(names.size(), 369);
    }
};

QTEST_MAIN(ComandosTest)
#include "comandos_test.moc"
