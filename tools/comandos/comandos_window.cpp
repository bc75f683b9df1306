/*
 * Builds the fixed-size command list window: two headings in the fixed-pitch font, the list filled
 * with the given rows in their given order, and an Encerrar button that ends the application.
 */
#include "comandos_window.h"

#include "ui.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace comandos {

using qvtools::twipsRect;

QString missingFileMessage()
{
    // The text uses CR LF pairs, giving two blank lines between the heading and the sentence.
    return QString::fromUtf8(
        "Erro:\r\n\r\n\r\nArquivo com relação dos comandos não pôde ser localizado!");
}

ComandosWindow::ComandosWindow(const QStringList& rows, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8("Quintavelo : relação de comandos do aplicativo"));
    qvtools::makeFixedWindow(this, 11700, 5925, qvtools::TitleBox::Nothing, false);
    setFont(qvtools::formDefaultFont());

    // The headings and the list rows share this font.
    const QFont fixed = qvtools::fixedsysFont();
    label1_ = new QLabel(QStringLiteral("Comando"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(fixed);
    label1_->setAttribute(Qt::WA_TranslucentBackground);
    label1_->move(twipsRect(120, 120, 0, 0).topLeft());
    label1_->adjustSize();
    label2_ = new QLabel(QString::fromUtf8("Descrição"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setFont(fixed);
    label2_->setAttribute(Qt::WA_TranslucentBackground);
    label2_->move(twipsRect(2040, 120, 0, 0).topLeft());
    label2_->adjustSize();

    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("lista"));
    lista_->setFont(fixed);
    // Sorting stays off, so the rows appear in file order.
    lista_->setSortingEnabled(false);
    lista_->setGeometry(twipsRect(120, 360, 11415, 4755));
    // An empty rows list gives an empty list box, not an error.
    lista_->addItems(rows);

    command1_ = new QPushButton(QStringLiteral("Encerrar"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    // The button alone uses this font, in the heaviest weight.
    QFont cooper = qvtools::formFont(QStringLiteral("Cooper Black"), 12, QFont::Serif);
    cooper.setWeight(QFont::Black);
    command1_->setFont(cooper);
    command1_->setGeometry(twipsRect(9960, 5280, 1575, 495));
    // Ends the whole event loop with code 0 rather than closing only this window.
    connect(command1_, &QPushButton::clicked, this, [] { QApplication::exit(0); });

    qvtools::centreOnScreen(this);
}

}  // namespace comandos
