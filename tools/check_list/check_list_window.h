// The checklist editor: one rich-text document, "Salvar" and "Encerrar".
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace check_list {

// The document path is the whole command line as received: the arguments
// joined again with single spaces, so a path with spaces arrives whole.
QString documentPathFromArguments(const QStringList& argumentsAfterProgram);

class CheckListWindow : public QWidget {
    Q_OBJECT
public:
    // `quit` ends the program (tests replace it).
    explicit CheckListWindow(const QString& documentPath, std::function<void()> quit = {},
                             QWidget* parent = nullptr);

    bool changed() const { return changed_; }
    QTextEdit* editor() const { return editor_; }
    QString nativePath() const { return nativePath_; }

    bool save();            // "Salvar"; false (reported to the user) when the file could not be written
    void closeWithQuestion();  // "Encerrar"

private:
    void load();

    QString documentPath_;  // as given, shown in the label
    QString nativePath_;
    bool changed_ = false;
    std::function<void()> quit_;
    QLabel* lblMsg_;
    QTextEdit* editor_;
    QPushButton* command1_;
    QPushButton* command2_;
};

}  // namespace check_list
