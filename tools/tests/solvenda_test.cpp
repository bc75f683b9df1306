// The staircase parameter editor: the six-line file, the defaults after the
// help window, "Cancelar" and a save that cannot write.
#include "solvenda_windows.h"
#include "test_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Unlike the glossary test, init builds a fresh directory for each slot, so no file carries over
// between tests.
class SolvendaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> c_;
    // This counts calls to the callback that start() hands to the window. The save and cancel
    // tests check whether the program asked to end.
    int terminated_ = 0;

    QString parameterFile() const { return c_->filePath("brevanta/dat/cesc_txt.txt"); }
    std::unique_ptr<solvenda::MainWindow> start()
    {
        // The window is shown so that later visibility checks (hidden while help is open) mean
        // something.
        auto w = std::make_unique<solvenda::MainWindow>([this] { ++terminated_; });
        w->show();
        return w;
    }
    static void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
    }

private slots:
    void init()
    {
        c_ = std::make_unique<QTemporaryDir>();
        qputenv("QV_DRIVE_C", c_->path().toUtf8());
        // The dat folder is created up front so that saves succeed by default. One test deletes it
        // to make the save fail.
        QVERIFY(QDir().mkpath(c_->filePath("brevanta/dat")));
        terminated_ = 0;
    }

    void windows()
    {
        auto w = start();
        QCOMPARE(w->windowTitle(), QString("Dravik Software"));
        QCOMPARE(w->size(), QSize(600, 372));
        const Qt::WindowFlags f = w->windowFlags();
        QVERIFY(f & Qt::WindowStaysOnTopHint);
        QVERIFY(!(f & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->edit("txt_PatamarB")->geometry(), QRect(448, 8, 60, 22));
        QCOMPARE(w->edit("txt_NPisos")->geometry(), QRect(232, 312, 60, 22));
        QCOMPARE(w->findChild<QPushButton*>("btn_Salvar")->text(), QString("Salvar e sair"));
        QCOMPARE(w->help()->size(), QSize(600, 371));
        QVERIFY(w->help()->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void defaultsAreSavedInFileOrder()
    {
        auto w = start();
        click(w.get(), "btn_Salvar");
        // The defaults 7, 120, 120, 27.5, 17.5 and 50 are written one per line in field order.
        // Each line ends in CRLF, the last one included.
        QCOMPARE(qvtest::readFile(parameterFile()), QByteArray("7\r\n120\r\n120\r\n27.5\r\n17.5\r\n50\r\n"));
        QCOMPARE(terminated_, 1);
    }

    void valuesAreWrittenUnchecked()
    {
        auto w = start();
        // Fields are written exactly as typed. "abc" passes through, the cleared field gives an
        // empty line, and é becomes the single byte 0xE9 of a Latin-1 encoding.
        w->edit("txt_NPisos")->setText("abc");
        w->edit("txt_Piso")->clear();
        w->edit("txt_HViga")->setText(QString::fromUtf8("60 cm é"));
        click(w.get(), "btn_Salvar");
        QCOMPARE(qvtest::readFile(parameterFile()), QByteArray("abc\r\n120\r\n120\r\n\r\n17.5\r\n60 cm \xe9\r\n"));
    }

    void helpWindowBringsBackTheDefaults()
    {
        QVERIFY(qvtest::writeFile(c_->filePath("brevanta/dat/cesc_dat.txt"), "Como usar\r\nlinha dois\r\n"));
        auto w = start();
        w->edit("txt_NPisos")->setText("12");
        // The help button hides the main window and shows the help window. The help window's
        // Button1 reverses this and also resets every field, so the typed 12 returns to 7.
        click(w.get(), "btn_ComoUsar");
        QVERIFY(!w->isVisible());
        QVERIFY(w->help()->isVisible());
        // The file's trailing CRLF does not appear as an empty last line in the memo.
        QCOMPARE(w->help()->memo()->toPlainText(), QString("Como usar\nlinha dois"));
        QTest::mouseClick(w->help()->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(!w->help()->isVisible());
        QCOMPARE(w->edit("txt_NPisos")->text(), QString("7"));
    }

    void missingHelpFileLeavesTheMemo()
    {
        auto w = start();
        click(w.get(), "btn_ComoUsar");
        // With no help file the memo keeps its initial text "Memo1".
        QCOMPARE(w->help()->memo()->toPlainText(), QString("Memo1"));
    }

    void cancelLeavesTheFileUntouched()
    {
        QVERIFY(qvtest::writeFile(parameterFile(), "9\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"));
        auto w = start();
        w->edit("txt_NPisos")->setText("15");
        // Cancel ends the program through the callback without touching the parameter file.
        click(w.get(), "btn_Cancelar");
        QCOMPARE(terminated_, 1);
        QCOMPARE(qvtest::readFile(parameterFile()), QByteArray("9\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"));
    }

    void saveWithoutTheFolderKeepsTheWindow()
    {
        QVERIFY(QDir(c_->filePath("brevanta/dat")).removeRecursively());
        auto w = start();
        w->edit("txt_Piso")->setText("30");
        qvtest::SeenBox box;
        // The answer must be armed before the click, because the modal box blocks inside the click
        // until it is dismissed.
        qvtest::answerNextBox(QMessageBox::Ok, &box);
        click(w.get(), "btn_Salvar");
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(box.text.contains("cesc_txt.txt"));
        QCOMPARE(terminated_, 0);
        QVERIFY(w->isVisible());
        QCOMPARE(w->edit("txt_Piso")->text(), QString("30"));  // the box does not reset the values
        QVERIFY(!QFileInfo::exists(parameterFile()));
    }

    // A write that fails half way (a full disk, a file size limit) leaves the old file whole and
    // no temporary file beside it.
    void failedSaveKeepsTheOldFile()
    {
        const QByteArray old("9\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
        QVERIFY(qvtest::writeFile(parameterFile(), old));
        auto w = start();
        w->edit("txt_NPisos")->setText("12");
        qvtest::SeenBox box;
        qvtest::answerNextBox(QMessageBox::Ok, &box);
        {
            // With a 12-byte limit the new content cannot be written in full. The scope restores
            // the limit before the checks read files.
            qvtest::FileSizeLimit limit(12);
            click(w.get(), "btn_Salvar");
        }
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(terminated_, 0);
        QCOMPARE(qvtest::readFile(parameterFile()), old);
        // Listing hidden files as well confirms that no temporary file is left beside
        // cesc_txt.txt.
        QCOMPARE(QDir(c_->filePath("brevanta/dat")).entryList(QDir::Files | QDir::Hidden), QStringList{"cesc_txt.txt"});
    }
};

QTEST_MAIN(SolvendaTest)
#include "solvenda_test.moc"
