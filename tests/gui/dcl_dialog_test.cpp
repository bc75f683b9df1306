// A DCL dialog as a Qt dialog: its widgets hold the values, items, states and images the
// runtime holds, stand where the layout put the tiles, and the user's acts run the plug-in's
// callbacks through the runtime.
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <fstream>

#include "session/session.h"
#include "dcl/dcl.h"
#include "dcl/dcl_runtime.h"
#include "gui/dcl_dialog.h"
#include "sds/sds.h"

using qvgui::DclDialog;

namespace {

// Dialog text written to teste.dcl by initTestCase; the tests find its tiles by these keys, and
// the radio_row's value is the key of its chosen button ("mm" or "cm").
const char* kDcl = R"(teste : dialog {
  label = "Teste";
  : boxed_column { label = "Medidas";
    : edit_box { key = "largura"; label = "Largura:"; edit_width = 8; }
    : toggle { key = "porta"; label = "Com porta"; }
    : radio_row { key = "unidade";
      : radio_button { key = "mm"; label = "mm"; }
      : radio_button { key = "cm"; label = "cm"; }
    }
  }
  : popup_list { key = "cor"; label = "Cor:"; }
  : list_box { key = "lista"; label = "Itens"; height = 5; }
  : image_button { key = "figura"; width = 10; height = 4; color = 0; }
  : text { key = "erro"; width = 20; }
  ok_cancel;
}
)";

// Set only by on_width; step 2 expects it to hold "95" after the edit box's editing finishes.
std::wstring g_width;     // what the edit box's action saw
// Counted by on_figure and reset at the start of the test, which expects exactly one click on the
// image button.
int g_figure_clicks = 0;

// Reads a tile's value as the runtime holds it; the zeroed buffer keeps the string terminated even
// if nothing is copied in.
std::wstring tile(sds_hdlg h, const wchar_t* key) {
    wchar_t buf[256] = {0};
    dlg_get_tile(h, key, buf, 256);
    return buf;
}

// Writes the toggle's new value into the "erro" text tile, so the test can see through the label
// both that the action ran and what it was given, e.g. "porta=1" after a click.
void on_door(sds_callback_packet* p) {
    std::wstring text = std::wstring(L"porta=") + p->value;
    dlg_set_tile(p->dialog, L"erro", text.c_str());
}
void on_width(sds_callback_packet* p) { g_width = p->value; }
// The radio_row's action gets the chosen button's key, so choosing mm shows "unidade=mm" in the
// label.
void on_unit(sds_callback_packet* p) {
    std::wstring text = std::wstring(L"unidade=") + p->value;
    dlg_set_tile(p->dialog, L"erro", text.c_str());
}
void on_figure(sds_callback_packet*) { ++g_figure_clicks; }

// Finds the widget of a tile by key; when that widget is a container (a label beside an edit,
// say), searches its children for the first of type W; nullptr when the key has no widget.
template <class W>
W* part(DclDialog* d, const wchar_t* key) {
    QWidget* w = d->widget(key);
    if (!w) return nullptr;
    if (auto* direct = qobject_cast<W*>(w)) return direct;
    return w->findChild<W*>();
}

// Loads the dialog, fills it as a command would and runs it with `steps` answering each act
// request; returns the dialog's status.
int run(const std::function<std::optional<std::wstring>(DclDialog*, sds_hdlg, int)>& steps) {
    // Values are set before the dialog starts: "unidade" = "cm" checks the cm button, and "cor" =
    // "1" picks the second item, which step 0 expects as index 1.
    int id = 0;
    if (dlg_load_dialog(L"C:/teste.dcl", &id) != RTNORM) qFatal("load failed");
    sds_hdlg h = nullptr;
    if (dlg_new_dialog(L"teste", id, nullptr, &h) != RTNORM) qFatal("new dialog failed");
    dlg_set_tile(h, L"largura", L"120");
    dlg_set_tile(h, L"unidade", L"cm");
    dlg_start_list(h, L"cor", 3, 0);
    for (const wchar_t* item : {L"vermelho", L"amarelo", L"verde"}) dlg_add_list(item);
    dlg_end_list();
    dlg_set_tile(h, L"cor", L"1");
    dlg_start_list(h, L"lista", 3, 0);
    for (const wchar_t* item : {L"um", L"dois", L"tres", L"quatro"}) dlg_add_list(item);
    dlg_end_list();
    dlg_start_image(h, L"figura");
    dlg_fill_image(0, 0, 20, 20, 1);
    dlg_vector_image(0, 40, 70, 40, 3);
    dlg_end_image();
    dlg_action_tile(h, L"porta", on_door);
    dlg_action_tile(h, L"largura", on_width);
    dlg_action_tile(h, L"unidade", on_unit);
    dlg_action_tile(h, L"figura", on_figure);
    std::unique_ptr<DclDialog> d;
    int step = 0;
    // The runtime asks for a line each time it waits for an act. The first request builds and
    // shows the Qt dialog, so its widgets are made from values already set. Each request then
    // refreshes the widgets from the runtime and hands the numbered step to `steps`.
    qvdcl::io().next_line = [&](const std::wstring&) -> std::optional<std::wstring> {
        if (!d) {
            d = std::make_unique<DclDialog>(h);
            d->show();
        }
        d->refresh();
        return steps(d.get(), h, step++);
    };
    int status = -1;
    // Returns only when the dialog closes, with SDS_DLGOK or SDS_DLGCANCEL in status; reset_io
    // then drops the hook, which refers to the locals d and step.
    dlg_start_dialog(h, &status);
    dlg_unload_dialog(id);
    qvdcl::reset_io();
    return status;
}

}  // namespace

class DclDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
private Q_SLOTS:
    // Writes the DCL into the temporary folder and maps it as drive C:, so "C:/teste.dcl" loads
    // from there.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        std::ofstream(dir_.filePath("teste.dcl").toStdString()) << kDcl;
        qvhost::set_drive(L'C', dir_.path().toStdString());
    }
    void widgets_hold_the_runtime_values_and_acts_run_the_actions();
    void escape_cancels();
};

// Each step checks what the previous act did in both the runtime and the widgets, then performs
// the next act and waits.
void DclDialogTest::widgets_hold_the_runtime_values_and_acts_run_the_actions() {
    g_figure_clicks = 0;
    g_width.clear();
    int status = run([](DclDialog* d, sds_hdlg h, int step) -> std::optional<std::wstring> {
        qvdcl::Dialog* dlg = qvdcl::live_dialog(h);
        switch (step) {
        case 0: {
            if (d->windowTitle() != "Teste") qFatal("title");
            auto* edit = part<QLineEdit>(d, L"largura");
            auto* door = part<QCheckBox>(d, L"porta");
            auto* cm = part<QRadioButton>(d, L"cm");
            auto* mm = part<QRadioButton>(d, L"mm");
            auto* colour = part<QComboBox>(d, L"cor");
            auto* list = part<QListWidget>(d, L"lista");
            if (!edit || !door || !cm || !mm || !colour || !list || !d->widget(L"figura") || !d->widget(L"accept"))
                qFatal("a tile has no widget");
            if (edit->text() != "120" || door->isChecked() || !cm->isChecked() || mm->isChecked()) qFatal("values");
            if (colour->count() != 3 || colour->currentIndex() != 1 || colour->itemText(2) != "verde") qFatal("popup");
            if (list->count() != 4 || list->item(3)->text() != "quatro") qFatal("list");
            // the widgets stand where the host's layout put the tiles (below the title bar room)
            qvdcl::Tile* t = dlg->find(L"largura");
            QRect r = d->widget(L"largura")->geometry();
            // Widgets stand 28 units above their tile rectangles: a tile at y 60 gives a widget at
            // y 32.
            if (r.x() != t->rect.x || r.y() != t->rect.y - 28 || r.width() != t->rect.w) qFatal("geometry");
            // the image shows its fill (colour 1, red) and its vector (colour 3, green)
            QImage img = d->widget(L"figura")->grab().toImage();
            // (5,5) lies inside the 20 by 20 fill; (30,40) lies on the vector from (0,40) to
            // (70,40).
            if (img.pixelColor(5, 5) != QColor(255, 0, 0)) qFatal("image fill");
            if (img.pixelColor(30, 40) != QColor(0, 255, 0)) qFatal("image vector");
            // x 6 lands on the check box's indicator rather than its text.
            QTest::mouseClick(door, Qt::LeftButton, {}, QPoint(6, door->height() / 2));  // on its box
            return d->wait_act();
        }
        case 1: {
            if (tile(h, L"porta") != L"1") qFatal("toggle not set in the runtime");
            if (!part<QCheckBox>(d, L"porta")->isChecked()) qFatal("toggle widget");
            if (part<QLabel>(d, L"erro")->text() != "porta=1") qFatal("the toggle's action did not run");
            auto* edit = part<QLineEdit>(d, L"largura");
            edit->setText("95");
            // setText does not emit editingFinished, so it is emitted here to make the edit box
            // report its value.
            Q_EMIT edit->editingFinished();
            return d->wait_act();
        }
        case 2: {
            if (g_width != L"95" || tile(h, L"largura") != L"95") qFatal("edit box");
            // activated is what a user's choice emits; index 2 is "verde", and the runtime then
            // holds "2".
            Q_EMIT part<QComboBox>(d, L"cor")->activated(2);
            return d->wait_act();
        }
        case 3: {
            if (tile(h, L"cor") != L"2") qFatal("popup choice");
            auto* mm = part<QRadioButton>(d, L"mm");
            QTest::mouseClick(mm, Qt::LeftButton, {}, QPoint(6, mm->height() / 2));
            return d->wait_act();
        }
        case 4: {
            if (tile(h, L"unidade") != L"mm") qFatal("radio cluster");
            if (!part<QRadioButton>(d, L"mm")->isChecked() || part<QRadioButton>(d, L"cm")->isChecked())
                qFatal("radio widgets");
            if (part<QLabel>(d, L"erro")->text() != "unidade=mm") qFatal("the cluster's action did not run");
            // Selecting the third item ("tres") makes the runtime hold "2".
            part<QListWidget>(d, L"lista")->item(2)->setSelected(true);
            return d->wait_act();
        }
        case 5: {
            if (tile(h, L"lista") != L"2") qFatal("list choice");
            QTest::mouseClick(d->widget(L"figura"), Qt::LeftButton, {}, QPoint(10, 10));
            return d->wait_act();
        }
        case 6: {
            if (g_figure_clicks != 1) qFatal("image button action");
            // The accept button closes the dialog, giving SDS_DLGOK.
            QTest::mouseClick(part<QPushButton>(d, L"accept"), Qt::LeftButton);
            return d->wait_act();
        }
        }
        // A request beyond step 6 returns nothing.
        return std::nullopt;
    });
    QCOMPARE(status, int(SDS_DLGOK));
    QCOMPARE(g_figure_clicks, 1);
}

void DclDialogTest::escape_cancels() {
    int status = run([](DclDialog* d, sds_hdlg, int step) -> std::optional<std::wstring> {
        if (step > 0) return std::nullopt;  // a second request would mean Esc did not close it
        // Esc sent to the dialog is expected to close it with SDS_DLGCANCEL.
        QTest::keyClick(d, Qt::Key_Escape);
        return d->wait_act();
    });
    QCOMPARE(status, int(SDS_DLGCANCEL));
}

QTEST_MAIN(DclDialogTest)
#include "dcl_dialog_test.moc"
