// The glossary window: the chosen term, its definition and the list of terms.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace dicionario {

class DicionarioWindow : public QWidget {
    Q_OBJECT
public:
    explicit DicionarioWindow(QWidget* parent = nullptr);
    QLabel* topic() const { return lblTopico_; }
    QPlainTextEdit* text() const { return text1_; }
    QListWidget* list() const { return list1_; }

private:
    void clicked(int row);
    QLabel* lblTopico_;
    QPlainTextEdit* text1_;
    QListWidget* list1_;
};

}  // namespace dicionario
