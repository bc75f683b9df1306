/*
 * Builds the glossary window: a heading label, a text box and a list of every glossary term in
 * glossary order. Choosing a list row shows the definition at that same index and copies the term
 * into the heading.
 */
#include "dicionario_window.h"

#include "glossary.h"
#include "ui.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace dicionario {

using qvtools::twipsRect;

DicionarioWindow::DicionarioWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dravik Software"));
    qvtools::makeFixedWindow(this, 10710, 4665, qvtools::TitleBox::CloseOnly, false);
    setFont(qvtools::formDefaultFont());
    const QFont fixed = qvtools::fixedsysFont();

    lblTopico_ = new QLabel(this);
    lblTopico_->setObjectName(QStringLiteral("lbl_topico"));
    lblTopico_->setFont(fixed);
    lblTopico_->setGeometry(twipsRect(120, 120, 5895, 255));

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(fixed);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text1_->setGeometry(twipsRect(120, 600, 7455, 3855));

    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(fixed);
    // Sorting stays off because clicked() uses the list row directly as the glossary index, so a
    // sorted list would show the wrong definition.
    list1_->setSortingEnabled(false);
    list1_->setGeometry(twipsRect(7680, 600, 2895, 3855));

    lblTopico_->setText(QString::fromUtf8("Selecione tópico na lista à direita..."));
    text1_->clear();
    for (int i = 0; i < glossarySize(); ++i)
        list1_->addItem(glossaryTerm(i));
    // currentRowChanged fires for keyboard moves as well as clicks, and passes -1 when the
    // selection is cleared.
    connect(list1_, &QListWidget::currentRowChanged, this, &DicionarioWindow::clicked);

    qvtools::centreOnScreen(this);
}

void DicionarioWindow::clicked(int row)
{
    // Drops the -1 row and any row beyond the glossary.
    if (row < 0 || row >= glossarySize())
        return;
    text1_->clear();
    text1_->setPlainText(glossaryDefinition(row));
    text1_->repaint();
    lblTopico_->setText(list1_->item(row)->text());
}

}  // namespace dicionario
