/*
 * Implements the checklist editor window around one shared changed_ flag. The constructor maps the
 * given path to a native one, builds the label, rich-text editor and two buttons, and loads the
 * file. Only after that does it connect textChanged to the flag. save writes the document as RTF
 * through saveFileAtomically and clears the flag only on success. closeWithQuestion asks before
 * discarding changes while the flag is set, then calls quit_.
 */
#include "check_list_window.h"

#include "atomic_save.h"
#include "drive_map.h"
#include "rtf.h"
#include "ui.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace check_list {

using qvtools::twipsRect;

QString documentPathFromArguments(const QStringList& argumentsAfterProgram)
{
    // Rejoins the arguments with one space each: "C:\Minhas" and "Obras.rtf" give "C:\Minhas
    // Obras.rtf". No arguments give an empty string, which main treats as nothing to open.
    return argumentsAfterProgram.join(QLatin1Char(' '));
}

CheckListWindow::CheckListWindow(const QString& documentPath, std::function<void()> quit,
                                 QWidget* parent)
    : QWidget(parent), documentPath_(documentPath), quit_(std::move(quit))
{
    // An empty std::function, as the default argument gives, is replaced by one that ends the
    // event loop with exit code 0.
    if (!quit_)
        quit_ = [] { QApplication::exit(0); };
    // A Windows path is mapped onto the native file system and a native one is kept. A path on an
    // unmapped drive yields an empty string, which load skips and save reports as an error.
    nativePath_ = qvtools::toNativePath(documentPath_);

    // The caption is the program's own, as it has always been spelled.
    setWindowTitle(QStringLiteral("Dravik Softwre"));
    qvtools::makeFixedWindow(this, 9765, 5880, qvtools::TitleBox::CloseOnly, false);
    setFont(qvtools::formDefaultFont());

    lblMsg_ = new QLabel(QStringLiteral("Check_List"), this);
    lblMsg_->setObjectName(QStringLiteral("lbl_msg"));
    lblMsg_->setAttribute(Qt::WA_TranslucentBackground);
    // The label is sized to its text after each change of text, here and again in load.
    lblMsg_->move(twipsRect(120, 120, 0, 0).topLeft());
    lblMsg_->adjustSize();

    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("RichTextBox1"));
    editor_->setAcceptRichText(true);
    editor_->setGeometry(twipsRect(120, 480, 9495, 4695));

    command1_ = new QPushButton(QStringLiteral("Salvar"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twipsRect(120, 5280, 1695, 495));
    command2_ = new QPushButton(QStringLiteral("Encerrar"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(twipsRect(7920, 5280, 1695, 495));

    // Loading runs before the textChanged connection below, so filling the editor from the file
    // never sets changed_.
    load();
    // From here on, every edit, typed or pasted, marks the document as unsaved.
    connect(editor_, &QTextEdit::textChanged, this, [this] { changed_ = true; });
    connect(command1_, &QPushButton::clicked, this, [this] { save(); });
    connect(command2_, &QPushButton::clicked, this, [this] { closeWithQuestion(); });

    qvtools::centreOnScreen(this);
}

void CheckListWindow::load()
{
    // A missing file is not an error: the editor stays empty, the label keeps "Check_List", and
    // the first save creates the file.
    if (nativePath_.isEmpty() || !QFileInfo(nativePath_).isFile())
        return;  // an empty document; a later save creates the file
    QFile file(nativePath_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file's bytes replace the document whether they are RTF or plain text. The cursor then
    // goes to the start.
    qvtools::loadRichOrPlainText(file.readAll(), editor_->document());
    editor_->moveCursor(QTextCursor::Start);
    // The label shows the path as it was given, not the mapped native path.
    lblMsg_->setText(documentPath_);
    lblMsg_->adjustSize();
    // Clears the flag whatever the document load did, so a freshly loaded file never counts as
    // changed.
    changed_ = false;
}

bool CheckListWindow::save()
{
    QString error;
    // The RTF is produced before the path is checked, so both failure causes reach the same error
    // box.
    const QByteArray rtf = qvtools::writeRtf(editor_->document());
    if (nativePath_.isEmpty() || !qvtools::saveFileAtomically(nativePath_, rtf, &error)) {
        // An empty native path means the drive letter has no mapped folder, so the reason is set
        // here. Otherwise saveFileAtomically has already filled error.
        if (nativePath_.isEmpty())
            error = QString::fromUtf8("a unidade do caminho não existe");
        // The file on disk is as it was; the window stays open with the changes kept.
        qvtools::messageBox(QMessageBox::Critical, QStringLiteral("Dravik Software"),
                            QString::fromUtf8("Erro: o arquivo não pôde ser salvo!\n\n")
                                + documentPath_ + QStringLiteral("\n") + error,
                            QMessageBox::Ok, this);
        return false;
    }
    // Cleared only after a successful write, so after a failed save Encerrar still asks before
    // quitting.
    changed_ = false;
    return true;
}

void CheckListWindow::closeWithQuestion()
{
    if (changed_) {
        const auto answer = qvtools::messageBox(
            QMessageBox::Question, QStringLiteral("Dravik Software"),
            QString::fromUtf8("Arquivo não foi salvo. Encerrar sem salvar?"),
            QMessageBox::Yes | QMessageBox::No, this);
        // Any answer other than Yes, including dismissing the box, returns with the window and its
        // changes intact.
        if (answer != QMessageBox::Yes)
            return;
    }
    // Reached directly when nothing changed since the last load or save.
    quit_();
}

}  // namespace check_list
