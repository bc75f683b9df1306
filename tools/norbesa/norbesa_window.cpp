/*
 * Builds the glossary viewer as a fixed-size form laid out in twips, with one rich-text box and an
 * exit button, and fills the box from a single file. load maps the file's Windows path to a native
 * one, then reads the bytes as rich or plain text into the box's document. It fails with a
 * Portuguese "not found" reason when there is no file, or with the open error otherwise. The
 * constructor must run before load, because load writes into the text box the constructor creates.
 */
#include "norbesa_window.h"

#include "drive_map.h"
#include "rtf.h"
#include "ui.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>

namespace norbesa {

using qvtools::twipsRect;

QString dataFilePath() { return QStringLiteral("c:\\brevanta\\bib\\eternit\\norbesa.txt"); }

NorbesaWindow::NorbesaWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dravik Software"));
    // Kept above the CAD window while the user draws.
    qvtools::makeFixedWindow(this, 9630, 7350, qvtools::TitleBox::CloseOnly, true);
    setFont(qvtools::formDefaultFont());

    richTextBox1_ = new QTextEdit(this);
    richTextBox1_->setObjectName(QStringLiteral("RichTextBox1"));
    richTextBox1_->setGeometry(twipsRect(120, 480, 9375, 6735));

    command1_ = new QPushButton(QStringLiteral("Encerrar"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twipsRect(7200, 6480, 1575, 615));
    // Without raise the text box, created first and overlapping it, could cover part of the
    // button.
    command1_->raise();  // it sits over the text box's lower right corner
    // Ends the whole application with status 0, not just this window.
    connect(command1_, &QPushButton::clicked, this, [] { QApplication::exit(0); });

    qvtools::centreOnScreen(this);
}

bool NorbesaWindow::load(QString* error)
{
    const QString path = qvtools::mapWindowsPath(dataFilePath());
    // An empty result from the mapping is handled like a missing file, with the same reason.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *error = QString::fromUtf8("arquivo não encontrado");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    qvtools::loadRichOrPlainText(file.readAll(), richTextBox1_->document());
    // Puts the view at the top of the text rather than wherever loading left the cursor.
    richTextBox1_->moveCursor(QTextCursor::Start);
    return true;
}

}  // namespace norbesa
