// The fibre-cement glossary viewer: one rich-text file in a window kept on top.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextEdit;

namespace norbesa {

QString dataFilePath();  // the Windows path of the glossary file

class NorbesaWindow : public QWidget {
    Q_OBJECT
public:
    explicit NorbesaWindow(QWidget* parent = nullptr);
    // Loads the glossary; false, with *error set, when it cannot be read.
    bool load(QString* error);
    QTextEdit* text() const { return richTextBox1_; }

private:
    QTextEdit* richTextBox1_;
    QPushButton* command1_;
};

}  // namespace norbesa
