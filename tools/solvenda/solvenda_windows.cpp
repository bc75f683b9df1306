/*
 * Runs the staircase parameter editor: a main form with six edit boxes placed over the section
 * picture, and a help form shown in its place. The main form hides itself to show help and comes
 * back when help's button calls backFromHelp. showHelp sets resetOnActivate_, and the next show or
 * activation clears it and puts the default values back. The help form rereads its text file each
 * time it is shown or activated. Saving writes the six values as CRLF lines in Windows-1252 and
 * then calls the terminate callback.
 */
#include "solvenda_windows.h"

#include "atomic_save.h"

#include "cp1252.h"
#include "drive_map.h"
#include "ui.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace solvenda {

namespace {

const char* const kTitle = "Dravik Software";

QFont editFont()
{
    return qvtools::formFontPixels(QStringLiteral("Flux Architect"), 12, QFont::SansSerif);
}

}  // namespace

QString parameterFilePath() { return QStringLiteral("c:\\brevanta\\dat\\cesc_txt.txt"); }
QString helpFilePath() { return QStringLiteral("c:\\brevanta\\dat\\cesc_dat.txt"); }
QString pictureFilePath() { return QStringLiteral("c:\\brevanta\\dat\\cesc_img.jpg"); }

// ---------------------------------------------------------------- main window

MainWindow::MainWindow(std::function<void()> terminate, QWidget* parent)
    : QWidget(parent), terminate_(std::move(terminate))
{
    // An empty callback, the constructor's default, is replaced with one that exits the
    // application with status 0, so Cancelar and a successful save always end something.
    if (!terminate_)
        terminate_ = [] { QApplication::exit(0); };
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kTitle));
    qvtools::makeFixedWindow(this, 600, 372, qvtools::TitleBox::Nothing, true, false);
    setFont(qvtools::formFontPixels(QStringLiteral("MS Sans Serif"), 11, QFont::SansSerif));

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    // The picture fills the whole 600 by 372 form; the edit boxes created after it sit on top, at
    // the spots where the picture marks each dimension.
    image1_->setGeometry(0, 0, 600, 372);
    const QString picture = qvtools::mapWindowsPath(pictureFilePath());
    // Without a picture file the label stays empty and the form still works.
    if (!picture.isEmpty() && QFileInfo(picture).isFile())
        image1_->setPixmap(QPixmap(picture));

    // Each box is 60 by 22 pixels at the given left and top; its object name is what edit()
    // searches for.
    auto makeEdit = [this](const char* name, int l, int t) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFont(editFont());
        e->setGeometry(l, t, 60, 22);
        return e;
    };
    txtPatamarB_ = makeEdit("txt_PatamarB", 448, 8);
    txtEspelho_ = makeEdit("txt_Espelho", 336, 64);
    txtPatamarA_ = makeEdit("txt_PatamarA", 80, 104);
    txtPiso_ = makeEdit("txt_Piso", 216, 104);
    txtHViga_ = makeEdit("txt_HViga", 64, 280);
    txtNPisos_ = makeEdit("txt_NPisos", 232, 312);

    // All three buttons share left edge 464 and size 126 by 30, stacked at tops 264, 296 and 328,
    // 32 pixels apart.
    auto makeButton = [this](const char* name, const QString& text, int t) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(editFont());
        b->setGeometry(464, t, 126, 30);
        return b;
    };
    btnComoUsar_ = makeButton("btn_ComoUsar", QStringLiteral("Como usar"), 264);
    btnCancelar_ = makeButton("btn_Cancelar", QStringLiteral("Cancelar"), 296);
    btnSalvar_ = makeButton("btn_Salvar", QStringLiteral("Salvar e sair"), 328);
    connect(btnComoUsar_, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { terminate_(); });
    connect(btnSalvar_, &QPushButton::clicked, this, [this] { saveAndQuit(); });

    // The first show sets the defaults again, since resetOnActivate_ starts true.
    setDefaults();
    // It gets no Qt parent (HelpWindow passes nullptr to QWidget), so it is a top-level window of
    // its own and the destructor must delete it.
    help_ = new HelpWindow(this);
    qvtools::centreOnScreen(this);
}

MainWindow::~MainWindow()
{
    delete help_;
}

QLineEdit* MainWindow::edit(const char* name) const
{
    // Searches the children by object name; a name not given in the constructor yields null.
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

void MainWindow::setDefaults()
{
    // Defaults: 7 treads, both landings 120, tread 27.5, riser 17.5, beam height 50.
    txtNPisos_->setText(QStringLiteral("7"));
    txtPatamarA_->setText(QStringLiteral("120"));
    txtPatamarB_->setText(QStringLiteral("120"));
    txtPiso_->setText(QStringLiteral("27.5"));
    txtEspelho_->setText(QStringLiteral("17.5"));
    txtHViga_->setText(QStringLiteral("50"));
}

// The form's activation sets the defaults: at start and each time it comes back
// from the help window. A message box of this program does not count, so the
// values survive a failed save.
void MainWindow::activated()
{
    if (!resetOnActivate_)
        return;
    // Cleared before resetting, so the show event and the activation event of the same return
    // reset only once.
    resetOnActivate_ = false;
    setDefaults();
}

bool MainWindow::event(QEvent* e)
{
    // Activation can arrive without a show, and a show without activation, so both handlers call
    // activated().
    if (e->type() == QEvent::WindowActivate)
        activated();
    return QWidget::event(e);
}

void MainWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    activated();
}

void MainWindow::showHelp()
{
    // Hidden first, so the flag set next is still pending when backFromHelp shows this form again.
    hide();
    resetOnActivate_ = true;
    // Showing the help window makes it reload its text.
    help_->show();
    help_->activateWindow();
}

void MainWindow::backFromHelp()
{
    help_->hide();
    // The show event finds resetOnActivate_ set by showHelp and restores the defaults, so values
    // typed before opening help are lost.
    show();
    activateWindow();
}

bool MainWindow::saveAndQuit()
{
    const QString path = qvtools::mapWindowsPath(parameterFilePath());
    // File order, which is not the order on screen.
    const QLineEdit* order[] = {txtNPisos_, txtPatamarA_, txtPatamarB_,
                                txtPiso_,   txtEspelho_,  txtHViga_};
    QByteArray text;
    for (const QLineEdit* e : order)
        text += qvtools::encodeCp1252(e->text()) + "\r\n";
    // Through a temporary file renamed over the old one: a failed write leaves the old file whole.
    QString reason = QString::fromUtf8("unidade inexistente");
    if (path.isEmpty() || !qvtools::saveFileAtomically(path, text, &reason)) {
        // The message names the Windows path rather than the mapped one; the form stays open with
        // the typed values, and terminate_ is not called.
        qvtools::messageBox(QMessageBox::Critical, QStringLiteral("solvenda"),
                            QString::fromUtf8("Erro de entrada/saída ao gravar ") + parameterFilePath()
                                + QStringLiteral(":\n") + reason,
                            QMessageBox::Ok, this);
        return false;
    }
    terminate_();
    return true;
}

// ---------------------------------------------------------------- help window

HelpWindow::HelpWindow(MainWindow* owner) : QWidget(nullptr), owner_(owner)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromUtf8(kTitle));
    qvtools::makeFixedWindow(this, 600, 371, qvtools::TitleBox::Nothing, true, false);
    setFont(qvtools::formFontPixels(QStringLiteral("MS Sans Serif"), 11, QFont::SansSerif));

    // The placeholder text Memo1 stays visible when the help file is missing or cannot be read.
    memo1_ = new QPlainTextEdit(QStringLiteral("Memo1"), this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setFont(qvtools::formFontPixels(QStringLiteral("Calibri"), 15, QFont::SansSerif));
    memo1_->setGeometry(0, 0, 600, 371);

    button1_ = new QPushButton(QStringLiteral("Fechar"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setFont(qvtools::formFontPixels(QStringLiteral("Flux Architect"), 13, QFont::SansSerif));
    button1_->setGeometry(488, 328, 105, 33);
    // Fechar calls the owner's backFromHelp, which hides this window and shows the main form.
    connect(button1_, &QPushButton::clicked, owner_, &MainWindow::backFromHelp);
    qvtools::centreOnScreen(this);
}

void HelpWindow::activated()
{
    // Read again on every show and activation, so changes to the file appear the next time help
    // comes up.
    const QString path = qvtools::mapWindowsPath(helpFilePath());
    QStringList lines;
    // The checks stop at the first failure, so readCp1252Lines is only called for a file that
    // exists.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !qvtools::readCp1252Lines(path, &lines))
        return;  // the memo keeps what it shows
    // The lines are joined with LF for the plain-text memo.
    memo1_->setPlainText(lines.join(QLatin1Char('\n')));
}

bool HelpWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        activated();
    return QWidget::event(e);
}

void HelpWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    activated();
}

}  // namespace solvenda
