/*
 * Builds Qt widgets for a DCL dialog held by the dialog runtime and turns what the user does into
 * act strings. The constructor finds the runtime's dialog by handle, builds one widget per tile at
 * the tile's rectangle, then calls refresh to copy the runtime's values in. Widget signals call
 * post, which queues an act and quits the nested event loop that wait_act runs. Acts posted while
 * refresh writes into widgets, or after finish, are dropped, so values set by the host never come
 * back as user acts. Closing the window only posts "<esc>"; the close goes through only after
 * finish.
 */
#include "gui/dcl_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "dcl/dcl_runtime.h"
#include "io/slide.h"

namespace qvgui {

using qvdcl::Kind;
using qvdcl::Tile;

namespace {

constexpr int kTitleBar = 28;  // the layout keeps room for a title bar; the window has its own

QString qs(const std::wstring& s) { return QString::fromWCharArray(s.data(), qsizetype(s.size())); }
std::wstring ws(const QString& s) { return s.toStdWString(); }
// aci_rgb gives a colour string that QColor parses.
QColor dcl_qcolor(int color) { return QColor(QString::fromStdString(qvdcl::aci_rgb(color))); }

// Items are shown up to their first tab, as the runtime's text form does.
QString item_text(const std::wstring& item) {
    std::wstring out = item;
    // Each tab becomes one space, so "A\tB" is shown as "A B".
    for (wchar_t& c : out)
        if (c == L'\t') c = L' ';
    return qs(out);
}

// Reads the numbers of a list value separated by spaces: "2 5" gives {2, 5}. Other characters are
// stepped over one at a time, so "1,3" gives {1, 3}, and an empty value gives no indexes.
std::vector<int> chosen_indexes(const std::wstring& value) {
    std::vector<int> out;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && value[i] == L' ') ++i;
        size_t j = i;
        while (j < value.size() && value[j] >= L'0' && value[j] <= L'9') ++j;
        if (j > i) out.push_back(std::stoi(value.substr(i, j - i)));
        // Steps one character when no digits were read and otherwise continues after the number,
        // so the loop always moves forward.
        i = j == i ? i + 1 : j;
    }
    return out;
}

// An image or image button: fills, vectors and slides as the runtime recorded them.
class ImageTile : public QWidget {
public:
    ImageTile(Tile* tile, QWidget* parent, std::function<void()> on_click)
        : QWidget(parent), tile_(tile), on_click_(std::move(on_click)) {
        if (tile->kind == Kind::ImageButton) setCursor(Qt::PointingHandCursor);
    }
    // Takes the ops the runtime recorded, the background colour number and the highlight, then
    // repaints.
    void set_ops(std::vector<qvdcl::ImageOp> ops, int background, bool highlighted) {
        ops_ = std::move(ops);
        background_ = background;
        highlighted_ = highlighted;
        // slides are read once per refresh, not per paint
        slides_.assign(ops_.size(), {});
        for (size_t i = 0; i < ops_.size(); ++i) {
            const qvdcl::ImageOp& op = ops_[i];
            if (op.kind == qvdcl::ImageOp::Slide) qvhost::draw_slide(op.slide, op.x, op.y, op.w, op.h, slides_[i]);
        }
        update();
    }

protected:
    // Draws the background first, then the ops in recorded order, then the veil for a disabled
    // tile, the button border and the highlight, so later steps cover earlier ones.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), dcl_qcolor(background_));
        for (size_t i = 0; i < ops_.size(); ++i) {
            const qvdcl::ImageOp& op = ops_[i];
            switch (op.kind) {
            case qvdcl::ImageOp::Fill: {
                // A negative width or height runs left or up from x, y: x=10 and w=-4 cover 6 to
                // 10.
                QRect r(op.w < 0 ? op.x + op.w : op.x, op.h < 0 ? op.y + op.h : op.y, std::abs(op.w), std::abs(op.h));
                p.fillRect(r, dcl_qcolor(op.color));
                break;
            }
            case qvdcl::ImageOp::Vector:
                p.setPen(QPen(dcl_qcolor(op.color), 1));
                // For a vector, w and h hold the end point, not a size.
                p.drawLine(op.x, op.y, op.w, op.h);
                break;
            case qvdcl::ImageOp::Slide:
                for (const auto& v : slides_[i]) {
                    p.setPen(QPen(dcl_qcolor(v.color), 1));
                    p.drawLine(v.x1, v.y1, v.x2, v.y2);
                }
                break;
            }
        }
        // Half-transparent white over everything greys out a disabled tile.
        if (!isEnabled()) p.fillRect(rect(), QColor(255, 255, 255, 128));
        if (tile_->kind == Kind::ImageButton) {
            p.setPen(QColor(106, 106, 106));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        if (highlighted_) {
            p.setPen(QPen(Qt::white, 2, Qt::DashLine));
            p.drawRect(rect().adjusted(2, 2, -2, -2));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only an image button reacts, and only when the left button is released inside it, so
        // dragging off the tile cancels the click.
        if (e->button() == Qt::LeftButton && tile_->kind == Kind::ImageButton && rect().contains(e->position().toPoint()))
            on_click_();
    }

private:
    Tile* tile_;
    std::function<void()> on_click_;
    std::vector<qvdcl::ImageOp> ops_;
    std::vector<std::vector<qvhost::SlideVector>> slides_;  // per op
    // The same colour number refresh_tile passes when the tile names no colour.
    int background_ = -15;
    bool highlighted_ = false;
};

// An edit box with its label on its left, as the layout measured it.
class EditTile : public QWidget {
public:
    // The label is made only for non-empty text; without it, place gives the edit box the whole
    // width.
    EditTile(const QString& label, QWidget* parent) : QWidget(parent) {
        if (!label.isEmpty()) label_ = new QLabel(label, this);
        edit = new QLineEdit(this);
    }
    // label_width comes from build as the label's text width plus 8 pixels.
    void place(int label_width) {
        int lw = label_ ? label_width : 0;
        if (label_) label_->setGeometry(0, 0, lw, height());
        edit->setGeometry(lw, 0, width() - lw, height());
    }
    QLineEdit* edit;

private:
    QLabel* label_ = nullptr;
};

class PopupTile : public QWidget {
public:
    PopupTile(const QString& label, QWidget* parent) : QWidget(parent) {
        if (!label.isEmpty()) label_ = new QLabel(label, this);
        combo = new QComboBox(this);
    }
    void place(int label_width) {
        int lw = label_ ? label_width : 0;
        if (label_) label_->setGeometry(0, 0, lw, height());
        combo->setGeometry(lw, 0, width() - lw, height());
    }
    QComboBox* combo;

private:
    QLabel* label_ = nullptr;
};

class ListTile : public QWidget {
public:
    ListTile(const QString& label, QWidget* parent) : QWidget(parent) {
        if (!label.isEmpty()) label_ = new QLabel(label, this);
        list = new QListWidget(this);
    }
    void place() {
        // The label takes a fixed 18-pixel strip above the list, and the list gets the rest of the
        // height.
        int lh = label_ ? 18 : 0;
        if (label_) label_->setGeometry(0, 0, width(), lh);
        list->setGeometry(0, lh, width(), height() - lh);
    }
    QListWidget* list;

private:
    QLabel* label_ = nullptr;
};

}  // namespace

DclDialog::DclDialog(sds_hdlg handle, QWidget* parent) : QDialog(parent), handle_(handle) {
    qvdcl::Dialog* d = qvdcl::live_dialog(handle);
    // Without a live dialog or a root tile, the window stays empty and untitled.
    if (!d || !d->root) return;
    Tile& root = *d->root;
    // The dialog's value is the title when it has one; otherwise its label is used.
    setWindowTitle(qs(root.value.empty() ? root.label() : root.value));
    // The layout counts the title bar in its height, so it is taken off here, with 40 pixels as
    // the lowest height. build shifts every tile up by the same amount.
    setFixedSize(root.rect.w, std::max(root.rect.h - kTitleBar, 40));
    build(root, -kTitleBar);
    refresh();
}

QWidget* DclDialog::widget(const std::wstring& key) const {
    auto it = by_key_.find(key);
    return it == by_key_.end() ? nullptr : it->second;
}

void DclDialog::post(std::wstring act) {
    // Signals raised while refresh sets texts, checks and selections land here with refreshing_
    // set and are dropped.
    if (refreshing_ || finished_) return;
    acts_.push_back(std::move(act));
    // Wakes wait_act when it is waiting; otherwise the act just waits in the queue.
    if (loop_) loop_->quit();
}

std::optional<std::wstring> DclDialog::wait_act() {
    // A nested event loop runs only when no act is queued and the dialog is not finished; the
    // window stays live while it runs.
    if (acts_.empty() && !finished_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    // An empty queue here means the wait ended through finish.
    if (acts_.empty()) return std::nullopt;
    std::wstring a = std::move(acts_.front());
    acts_.pop_front();
    return a;
}

void DclDialog::finish() {
    finished_ = true;
    if (loop_) loop_->quit();
}

// Esc goes through post like any other act, and QDialog's own reject is not called, so the dialog
// stays open.
void DclDialog::reject() { post(L"<esc>"); }

void DclDialog::closeEvent(QCloseEvent* e) {
    if (finished_) {
        e->accept();
        return;
    }
    e->ignore();  // the runtime decides when the dialog ends
    post(L"<esc>");
}

void DclDialog::build(Tile& t, int dy) {
    // dy moves every tile up by the title bar room the layout kept.
    QRect r(t.rect.x, t.rect.y + dy, t.rect.w, t.rect.h);
    QString label = qs(t.label());
    const std::wstring key = t.key;
    QWidget* w = nullptr;
    // The key is copied into the lambda, so the act does not depend on the tile after it is built.
    auto click = [this, key] { post(L"<click " + key + L">"); };
    switch (t.kind) {
    case Kind::BoxedRow: case Kind::BoxedColumn: case Kind::BoxedRadioRow: case Kind::BoxedRadioColumn: {
        auto* g = new QGroupBox(label, this);
        w = g;
        break;
    }
    case Kind::Button: {
        auto* b = new QPushButton(label, this);
        // With auto-default off, only the button marked is_default reacts to Enter.
        b->setAutoDefault(false);
        if (t.attr_bool(L"is_default", false)) b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, this, click);
        w = b;
        break;
    }
    case Kind::EditBox: {
        auto* e = new EditTile(label, this);
        e->setGeometry(r);
        e->place(label.isEmpty() ? 0 : qvdcl::text_width(t.label()) + 8);
        // edit_limit defaults to 132, and 0 or less leaves the length unlimited.
        int limit = int(t.attr_number(L"edit_limit", 132));
        if (limit > 0) e->edit->setMaxLength(limit);
        // Any password_char switches to password echo; the character itself is not used.
        if (t.attr_text(L"password_char").size()) e->edit->setEchoMode(QLineEdit::Password);
        QObject::connect(e->edit, &QLineEdit::editingFinished, this, [this, e, key] {
            // leaving the box: an act only when the text differs from the tile's value
            if (refreshing_ || finished_) return;
            qvdcl::Dialog* d = qvdcl::live_dialog(handle_);
            Tile* tile = d ? d->find(key) : nullptr;
            std::wstring text = ws(e->edit->text());
            if (tile && text != tile->value) post(L"<tile " + key + L"=" + text + L">");
        });
        w = e;
        break;
    }
    case Kind::PopupList: {
        auto* pl = new PopupTile(label, this);
        pl->setGeometry(r);
        pl->place(label.isEmpty() ? 0 : qvdcl::text_width(t.label()) + 8);
        QObject::connect(pl->combo, QOverload<int>::of(&QComboBox::activated), this,
                         [this, key](int i) { post(L"<tile " + key + L"=" + std::to_wstring(i) + L">"); });
        w = pl;
        break;
    }
    case Kind::ListBox: {
        auto* lt = new ListTile(label, this);
        lt->setGeometry(r);
        lt->place();
        bool many = t.attr_bool(L"multiple_select", false);
        lt->list->setSelectionMode(many ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        // Posts every selected index, e.g. "<tile KEY=0 2>"; a selection cleared to nothing posts
        // no act.
        QObject::connect(lt->list, &QListWidget::itemSelectionChanged, this, [this, lt, key] {
            std::wstring v;
            for (int i = 0; i < lt->list->count(); ++i)
                if (lt->list->item(i)->isSelected()) v += (v.empty() ? L"" : L" ") + std::to_wstring(i);
            if (!v.empty()) post(L"<tile " + key + L"=" + v + L">");
        });
        QObject::connect(lt->list, &QListWidget::itemDoubleClicked, this, click);
        w = lt;
        break;
    }
    case Kind::Toggle: {
        auto* c = new QCheckBox(label, this);
        // A toggle posts a click, not its new state; refresh then sets the check from the tile's
        // value.
        QObject::connect(c, &QCheckBox::clicked, this, click);
        w = c;
        break;
    }
    case Kind::RadioButton: {
        auto* b = new QRadioButton(label, this);
        b->setAutoExclusive(false);  // the runtime keeps the cluster's choice
        QObject::connect(b, &QRadioButton::clicked, this, click);
        w = b;
        break;
    }
    case Kind::Slider: {
        auto* s = new QSlider(t.attr_text(L"layout") == L"vertical" ? Qt::Vertical : Qt::Horizontal, this);
        // The range defaults to 0 to 10000 when the tile gives no min_value or max_value.
        s->setRange(int(t.attr_number(L"min_value", 0)), int(t.attr_number(L"max_value", 10000)));
        // Only releasing the dragged handle posts the value.
        QObject::connect(s, &QSlider::sliderReleased, this,
                         [this, s, key] { post(L"<tile " + key + L"=" + std::to_wstring(s->value()) + L">"); });
        w = s;
        break;
    }
    case Kind::Image: case Kind::ImageButton:
        w = new ImageTile(&t, this, click);
        break;
    case Kind::Text: case Kind::TextPart: {
        auto* l = new QLabel(this);
        // An error tile's text is shown in red.
        if (t.attr_bool(L"is_error_tile", false)) l->setStyleSheet("color: #c00000");
        w = l;
        break;
    }
    default: break;  // rows, columns, spacers: their children carry the widgets
    }
    if (w) {
        w->setGeometry(r);
        // Tiles are found again by address, so the runtime's tiles must stay where they are while
        // this dialog lives.
        widgets_[&t] = w;
        // A later tile with the same key replaces the earlier one in by_key_.
        if (!key.empty()) by_key_[key] = w;
        // Enter in an edit box with allow_accept and no is_default posts the empty act, which
        // stands for Enter.
        if (t.attr_bool(L"is_default", false) == false && t.attr_bool(L"allow_accept", false) && t.kind == Kind::EditBox) {
            auto* e = static_cast<EditTile*>(w);
            QObject::connect(e->edit, &QLineEdit::returnPressed, this, [this] { post(L""); });
        }
    }
    for (auto& c : t.children) build(*c, dy);
    // A radio cluster with a key but no widget of its own is found through its first child's
    // widget; the entry is null when that child got no widget.
    if (!key.empty() && qvdcl::is_radio_cluster(t.kind) && !by_key_.count(key) && !t.children.empty())
        by_key_[key] = widgets_.count(t.children.front().get()) ? widgets_[t.children.front().get()] : nullptr;
}

void DclDialog::refresh_tile(Tile& t) {
    auto it = widgets_.find(&t);
    if (it != widgets_.end()) {
        QWidget* w = it->second;
        // The enabled state is copied for every tile with a widget, before its kind-specific
        // value.
        w->setEnabled(t.enabled());
        switch (t.kind) {
        case Kind::EditBox: {
            auto* e = static_cast<EditTile*>(w);
            // The text is set only when it differs, so a refresh does not reset the text the user
            // is typing.
            if (ws(e->edit->text()) != t.value) e->edit->setText(qs(t.value));
            break;
        }
        case Kind::PopupList: {
            auto* pl = static_cast<PopupTile*>(w);
            // Items are rebuilt on each refresh; with no index in the value, nothing is chosen
            // (index -1).
            pl->combo->clear();
            for (const auto& item : t.items) pl->combo->addItem(item_text(item));
            auto chosen = chosen_indexes(t.value);
            pl->combo->setCurrentIndex(chosen.empty() ? -1 : chosen.front());
            break;
        }
        case Kind::ListBox: {
            auto* lt = static_cast<ListTile*>(w);
            lt->list->clear();
            for (const auto& item : t.items) lt->list->addItem(item_text(item));
            // Indexes outside the list are skipped, and the list scrolls to each selected item,
            // ending at the last one.
            for (int i : chosen_indexes(t.value))
                if (i >= 0 && i < lt->list->count()) {
                    lt->list->item(i)->setSelected(true);
                    lt->list->scrollToItem(lt->list->item(i));
                }
            break;
        }
        case Kind::Toggle: static_cast<QCheckBox*>(w)->setChecked(t.value == L"1"); break;
        case Kind::RadioButton: static_cast<QRadioButton*>(w)->setChecked(t.value == L"1"); break;
        // An empty value puts the slider at 0.
        case Kind::Slider: static_cast<QSlider*>(w)->setValue(t.value.empty() ? 0 : std::stoi(t.value)); break;
        case Kind::Image: case Kind::ImageButton:
            static_cast<ImageTile*>(w)->set_ops(t.image, qvdcl::dcl_color(t, L"color", -15), t.highlighted);
            break;
        case Kind::Text: case Kind::TextPart:
            // Text tiles show their value, or their label when the value is empty.
            static_cast<QLabel*>(w)->setText(qs(t.value.empty() ? t.label() : t.value));
            break;
        case Kind::Button: static_cast<QPushButton*>(w)->setText(qs(t.label())); break;
        default: break;
        }
    }
    for (auto& c : t.children) refresh_tile(*c);
}

void DclDialog::refresh() {
    qvdcl::Dialog* d = qvdcl::live_dialog(handle_);
    if (!d || !d->root) return;
    // refreshing_ stays set for the whole tree walk, so no signal raised by it turns into an act.
    refreshing_ = true;
    refresh_tile(*d->root);
    refreshing_ = false;
}

}  // namespace qvgui
