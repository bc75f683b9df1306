// Fitting the drawing to the view before the window is on the screen (as qvcad does when it
// starts) fits it to the view's real size once the window is laid out, not to the size the
// view had while hidden.
#include <QtTest>
#include <algorithm>

#include "gui/drawing_view.h"
#include "gui/main_window.h"
#include "qvcad/host_links.h"

using namespace qvgui;

class ViewFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void extents_fit_the_shown_view();
};

void ViewFitTest::extents_fit_the_shown_view() {
    set_host_links(qvcad::whole_host_links());
    MainWindow w;
    w.resize(1000, 700);
    w.rebuild_scene();  // an empty drawing: its extents are the 420 x 297 sheet
    DrawingView* v = w.view();
    v->zoom_extents();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(v->width() > 400 && v->height() > 300);
    // the sheet with its 3 % margin fills the view in one direction
    const double margin = 420 * 0.03;
    double fit = std::min(v->width() / (420 + 2 * margin), v->height() / (297 + 2 * margin));
    QVERIFY2(std::abs(v->scale() - fit) < 1e-6 * fit,
             qPrintable(QString("scale %1, view %2x%3 wants %4").arg(v->scale()).arg(v->width()).arg(v->height()).arg(fit)));
    // a view the user moved afterwards stays where it was put
    v->set_view(Vec2{10, 10}, fit * 2);
    w.resize(1100, 750);
    QTest::qWait(20);
    QCOMPARE(v->scale(), fit * 2);
}

QTEST_MAIN(ViewFitTest)
#include "view_fit_test.moc"
