// The checklist editor: the path from the command line, loading, saving as RTF,
// the question on "Encerrar" and a failed save.
#include "check_list_window.h"
#include "rtf.h"
#include "test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

// The file written before each test: a heading line and the checklist's own Windows path, both
// ending in CRLF. Tests compare the file with it to prove that nothing was saved.
const QByteArray kHeader("Arquivo de check_list para\r\nC:\\Obras\\Casa Nova\\planta.txt\r\n");

// Moving to the end and focusing first makes the keystrokes append below the header, as a user
// typing at the bottom would.
void typeAtEnd(QTextEdit* editor, const QString& text)
{
    editor->moveCursor(QTextCursor::End);
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

// Parses saved bytes as RTF and returns each block's text; bytes that are not RTF give one marker
// entry, so any comparison against real paragraphs fails.
QStringList paragraphs(const QByteArray& rtf)
{
    QTextDocument doc;
    if (!qvtools::readRtf(rtf, &doc))
        return {"<not rtf>"};
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

}  // namespace

// Each test opens checklist windows on files in a temporary folder mapped as drive C.
class CheckListTest : public QObject {
    Q_OBJECT

    QTemporaryDir c_;
    QString path_;  // native path of the checklist file
    // Counts calls of the window's quit callback, so tests see when Encerrar would end the program
    // without the program ending.
    int quits_ = 0;

    check_list::CheckListWindow* open(const QString& windowsPath)
    {
        // The caller owns the returned window; the tests hold it in a unique_ptr.
        return new check_list::CheckListWindow(windowsPath, [this] { ++quits_; });
    }

private slots:
    void init()
    {
        // Through QV_DRIVE_C, drive C maps to the temporary folder, and path_ is where
        // C:\Obras\Casa Nova\planta.txt lands inside it.
        qputenv("QV_DRIVE_C", c_.path().toUtf8());
        path_ = c_.filePath("Obras/Casa Nova/planta.txt");
        QVERIFY(qvtest::writeFile(path_, kHeader));
        // Reset here because init runs before every test function.
        quits_ = 0;
    }

    void pathIsTheWholeCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        // A path with a space arrives as two arguments; joined with one space they give the path
        // back.
        QTest::newRow("split at the space") << QStringList{"C:\\Obras\\Casa", "Nova\\planta.txt"}
                                            << "C:\\Obras\\Casa Nova\\planta.txt";
        QTest::newRow("one argument") << QStringList{"C:\\Obras\\Casa Nova\\planta.txt"}
                                      << "C:\\Obras\\Casa Nova\\planta.txt";
        // No arguments give an empty path.
        QTest::newRow("nothing") << QStringList{} << QString();
    }
    void pathIsTheWholeCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QCOMPARE(check_list::documentPathFromArguments(args), path);
    }

    void window()
    {
        std::unique_ptr<check_list::CheckListWindow> w(open("C:\\Obras\\Casa Nova\\planta.txt"));
        QCOMPARE(w->windowTitle(), QString("Dravik Softwre"));
        QCOMPARE(w->size(), QSize(651, 392));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        // Only a close button is wanted: no minimize or maximize.
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->editor()->geometry(), QRect(8, 32, 633, 313));
        QCOMPARE(w->findChild<QPushButton*>("Command1")->text(), QString("Salvar"));
        QCOMPARE(w->findChild<QPushButton*>("Command2")->geometry(), QRect(528, 352, 113, 33));
    }

    void loadsThePlainHeaderWithItsPath()
    {
        // The letter case differs from the file on disk; loading still finds it, and the label
        // keeps the path exactly as given.
        std::unique_ptr<check_list::CheckListWindow> w(open("c:\\obras\\casa nova\\PLANTA.TXT"));
        QCOMPARE(w->findChild<QLabel*>("lbl_msg")->text(), QString("c:\\obras\\casa nova\\PLANTA.TXT"));
        // The file's CRLF line ends become single breaks in the editor, and loading alone does not
        // count as a change.
        QCOMPARE(w->editor()->toPlainText(),
                 QString("Arquivo de check_list para\nC:\\Obras\\Casa Nova\\planta.txt\n"));
        QVERIFY(!w->changed());
    }

    void headerPlusALineSavesThreeParagraphs()
    {
        std::unique_ptr<check_list::CheckListWindow> w(open("C:\\Obras\\Casa Nova\\planta.txt"));
        typeAtEnd(w->editor(), QString::fromUtf8("Revisar cotas da fachada"));
        QVERIFY(w->changed());
        // Command1 is Salvar; saving clears the changed flag.
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QVERIFY(!w->changed());
        const QByteArray saved = qvtest::readFile(path_);
        QVERIFY(qvtools::looksLikeRtf(saved));
        // The header's trailing line break left an empty last line, which the typed text fills, so
        // the plain file comes back as three RTF paragraphs.
        QCOMPARE(paragraphs(saved), (QStringList{"Arquivo de check_list para", "C:\\Obras\\Casa Nova\\planta.txt",
                                                 QString::fromUtf8("Revisar cotas da fachada")}));
        // Opened again, the RTF file shows the same text.
        std::unique_ptr<check_list::CheckListWindow> again(open("C:\\Obras\\Casa Nova\\planta.txt"));
        // Reading the RTF back gives the same plain text that was saved.
        QCOMPARE(again->editor()->toPlainText(), w->editor()->toPlainText());
        QVERIFY(!again->changed());
    }

    void closeAsksOnlyWhenChanged()
    {
        std::unique_ptr<check_list::CheckListWindow> w(open("C:\\Obras\\Casa Nova\\planta.txt"));
        auto* close = w->findChild<QPushButton*>("Command2");
        typeAtEnd(w->editor(), "x");

        // answerNextBox sets the reply for the next message box and records in box what that box
        // showed.
        qvtest::SeenBox box;
        qvtest::answerNextBox(QMessageBox::No, &box);
        // Command2 is Encerrar; with unsaved text it asks, and No keeps the window, the text and
        // the program running.
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(box.shown);
        QCOMPARE(box.text, QString::fromUtf8("Arquivo não foi salvo. Encerrar sem salvar?"));
        QCOMPARE(box.title, QString("Dravik Software"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(quits_, 0);
        QVERIFY(w->editor()->toPlainText().endsWith("x"));

        qvtest::SeenBox yes;
        qvtest::answerNextBox(QMessageBox::Yes, &yes);
        // Yes quits without saving, so the file still holds only the header.
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(yes.shown);
        QCOMPARE(quits_, 1);
        QCOMPARE(qvtest::readFile(path_), kHeader);  // nothing saved

        quits_ = 0;
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        // Salvar has cleared the changed flag, so Encerrar quits at once.
        QTest::mouseClick(close, Qt::LeftButton);  // saved: no question
        QCOMPARE(quits_, 1);
    }

    void closeBoxDoesNotAsk()
    {
        std::unique_ptr<check_list::CheckListWindow> w(open("C:\\Obras\\Casa Nova\\planta.txt"));
        w->show();
        typeAtEnd(w->editor(), "x");
        qvtest::SeenBox box;
        qvtest::answerNextBox(QMessageBox::No, &box, 20);
        // Closing through the window's own close box asks nothing, even with unsaved text.
        QVERIFY(w->close());
        // Waiting gives a box time to appear before the test checks that none did.
        QTest::qWait(300);
        QVERIFY(!box.shown);
        QVERIFY(!w->isVisible());
    }

    void missingFileStartsEmptyAndSaveCreatesIt()
    {
        std::unique_ptr<check_list::CheckListWindow> w(open("C:\\Obras\\Casa Nova\\nova.txt"));
        // A missing file leaves the label at its default text instead of the path.
        QCOMPARE(w->findChild<QLabel*>("lbl_msg")->text(), QString("Check_List"));
        QVERIFY(w->editor()->toPlainText().isEmpty());
        typeAtEnd(w->editor(), "primeira linha");
        // Saving creates the missing file in the existing folder.
        QVERIFY(w->save());
        QCOMPARE(paragraphs(qvtest::readFile(c_.filePath("Obras/Casa Nova/nova.txt"))), QStringList{"primeira linha"});
    }

    void failedSaveIsReportedAndLeavesTheFile()
    {
        std::unique_ptr<check_list::CheckListWindow> w(open("C:\\Obras\\Casa Nova\\planta.txt"));
        // 500 characters make the saved file far larger than the 16 passed to FileSizeLimit below.
        typeAtEnd(w->editor(), QString(500, QLatin1Char('z')));
        qvtest::SeenBox box;
        qvtest::answerNextBox(QMessageBox::Ok, &box);
        bool saved;
        {
            // The limit object lives only inside the braces, so only this save runs under it.
            qvtest::FileSizeLimit limit(16);
            saved = w->save();
        }
        QVERIFY(!saved);
        QVERIFY(box.shown);
        QVERIFY(box.text.startsWith(QString::fromUtf8("Erro: o arquivo não pôde ser salvo!")));
        QCOMPARE(box.icon, QMessageBox::Critical);
        // A failed save keeps the changed flag set and the old file whole.
        QVERIFY(w->changed());
        QCOMPARE(qvtest::readFile(path_), kHeader);
        // No temporary file left beside it.
        QCOMPARE(QDir(c_.filePath("Obras/Casa Nova")).entryList({".planta.txt*"}, QDir::Files | QDir::Hidden),
                 QStringList{});
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test, calling init before
// each.
QTEST_MAIN(CheckListTest)
#include "check_list_test.moc"
