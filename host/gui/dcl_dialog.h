// A DCL dialog as a real Qt dialog. The widgets stand where the host's own DCL layout puts the
// tiles, and show the values, items, states and image contents the dialog runtime holds. What the
// user does becomes the same acts a script gives the runtime ("<tile KEY=VALUE>", "<click KEY>",
// "<esc>", Enter), so the plug-in's actions run on the same callbacks and the transcript records
// the same input either way.
#pragma once

#include <QDialog>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "sds/sds.h"

class QEventLoop;

namespace qvdcl {
struct Tile;
}

namespace qvgui {

class DclDialog : public QDialog {
    Q_OBJECT
public:
    DclDialog(sds_hdlg handle, QWidget* parent = nullptr);

    sds_hdlg handle() const { return handle_; }
    // Widgets take the runtime's values, items, enabled states and images again.
    void refresh();
    // The next act of the user; waits (the window stays live) until there is one.
    // nullopt when the dialog was taken away before the user acted.
    std::optional<std::wstring> wait_act();
    // Acts given so far and not yet taken.
    bool has_act() const { return !acts_.empty(); }
    // The widget standing for the tile with this key (null when none), for tests and screenshots.
    QWidget* widget(const std::wstring& key) const;
    // Ends a wait without an act (the runtime closed the dialog).
    void finish();

protected:
    void reject() override;  // Esc and the window's close button: the cancel act
    void closeEvent(QCloseEvent* e) override;

private:
    sds_hdlg handle_;
    std::map<const qvdcl::Tile*, QWidget*> widgets_;
    std::map<std::wstring, QWidget*> by_key_;
    std::deque<std::wstring> acts_;
    bool refreshing_ = false;
    bool finished_ = false;
    QEventLoop* loop_ = nullptr;

    void build(qvdcl::Tile& t, int dy);
    void post(std::wstring act);
    void refresh_tile(qvdcl::Tile& t);
};

}  // namespace qvgui
