// The drawing-version checker's window: drive, folder and file lists, three
// labels with the checked file's path, size and release.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kalvento {

// A folder list: the open folders from the drive's root down to the current
// folder, then the current folder's sub-folders. Double-clicking one opens it.
class FolderList : public QWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    // Root of the drive shown, its name as shown ("c:\" or "/"), and the folder.
    void setLocation(const QString& root, const QString& rootName, const QString& folder);
    QString path() const { return path_; }
    QTreeWidget* tree() const { return tree_; }
    void openEntry(int row);  // as a double click on the row-th entry
signals:
    void pathChanged(const QString& path);
private:
    void rebuild();
    QTreeWidget* tree_;
    QString root_;
    QString rootName_;
    QString path_;
};

class KalventoWindow : public QWidget {
    Q_OBJECT
public:
    struct Drive {
        QString label;  // as shown in the drive list
        QString root;   // native folder
        QChar letter;   // mapped drive letter, or null for a native volume
    };

    explicit KalventoWindow(QWidget* parent = nullptr);

    // The program's current drive and folder, as at start-up.
    void showFolder(const QString& nativeFolder);
    // The file list's folder as the program joins it with a file name.
    QString currentFolder() const;
    // Checks one file of the file list, as a click on it.
    void checkFileNamed(const QString& fileName);
    // Selects a drive as the user would in the drive list.
    void chooseDrive(int index);
    const QList<Drive>& drives() const { return drives_; }
    // Path of a native file as the window shows it: the Windows form on a mapped drive.
    static QString shownPath(const QString& nativePath);

private:
    void loadDrives();
    int driveIndexFor(const QString& nativeFolder) const;
    void driveChanged(int index);
    void folderChanged(const QString& path);
    void fileClicked(int row);
    void playClick();

    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QComboBox* drive1_;
    FolderList* dir1_;
    QListWidget* file1_;
    QPushButton* command1_;
    QList<Drive> drives_;
    int currentDrive_ = -1;
    QString lastFile_;
    QObject* click_ = nullptr;  // the sound effect, where the build has sound
};

}  // namespace kalvento
