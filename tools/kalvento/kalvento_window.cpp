/*
 * Lets the user pick a drive and folder, lists the .DWG files of that folder and, when one is
 * selected, shows its lower-cased path, byte size and release text. The controls form a chain:
 * driveChanged calls showFolder, which sets the FolderList location; FolderList emits pathChanged,
 * which refills the file list; a row change there runs checkFileNamed. drives_ holds entries in
 * the same order as the combo box, so a box index is also an index into drives_. Signal blockers
 * stop programmatic updates from re-entering that chain.
 */
#include "kalvento_window.h"

#include "drive_map.h"
#include "dwg_version.h"
#include "ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#ifdef QV_HAVE_SOUND
#include <QSoundEffect>
#endif

namespace kalvento {

using qvtools::twipsRect;

namespace {

const char* const kClickSound = "C:\\Vostrel\\ondika\\ClickDown.wav";
const char* const kTitle = "Dravik Software";

// Paths are expected to be cleaned already. Adding the separator stops "/data2" from counting as
// inside "/data".
bool isUnderFolder(const QString& path, const QString& root)
{
    if (path == root)
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix);
}

}  // namespace

// ---------------------------------------------------------------- FolderList

FolderList::FolderList(QWidget* parent) : QWidget(parent), tree_(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setIndentation(10);
    tree_->setItemsExpandable(false);
    tree_->setExpandsOnDoubleClick(false);
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        const QString target = item->data(0, Qt::UserRole).toString();
        // Activating the folder already shown does nothing, which avoids a needless rebuild and
        // signal.
        if (!target.isEmpty() && target != path_) {
            path_ = target;
            rebuild();
            emit pathChanged(path_);
        }
    });
}

void FolderList::setLocation(const QString& root, const QString& rootName, const QString& folder)
{
    root_ = QDir::cleanPath(root);
    rootName_ = rootName;
    const QString clean = QDir::cleanPath(folder);
    // A folder outside the root falls back to the root, so the upward walk in rebuild always
    // reaches the root.
    path_ = isUnderFolder(clean, root_) ? clean : root_;
    rebuild();
    // Emitted even when the path is unchanged, so listeners always refresh after a location is
    // set.
    emit pathChanged(path_);
}

void FolderList::openEntry(int row)
{
    QTreeWidgetItemIterator it(tree_);
    // Counts items in display order, with the root item as row 0; a row past the end activates
    // nothing.
    for (int i = 0; *it && i < row; ++i)
        ++it;
    if (*it)
        emit tree_->itemActivated(*it, 0);
}

void FolderList::rebuild()
{
    tree_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain of open folders from the root down to the current folder.
    QStringList chain;
    QString walk = path_;
    // Collects each folder between the root and path_; with root "/home" and path "/home/a/b" the
    // chain is "/home/a", "/home/a/b". The up == walk test stops the loop at the filesystem top.
    while (walk != root_ && isUnderFolder(walk, root_)) {
        chain.prepend(walk);
        const QString up = QFileInfo(walk).path();
        if (up == walk)
            break;
        walk = up;
    }
    // The root item displays rootName_ but carries root_ as its target.
    auto* item = new QTreeWidgetItem(tree_, QStringList(rootName_));
    item->setIcon(0, open);
    item->setData(0, Qt::UserRole, root_);
    for (const QString& folder : chain) {
        item = new QTreeWidgetItem(item, QStringList(QFileInfo(folder).fileName()));
        item->setIcon(0, open);
        item->setData(0, Qt::UserRole, folder);
    }
    // The deepest item is the current folder itself, or the root item when the chain is empty.
    QTreeWidgetItem* current = item;
    // Only the current folder's subfolders are listed, sorted case-insensitively.
    const QStringList children = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::IgnoreCase);
    for (const QString& name : children) {
        auto* child = new QTreeWidgetItem(current, QStringList(name));
        child->setIcon(0, closed);
        child->setData(0, Qt::UserRole, QDir(path_).filePath(name));
    }
    // Items cannot be expanded by hand, so everything is expanded here.
    tree_->expandAll();
    tree_->setCurrentItem(current);
}

// ---------------------------------------------------------------- KalventoWindow

KalventoWindow::KalventoWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    qvtools::makeFixedWindow(this, 6465, 4530, qvtools::TitleBox::CloseOnly, false);
    setFont(qvtools::formDefaultFont());

    label1_ = new QLabel(QString::fromUtf8(
        "Clique em 'Verificar arquivo dwg' e selecione um arquivo com esta extensão!"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->move(twipsRect(120, 120, 0, 0).topLeft());
    label1_->adjustSize();
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->move(twipsRect(120, 480, 0, 0).topLeft());
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->move(twipsRect(120, 840, 0, 0).topLeft());

    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setGeometry(twipsRect(120, 1320, 3255, 315));
    dir1_ = new FolderList(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setGeometry(twipsRect(120, 1860, 3255, 1890));
    file1_ = new QListWidget(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setGeometry(twipsRect(3480, 1320, 2895, 2430));
    command1_ = new QPushButton(QStringLiteral("Sair"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twipsRect(3480, 3960, 2895, 495));

#ifdef QV_HAVE_SOUND
    click_ = new QSoundEffect(this);
#endif

    // Filled before the connections are made, so the initial fill cannot trigger driveChanged.
    loadDrives();
    connect(drive1_, &QComboBox::currentIndexChanged, this, &KalventoWindow::driveChanged);
    connect(dir1_, &FolderList::pathChanged, this, &KalventoWindow::folderChanged);
    connect(file1_, &QListWidget::currentRowChanged, this, &KalventoWindow::fileClicked);
    // Quits the whole application with exit code 0.
    connect(command1_, &QPushButton::clicked, this, [] { QApplication::exit(0); });

    showFolder(QDir::currentPath());
    qvtools::centreOnScreen(this);
}

void KalventoWindow::loadDrives()
{
    drives_.clear();
    // Letters come first, then every valid mounted volume, so one place may appear twice: once as
    // a letter like "c:" and once as a volume.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString root = qvtools::driveRoot(QLatin1Char(c));
        if (root.isEmpty())
            continue;
        drives_.push_back({QString(QLatin1Char(c)).toLower() + QStringLiteral(":"), root,
                           QLatin1Char(c)});
    }
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        QString label = volume.rootPath();
        if (!volume.name().isEmpty())
            label += QStringLiteral(" [") + volume.name() + QLatin1Char(']');
        // The null letter marks volume entries for driveIndexFor and showFolder.
        drives_.push_back({label, QDir::cleanPath(volume.rootPath()), QChar()});
    }
    QSignalBlocker block(drive1_);
    drive1_->clear();
    for (const Drive& d : drives_)
        drive1_->addItem(d.label);
}

int KalventoWindow::driveIndexFor(const QString& nativeFolder) const
{
    // A lettered drive that holds the folder wins outright, and letters are listed first.
    // Otherwise the longest containing root is used: with volumes "/" and "/home", folder
    // "/home/x" picks "/home". The result is -1 when no entry holds the folder.
    const QString clean = QDir::cleanPath(QDir(nativeFolder).absolutePath());
    // A mapped drive first; else the volume with the longest root holding the folder.
    int best = -1;
    for (int i = 0; i < drives_.size(); ++i) {
        if (!drives_[i].letter.isNull() && isUnderFolder(clean, drives_[i].root))
            return i;
        if (isUnderFolder(clean, drives_[i].root)
            && (best < 0 || drives_[i].root.size() > drives_[best].root.size()))
            best = i;
    }
    return best;
}

QString KalventoWindow::shownPath(const QString& nativePath)
{
    const QString windows = qvtools::toWindowsPath(nativePath);
    // When toWindowsPath gives an empty result, the cleaned native path is shown instead.
    return windows.isEmpty() ? QDir::cleanPath(nativePath) : windows;
}

void KalventoWindow::showFolder(const QString& nativeFolder)
{
    const int index = driveIndexFor(nativeFolder);
    if (index < 0)
        return;
    // Remembers the last drive shown so driveChanged can restore the box after a drive that is not
    // ready.
    currentDrive_ = index;
    {
        QSignalBlocker block(drive1_);
        // Blocked so that setting the box does not re-enter driveChanged.
        drive1_->setCurrentIndex(index);
    }
    const Drive& d = drives_[index];
    // Lettered drives head the tree as, for example, "c:\"; volumes show their root path.
    const QString rootName = d.letter.isNull() ? d.root : QString(d.letter).toLower() + QStringLiteral(":\\");
    dir1_->setLocation(d.root, rootName, nativeFolder);
}

void KalventoWindow::driveChanged(int index)
{
    if (index < 0 || index >= drives_.size())
        return;
    const Drive& d = drives_[index];
    // A drive counts as ready only if its root is a directory and the storage reports ready.
    const bool ready = QFileInfo(d.root).isDir() && QStorageInfo(d.root).isReady();
    if (!ready) {
        qvtools::messageBox(QMessageBox::Critical, QString::fromUtf8(kTitle),
                            QString::fromUtf8("Erro:  Este drive não está preparado!"),
                            QMessageBox::Ok, this);
        // Back to drive C, as the user would expect after a drive that is not there.
        for (int i = 0; i < drives_.size(); ++i) {
            // Skips the failed entry itself, so an unready C falls through to restoring the
            // previous selection.
            if (drives_[i].letter == QLatin1Char('C') && i != index) {
                showFolder(drives_[i].root);
                return;
            }
        }
        // Blocked so that putting the box back does not call driveChanged again.
        QSignalBlocker block(drive1_);
        drive1_->setCurrentIndex(currentDrive_);
        return;
    }
    showFolder(d.root);
}

QString KalventoWindow::currentFolder() const
{
    QString folder = dir1_->path();
    // A trailing slash lets a file name be appended directly; the root "/" already ends with one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void KalventoWindow::folderChanged(const QString& path)
{
    // Blocked so that refilling fires no stale fileClicked. With no row current afterwards, a
    // click on any file, including the first, counts as a change.
    QSignalBlocker block(file1_);
    file1_->clear();
    const QStringList files = QDir(path).entryList(QStringList(QStringLiteral("*.DWG")),
                                                   QDir::Files, QDir::Name | QDir::IgnoreCase);
    file1_->addItems(files);
    file1_->setCurrentRow(-1);
}

void KalventoWindow::fileClicked(int row)
{
    // -1 arrives when the selection is cleared.
    if (row < 0)
        return;
    checkFileNamed(file1_->item(row)->text());
}

void KalventoWindow::checkFileNamed(const QString& fileName)
{
    const QString full = currentFolder() + fileName;
    // Recorded before the check, so it is kept even when the check fails.
    lastFile_ = full;
    playClick();
    const FileCheck check = checkFile(full);
    // An unreadable file gets an error box with its path and the system error. A missing file
    // returns silently and leaves the previous file's details in the labels.
    if (check.unreadable) {
        qvtools::messageBox(QMessageBox::Critical, QString::fromUtf8(kTitle),
                            QString::fromUtf8("Erro:  O arquivo não pôde ser lido!\n\n")
                                + shownPath(full).toLower() + QStringLiteral("\n") + check.errorText,
                            QMessageBox::Ok, this);
        return;
    }
    if (!check.checked)
        return;
    // The labels have only a position and no size, so each one is resized to fit its new text.
    label1_->setText(shownPath(full).toLower());
    label1_->adjustSize();
    label2_->setText(QString::number(check.size) + QStringLiteral(" bytes"));
    label2_->adjustSize();
    label3_->setText(check.version);
    label3_->adjustSize();
}

void KalventoWindow::chooseDrive(int index)
{
    // Goes through the box so that currentIndexChanged takes the same path as a choice made by the
    // user.
    drive1_->setCurrentIndex(index);
}

void KalventoWindow::playClick()
{
#ifdef QV_HAVE_SOUND
    const QString path = qvtools::mapWindowsPath(QString::fromUtf8(kClickSound));
    // When the sound file is missing nothing plays.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;  // no sound at all, not even the system's default
    auto* effect = static_cast<QSoundEffect*>(click_);
    const QUrl url = QUrl::fromLocalFile(path);
    // The source is reset only when the URL changes, so repeated clicks do not reload the sound.
    if (effect->source() != url)
        effect->setSource(url);
    effect->play();
#endif
}

}  // namespace kalvento
