/*
 * Maps Windows drive-letter paths onto native folders and back. driveRoot picks each letter's
 * folder from QV_DRIVE_<letter>, or, for C only, from a drive_c folder found by walking up from
 * the program's folder. mapWindowsPath resolves each component against what exists on disk.
 * toWindowsPath finds the first letter whose root holds a native path. Without a QCoreApplication,
 * C has no default folder and the program's drive is taken as C.
 */
#include "drive_map.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qvtools {

namespace {

QString folderFromEnvironment(QChar letter)
{
    // For letter 'd' the variable read is QV_DRIVE_D.
    const QByteArray name = "QV_DRIVE_" + QByteArray(1, char(letter.toUpper().toLatin1()));
    const QString value = qEnvironmentVariable(name.constData());
    if (value.isEmpty())
        return {};
    // A relative value is resolved against the current working folder and cleaned.
    return QDir::cleanPath(QDir(value).absolutePath());
}

// The nearest "drive_c" beside the program's folder or one of its parents (a build folder), or
// in the data folder of an installed tree (share/quintavelo/drive_c beside bin/).
QString defaultDriveC()
{
    // applicationDirPath needs an application object, so without one C has no default.
    if (!QCoreApplication::instance())
        return {};
    QDir dir(QCoreApplication::applicationDirPath());
    for (;;) {
        // At each level the plain build-tree name is tried before the installed-tree name.
        for (const QString& name : {QStringLiteral("drive_c"), QStringLiteral("share/quintavelo/drive_c")}) {
            const QString candidate = dir.filePath(name);
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(candidate);
        }
        // cdUp fails at the file system root, which ends the search empty-handed.
        if (!dir.cdUp())
            return {};
    }
}

bool isUnder(const QString& path, const QString& root)
{
    if (root.isEmpty())
        return false;
    if (path == root)
        return true;
    // The '/' guard keeps "/x/drive_c2" from counting as under "/x/drive_c".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix);
}

}  // namespace

QString driveRoot(QChar letter)
{
    letter = letter.toUpper();
    // Anything outside A to Z after upper-casing, digits included, has no drive.
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        return {};
    const QString fromEnv = folderFromEnvironment(letter);
    // The environment variable wins over the default folder, for C too.
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (letter == QLatin1Char('C'))
        return defaultDriveC();
    return {};
}

bool isWindowsPath(const QString& path)
{
    // Only an ASCII letter counts, so a non-ASCII letter before ':' is not a drive.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 128)
        return true;
    return path.startsWith(QLatin1Char('\\'));
}

QChar programDriveLetter()
{
    if (QCoreApplication::instance()) {
        const QString appDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
        // Letters are tried from A, so the first root that holds the program's folder decides.
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString root = driveRoot(QLatin1Char(c));
            if (isUnder(appDir, root))
                return QLatin1Char(c);
        }
    }
    return QLatin1Char('C');
}

bool sameFileName(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // NFC normalisation makes a composed and a decomposed accent compare equal before the
    // case-insensitive comparison.
    const QString na = a.normalized(QString::NormalizationForm_C);
    const QString nb = b.normalized(QString::NormalizationForm_C);
    return na.compare(nb, Qt::CaseInsensitive) == 0;
}

QString mapWindowsPath(const QString& windowsPath)
{
    QChar letter;
    QString rest;
    // Any character before ':' is taken as the letter; a non-letter then fails in driveRoot.
    if (windowsPath.size() >= 2 && windowsPath.at(1) == QLatin1Char(':')) {
        letter = windowsPath.at(0).toUpper();
        rest = windowsPath.mid(2);
    } else {
        // "\Quintavelo\Dat" has no letter, so it resolves on the program's drive.
        letter = programDriveLetter();
        rest = windowsPath;
    }
    const QString root = driveRoot(letter);
    if (root.isEmpty())
        return {};

    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    // Both separators split, and SkipEmptyParts drops doubled ones.
    for (const QString& part : rest.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // ".." at the top is ignored, so a path can never climb above the drive root.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }

    // "C:" alone maps to the root itself.
    QString current = root;
    // existing tracks whether current is a real folder. Once it turns false it stays false, and
    // the remaining components keep their given spelling.
    bool existing = QFileInfo(current).isDir();
    for (const QString& part : parts) {
        QString chosen = part;
        if (existing) {
            const QString exact = current + QLatin1Char('/') + part;
            // The exact name is checked first, so a directory is listed only when the spelling
            // differs on disk.
            if (!QFileInfo::exists(exact)) {
                bool found = false;
                const QStringList entries = QDir(current).entryList(
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString& entry : entries) {
                    // The first listed entry that matches supplies the real spelling. On a
                    // case-sensitive system with several matches, listing order decides.
                    if (sameFileName(entry, part)) {
                        chosen = entry;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    existing = false;
            }
        }
        current += QLatin1Char('/') + chosen;
        // A component that names a file with more components after it ends matching there.
        if (existing && !QFileInfo(current).isDir())
            existing = false;
    }
    return current;
}

QString toNativePath(const QString& path)
{
    if (isWindowsPath(path))
        return mapWindowsPath(path);
    return path;
}

QString toWindowsPath(const QString& nativePath)
{
    // A relative path is resolved against the working folder before comparison.
    const QString clean = QDir::cleanPath(QDir(nativePath).absolutePath());
    // Empty when the file does not exist, so only the literal comparison can then succeed.
    QString canonical = QFileInfo(clean).canonicalFilePath();
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString root = driveRoot(QLatin1Char(c));
        if (root.isEmpty())
            continue;
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        QString relative;
        // The literal prefix is tried first. The canonical form catches paths that reach the root
        // through symbolic links.
        if (isUnder(clean, root))
            relative = clean.mid(root.size());
        else if (!canonical.isEmpty() && !canonicalRoot.isEmpty() && isUnder(canonical, canonicalRoot))
            relative = canonical.mid(canonicalRoot.size());
        else
            continue;
        // With root "/h/drive_c", "/h/drive_c/Obras/a.dwg" becomes "C:\Obras\a.dwg", and the root
        // itself becomes "C:\".
        if (relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return QString(QLatin1Char(c)) + QStringLiteral(":\\") + relative;
    }
    // A path on no mapped drive returns an empty string.
    return {};
}

}  // namespace qvtools
