// Shared pieces of the programs' windows: twips, fixed windows, the fonts the
// forms ask for, message boxes and the screenshot hook.
#pragma once

#include <QFont>
#include <QMessageBox>
#include <QRect>
#include <QString>

class QWidget;

namespace qvtools {

// Form units: 15 twips make one pixel at 96 dpi.
constexpr int px(int twips) { return (twips + 7) / 15; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

enum class TitleBox {
    CloseOnly,  // caption with the close box only
    Nothing,    // caption without any box or system menu
};

// A window of a fixed client size in twips (or pixels), fixed border, boxes as asked.
void makeFixedWindow(QWidget* w, int clientWidth, int clientHeight, TitleBox boxes, bool topmost,
                     bool sizeInTwips = true);
void centreOnScreen(QWidget* w);

// A font by family and point or pixel size that falls back to a near kind when
// the family is missing.
QFont formFont(const QString& family, double pointSize, QFont::StyleHint hint);
QFont formFontPixels(const QString& family, int pixelSize, QFont::StyleHint hint);

// The forms' default font ("MS Sans Serif" 8.25), or the nearest narrow sans serif.
QFont formDefaultFont();

// The 8-pixel-wide fixed-pitch system font of the forms ("Fixedsys" 9); where it
// is missing, a monospace font spaced to the same 8-pixel cell.
QFont fixedsysFont();

// Message box owned by no window.
QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString& title,
                                       const QString& text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QWidget* parent = nullptr);

// When the environment variable QV_SCREENSHOT names a PNG file, the program
// shows its window, optionally clicks the button named by QV_SCREENSHOT_CLICK,
// saves a picture of the visible window and ends. Used to look at the forms.
void scheduleScreenshotIfAsked(QWidget* mainWindow);

}  // namespace qvtools
