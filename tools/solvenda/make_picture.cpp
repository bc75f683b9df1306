// Draws the staircase section shown behind the edit boxes of the staircase
// parameter editor, with each of the six dimensions marked where its box sits.
// Usage: solvenda_picture OUT.jpg
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>

namespace {

void arrowHead(QPainter& p, QPointF tip, QPointF from)
{
    const QLineF back(tip, from);
    QLineF a = back;
    a.setLength(7);
    a.setAngle(back.angle() + 22);
    QLineF b = back;
    b.setLength(7);
    b.setAngle(back.angle() - 22);
    p.drawPolygon(QPolygonF({tip, a.p2(), b.p2()}));
}

// A dimension line between a and b with arrows at both ends.
void dimension(QPainter& p, QPointF a, QPointF b)
{
    p.drawLine(a, b);
    arrowHead(p, a, b);
    arrowHead(p, b, a);
}

void label(QPainter& p, QPointF at, const QString& text)
{
    p.drawText(at, text);
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: solvenda_picture OUT.jpg\n");
        return 2;
    }
    QImage image(600, 372, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor concrete(200, 200, 196);
    const QPen outline(QColor(40, 40, 40), 2);
    const QPen dim(QColor(180, 30, 30), 1);

    // Geometry: lower landing A on the left, a flight of 7 treads (8 risers),
    // upper landing B on the right, the beam under landing A.
    const double xA0 = 30, xA1 = 180;   // landing A
    const double yA = 170;               // floor level of landing A
    const double xB0 = 418, xB1 = 570;  // landing B
    const double treads = 7, risers = 8;
    const double tread = (xB0 - xA1) / treads;
    const double yB = 70;
    const double rise = (yA - yB) / risers;
    const double slab = 16;

    QPainterPath section;
    section.moveTo(xA0, yA);
    section.lineTo(xA1, yA);
    double x = xA1, y = yA;
    for (int i = 0; i < risers; ++i) {
        y -= rise;
        section.lineTo(x, y);
        if (i < treads) {
            x += tread;
            section.lineTo(x, y);
        }
    }
    section.lineTo(xB1, yB);
    section.lineTo(xB1, yB + slab);
    // underside of landing B, the inclined soffit of the flight, underside of landing A
    section.lineTo(xB0 + 10, yB + slab);
    section.lineTo(xA1 + 24, yA + slab);
    section.lineTo(xA0 + 60, yA + slab);
    // the beam under landing A
    section.lineTo(xA0 + 60, 262);
    section.lineTo(xA0 + 20, 262);
    section.lineTo(xA0 + 20, yA + slab);
    section.lineTo(xA0, yA + slab);
    section.closeSubpath();
    p.setPen(outline);
    p.setBrush(concrete);
    p.drawPath(section);

    // hatch lines of the cut concrete
    p.setClipPath(section);
    p.setPen(QPen(QColor(150, 150, 146), 1));
    for (int k = -400; k < 700; k += 9)
        p.drawLine(QPointF(k, 372), QPointF(k + 372, 0));
    p.setClipping(false);

    // ground line
    p.setPen(QPen(QColor(90, 70, 50), 2));
    p.drawLine(QPointF(10, 262), QPointF(440, 262));
    for (int k = 14; k < 440; k += 12)
        p.drawLine(QPointF(k, 262), QPointF(k - 8, 272));

    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(dim);
    p.setBrush(dim.color());

    // landing B (box at 448, 8)
    dimension(p, {xB0, 44}, {xB1, 44});
    p.drawLine(QPointF(xB0, 40), QPointF(xB0, yB - 2));
    p.drawLine(QPointF(xB1, 40), QPointF(xB1, yB - 2));
    label(p, {xB0 + 2, 58}, QStringLiteral("Patamar B"));

    // riser height (box at 336, 64): the last riser before landing B
    const double riserX = xA1 + tread * 5;
    const double riserTop = yA - rise * 6, riserBottom = yA - rise * 5;
    dimension(p, {riserX - 14, riserTop}, {riserX - 14, riserBottom});
    p.drawLine(QPointF(riserX - 18, riserTop), QPointF(riserX, riserTop));
    p.drawLine(QPointF(riserX - 18, riserBottom), QPointF(riserX - 2, riserBottom));
    label(p, {286, 80}, QStringLiteral("Espelho"));

    // landing A (box at 80, 104)
    dimension(p, {xA0, 134}, {xA1, 134});
    p.drawLine(QPointF(xA0, 130), QPointF(xA0, yA - 2));
    p.drawLine(QPointF(xA1, 130), QPointF(xA1, yA - 2));
    label(p, {32, 150}, QStringLiteral("Patamar A"));

    // tread depth (box at 216, 104): the first tread
    const double t0 = xA1, t1 = xA1 + tread, ty = yA - rise - 12;
    dimension(p, {t0, ty}, {t1, ty});
    p.drawLine(QPointF(t0, ty - 4), QPointF(t0, yA - 2));
    p.drawLine(QPointF(t1, ty - 4), QPointF(t1, yA - rise - 2));
    label(p, {234, 100}, QStringLiteral("Piso"));
    p.drawLine(QPointF(230, 127), QPointF((t0 + t1) / 2, ty));

    // beam height (box at 64, 280)
    dimension(p, {xA0 + 76, yA}, {xA0 + 76, 262});
    p.drawLine(QPointF(xA0 + 62, 262), QPointF(xA0 + 80, 262));
    label(p, {xA0 + 82, 224}, QStringLiteral("H viga"));

    // number of treads (box at 232, 312): a bracket under the flight
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(xA1, 292), QPointF(xB0, 292));
    p.drawLine(QPointF(xA1, 286), QPointF(xA1, 298));
    p.drawLine(QPointF(xB0, 286), QPointF(xB0, 298));
    p.drawLine(QPointF((xA1 + xB0) / 2, 292), QPointF((xA1 + xB0) / 2, 310));
    label(p, {xA1 + 2, 306}, QString::fromUtf8("Nº de pisos"));

    // title
    p.setPen(QColor(40, 40, 40));
    QFont title = font;
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QPointF(14, 360), QString::fromUtf8("Escada - corte longitudinal (medidas em cm)"));
    p.end();

    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 92)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
