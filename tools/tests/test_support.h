// Helpers shared by the programs' tests.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

namespace qvtest {

// What a message box showed, and the answer given to it.
// The watch that answers it may outlive the test that set it up (a box that never came, on a
// slow machine): `alive` tells the watch that the record is gone.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    SeenBox() = default;
    SeenBox(const SeenBox&) = delete;
    SeenBox& operator=(const SeenBox&) = delete;
    ~SeenBox() { *alive = false; }
};

// Answers the next message box with `button` as soon as it is shown, recording it.
inline void answerNextBox(QMessageBox::StandardButton button, SeenBox* seen, int triesLeft = 200)
{
    QTimer::singleShot(10, qApp, [button, seen, triesLeft, alive = seen->alive]() {
        if (!*alive) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                answerNextBox(button, seen, triesLeft - 1);
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Files written by this process may not grow past `bytes` while it lives: a
// write failure that even root gets (as a full disk would give).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
private:
    rlimit old_{};
};

inline bool runningAsRoot() { return geteuid() == 0; }

}  // namespace qvtest
