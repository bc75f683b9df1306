// The staircase parameter editor: six edit boxes over a picture of the
// staircase section, and a help window.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace solvenda {

// Where the parameters are written and the help text is read (Windows paths).
QString parameterFilePath();
QString helpFilePath();
QString pictureFilePath();

class HelpWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `terminate` ends the program (tests replace it).
    explicit MainWindow(std::function<void()> terminate = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    HelpWindow* help() const { return help_; }
    QLineEdit* edit(const char* name) const;

    bool saveAndQuit();  // "Salvar e sair"; false when the file could not be written
    void showHelp();     // "Como usar"
    void backFromHelp();  // the help window's "Fechar"

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void activated();
    void setDefaults();

    std::function<void()> terminate_;
    bool resetOnActivate_ = true;
    QLabel* image1_;
    QLineEdit* txtPatamarB_;
    QLineEdit* txtEspelho_;
    QLineEdit* txtPatamarA_;
    QLineEdit* txtPiso_;
    QLineEdit* txtHViga_;
    QLineEdit* txtNPisos_;
    QPushButton* btnComoUsar_;
    QPushButton* btnCancelar_;
    QPushButton* btnSalvar_;
    HelpWindow* help_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(MainWindow* owner);
    QPlainTextEdit* memo() const { return memo1_; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void activated();
    MainWindow* owner_;
    QPlainTextEdit* memo1_;
    QPushButton* button1_;
};

}  // namespace solvenda
