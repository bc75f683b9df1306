/*
 * Helpers shared by the tools' windows: fixed-size top-level windows sized from twips, centring on
 * the primary screen, fonts with fallbacks to near families, a named message box, and a screenshot
 * hook driven by environment variables that clicks a button, grabs the shown window and ends the
 * program.
 */
#include "ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace qvtools {

void makeFixedWindow(QWidget* w, int clientWidth, int clientHeight, TitleBox boxes, bool topmost,
                     bool sizeInTwips)
{
    // A fixed, non-resizable frame that shows only the hints listed here, so TitleBox::Nothing
    // gives a caption without any button.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::MSWindowsFixedSizeDialogHint;
    if (boxes == TitleBox::CloseOnly)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (topmost)
        flags |= Qt::WindowStaysOnTopHint;
    w->setWindowFlags(flags);
    // Twips go through px: 3000 twips gives (3000 + 7) / 15 = 200 pixels.
    const int width = sizeInTwips ? px(clientWidth) : clientWidth;
    const int height = sizeInTwips ? px(clientHeight) : clientHeight;
    w->setFixedSize(width, height);
}

void centreOnScreen(QWidget* w)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Centres on the available area, which leaves out task bars; the widget's size must already be
    // set.
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

QFont formFont(const QString& family, double pointSize, QFont::StyleHint hint)
{
    QFont f(family);
    f.setStyleHint(hint);
    f.setPointSizeF(pointSize);
    return f;
}

QFont formFontPixels(const QString& family, int pixelSize, QFont::StyleHint hint)
{
    QFont f(family);
    f.setStyleHint(hint);
    f.setPixelSize(pixelSize);
    return f;
}

QFont formDefaultFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}

QFont fixedsysFont()
{
    QFont f(QStringLiteral("Fixedsys"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(9);
    // QFontInfo reports the family actually matched, so Fixedsys is kept only when it is
    // installed.
    if (QFontInfo(f).family().compare(QLatin1String("Fixedsys"), Qt::CaseInsensitive) == 0)
        return f;
    // Largest monospace size whose cell fits 8 pixels, then spaced out to exactly 8.
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    // Tries pixel sizes from 15 down to 9; when none fits, the font stays at 9 pixels with no
    // extra spacing. E.g. an advance of 7.2 gets 0.8 pixels of letter spacing.
    for (int size = 15; size >= 9; --size) {
        mono.setPixelSize(size);
        const qreal advance = QFontMetricsF(mono).horizontalAdvance(QLatin1Char('M'));
        if (advance <= 8.0) {
            mono.setLetterSpacing(QFont::AbsoluteSpacing, 8.0 - advance);
            break;
        }
    }
    return mono;
}

QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString& title,
                                       const QString& text, QMessageBox::StandardButtons buttons,
                                       QWidget* parent)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // A fixed object name lets the box be found among the application's widgets.
    box.setObjectName(QStringLiteral("qv_message_box"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void scheduleScreenshotIfAsked(QWidget* mainWindow)
{
    const QString target = qEnvironmentVariable("QV_SCREENSHOT");
    if (target.isEmpty())
        return;
    const QString click = qEnvironmentVariable("QV_SCREENSHOT_CLICK");
    // The click comes at 400 ms, before the grab at 900 ms, so a dialog it opens can be the window
    // captured.
    QTimer::singleShot(400, mainWindow, [mainWindow, click]() {
        if (!click.isEmpty()) {
            if (auto* button = mainWindow->findChild<QAbstractButton*>(click))
                button->click();
        }
    });
    QTimer::singleShot(900, qApp, [target]() {
        // A modal dialog comes first; otherwise the active visible top-level window, else the last
        // visible one found.
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->isWindow()) {
                    shown = top;
                    if (top->isActiveWindow())
                        break;
                }
            }
        }
        if (shown)
            shown->grab().save(target);
        QApplication::exit(0);
        // A modal box runs its own loop; closing it lets the program end.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

}  // namespace qvtools
