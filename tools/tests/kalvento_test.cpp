// The drawing-version checker: the version table and the window's lists and labels.
#include "dwg_version.h"
#include "kalvento_window.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class KalventoTest : public QObject {
    Q_OBJECT

private slots:
    // The version comes from the code at the very start of the file, compared without regard to
    // case. Anything else, including a shorter file, gives the unknown-version text.
    void versionTable_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const QByteArray& header, const char* text) {
            QTest::newRow(name) << header << QString::fromUtf8(text);
        };
        // Passed through `const QByteArray&`, the literal stops at its first NUL, so this header
        // holds six bytes and the size check expects 6.
        row("2007", "AC1021\0\0\0", "AutoCAD© Release 2007");
        row("2004-2006", "AC1018xx", "AutoCAD© Releases 2004, 2005 e 2006");
        row("2000-2002", "AC1015", "AutoCAD© Releases 2000, 2000i e 2002");
        row("R14", "AC1014", "AutoCAD© Release 14");
        row("R13", "AC1013", "AutoCAD© Release 13");
        // Two different codes map to the same release text.
        row("R13 older code", "AC1012", "AutoCAD© Release 13");
        row("R12", "AC1009", "AutoCAD© Release 12");
        row("R10", "AC1006", "AutoCAD© Release 10");
        row("R11", "AC1005", "AutoCAD© Release 11");
        row("R9", "AC1004", "AutoCAD© Release 9");
        row("2.6", "AC1002", "AutoCAD© Release 2.6");
        // The oldest code contains a dot where the others have digits.
        row("2.05", "AC1.50", "AutoCAD© Release 2.05");
        row("lower case matches", "ac1015 rest", "AutoCAD© Releases 2000, 2000i e 2002");
        row("newer release", "AC1024", "Versão desconhecida de AutoCAD©...");
        row("short file", "AC10", "Versão desconhecida de AutoCAD©...");
        row("empty file", "", "Versão desconhecida de AutoCAD©...");
        row("not a drawing", "\x89PNG\r\n", "Versão desconhecida de AutoCAD©...");
        // The code must start at byte 0; one leading space is enough to make it unknown.
        row("code not at the start", " AC1015", "Versão desconhecida de AutoCAD©...");
    }
    // Every existing file counts as checked, even when its version is unknown. The reported size
    // is the byte count written.
    void versionTable()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.dwg");
        QVERIFY(qvtest::writeFile(path, header));
        const kalvento::FileCheck check = kalvento::checkFile(path);
        QVERIFY(check.checked);
        QCOMPARE(check.version, text);
        QCOMPARE(check.size, qint64(header.size()));
    }

    void shortFileIsPaddedWithSpaces()
    {
        // Codes shorter than six bytes are uppercased and padded to six with spaces.
        QCOMPARE(kalvento::headerCode("ac1"), QByteArray("AC1   "));
    }

    void missingFileIsNotChecked()
    {
        // Only a file that cannot be read is reported as unchecked.
        QVERIFY(!kalvento::checkFile("/no/such/file.dwg").checked);
    }

    void windowShowsTheClickedFile()
    {
        QTemporaryDir c;
        qputenv("QV_DRIVE_C", c.path().toUtf8());
        // A large file with a valid code in its first six bytes, so the size label can be checked.
        QByteArray big(123456, '\0');
        big.replace(0, 6, "AC1015");
        QVERIFY(qvtest::writeFile(c.filePath("OBRAS/PLANTA.DWG"), big));
        QVERIFY(qvtest::writeFile(c.filePath("OBRAS/corte.dwg"), "AC1024"));
        // Has a valid code but is not listed, because the list shows only `.dwg` files, in either
        // case. The subfolder made next is not listed either.
        QVERIFY(qvtest::writeFile(c.filePath("OBRAS/notas.txt"), "AC1015"));
        QVERIFY(QDir().mkpath(c.filePath("OBRAS/Antigos")));

        kalvento::KalventoWindow w;
        QCOMPARE(w.windowTitle(), QString("Dravik Software"));
        QCOMPARE(w.size(), QSize(431, 302));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        auto* label1 = w.findChild<QLabel*>("Label1");
        auto* label2 = w.findChild<QLabel*>("Label2");
        auto* label3 = w.findChild<QLabel*>("Label3");
        auto* files = w.findChild<QListWidget*>("File1");
        auto* drives = w.findChild<QComboBox*>("Drive1");
        QVERIFY(label1 && label2 && label3 && files && drives);
        QCOMPARE(label1->text(),
                 QString::fromUtf8("Clique em 'Verificar arquivo dwg' e selecione um arquivo com esta extensão!"));
        QCOMPARE(label2->text(), QString());
        QCOMPARE(drives->itemText(0), QString("c:"));
        QCOMPARE(files->geometry(), QRect(232, 88, 193, 162));

        w.showFolder(c.filePath("OBRAS"));
        QCOMPARE(drives->currentIndex(), 0);
        QStringList shown;
        for (int i = 0; i < files->count(); ++i)
            shown << files->item(i)->text();
        // Sorted without regard to case, so "corte.dwg" comes before "PLANTA.DWG".
        QCOMPARE(shown, (QStringList{"corte.dwg", "PLANTA.DWG"}));
        // The current folder is reported with a trailing '/'.
        QCOMPARE(w.currentFolder(), c.filePath("OBRAS") + "/");

        files->setCurrentRow(1);  // a click on PLANTA.DWG
        // The label shows the drive form of the path in lowercase.
        QCOMPARE(label1->text(), QString("c:\\obras\\planta.dwg"));
        QCOMPARE(label2->text(), QString("123456 bytes"));
        QCOMPARE(label3->text(), QString::fromUtf8("AutoCAD© Releases 2000, 2000i e 2002"));
        // The label is at least as wide as its text needs.
        QVERIFY(label1->width() >= label1->sizeHint().width());

        // A file that vanished after the listing changes nothing.
        QVERIFY(QFile::remove(c.filePath("OBRAS/corte.dwg")));
        files->setCurrentRow(0);
        QCOMPARE(label1->text(), QString("c:\\obras\\planta.dwg"));
        QCOMPARE(label3->text(), QString::fromUtf8("AutoCAD© Releases 2000, 2000i e 2002"));
    }

    // The folder tree shows the root, each folder down to the open one, and the open folder's
    // subfolders. Opening an entry moves to it and refills the file list.
    void folderListOpensSubfolders()
    {
        QTemporaryDir c;
        qputenv("QV_DRIVE_C", c.path().toUtf8());
        QVERIFY(qvtest::writeFile(c.filePath("Obras/Casa/casa.dwg"), "AC1018"));
        kalvento::KalventoWindow w;
        w.showFolder(c.filePath("Obras"));
        auto* folders = w.findChild<kalvento::FolderList*>("Dir1");
        auto* files = w.findChild<QListWidget*>("File1");
        // Entries: c:\, Obras (open), Casa (its sub-folder).
        QTreeWidgetItemIterator it(folders->tree());
        QStringList entries;
        for (; *it; ++it)
            entries << (*it)->text(0);
        QCOMPARE(entries, (QStringList{"c:\\", "Obras", "Casa"}));
        QCOMPARE(files->count(), 0);
        // Entry 2 is Casa, so its one drawing appears in the list.
        folders->openEntry(2);
        QCOMPARE(folders->path(), c.filePath("Obras/Casa"));
        QCOMPARE(files->count(), 1);
        folders->openEntry(0);  // back to the root
        QCOMPARE(folders->path(), QDir::cleanPath(c.path()));
    }

    // Drive D is mapped to a path that does not exist. Choosing it must show a critical error box
    // and leave the window on drive C.
    void driveNotReadyFallsBackToC()
    {
        QTemporaryDir c;
        qputenv("QV_DRIVE_C", c.path().toUtf8());
        qputenv("QV_DRIVE_D", QByteArray(c.path().toUtf8() + "/not-mounted"));
        kalvento::KalventoWindow w;
        w.showFolder(c.path());
        int d = -1;
        for (int i = 0; i < w.drives().size(); ++i) {
            if (w.drives()[i].letter == QLatin1Char('D'))
                d = i;
        }
        // Index 0 holds drive C, so D must come later in the list.
        QVERIFY(d > 0);
        qvtest::SeenBox box;
        // Arranges for the next message box to be answered with Ok and recorded in `box`, so
        // `chooseDrive` does not wait for a user.
        qvtest::answerNextBox(QMessageBox::Ok, &box);
        w.chooseDrive(d);
        // Cleared right after use so a failed check below does not leave the D mapping for other
        // tests.
        qunsetenv("QV_DRIVE_D");
        QVERIFY(box.shown);
        QCOMPARE(box.text, QString::fromUtf8("Erro:  Este drive não está preparado!"));
        QCOMPARE(box.title, QString("Dravik Software"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(w.findChild<QComboBox*>("Drive1")->currentText(), QString("c:"));
        QCOMPARE(w.currentFolder(), QDir::cleanPath(c.path()) + "/");
    }
};

QTEST_MAIN(KalventoTest)
#include "kalvento_test.moc"
