// The command list window: two headings over a fixed-pitch list and "Encerrar".
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace comandos {

class ComandosWindow : public QWidget {
    Q_OBJECT
public:
    explicit ComandosWindow(const QStringList& rows, QWidget* parent = nullptr);
    QListWidget* list() const { return lista_; }
private:
    QLabel* label1_;
    QLabel* label2_;
    QListWidget* lista_;
    QPushButton* command1_;
};

// Message shown when the data file is missing (the program then ends).
QString missingFileMessage();

}  // namespace comandos
