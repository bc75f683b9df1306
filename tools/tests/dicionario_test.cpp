// The glossary: the table's telling rows, its order, and clicks in the list.
#include "dicionario_window.h"
#include "glossary.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QtTest>

using namespace dicionario;

class DicionarioTest : public QObject {
    Q_OBJECT

private slots:
    // Rows fix the glossary entries at chosen positions. An empty definition means only the term
    // is checked there.
    void tellingRows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("definition");  // empty: not fixed
        QTest::newRow("first") << 0 << "Abaular" << QString();
        QTest::newRow("3") << 3 << "Abertura de vala" << "Ato de fazer valas.";
        QTest::newRow("5") << 5 << QString::fromUtf8("Abrasão")
                           << QString::fromUtf8("Desgaste causado nas superfícies pelo movimento de pessoas ou objetos.");
        QTest::newRow("8") << 8 << "Acidente Fatal" << "Quando provoca a morte do trabalhador.";
        QTest::newRow("405") << 405 << "Vigota" << "Pequena viga.";
        QTest::newRow("last") << 411 << "Zincado" << QString();
    }
    void tellingRows()
    {
        QFETCH(int, index);
        QFETCH(QString, term);
        QFETCH(QString, definition);
        // The size is checked on every row, so a shift in the table shows up whatever index a row
        // uses.
        QCOMPARE(glossarySize(), 412);
        QCOMPARE(glossaryTerm(index), term);
        if (!definition.isEmpty())
            QCOMPARE(glossaryDefinition(index), definition);
    }

    // The order is the program's own and not alphabetical, as the first two comparisons show.
    // Fixed positions pin it, and the final check requires all 412 terms to be distinct.
    void programsOwnOrder()
    {
        QStringList terms;
        for (int i = 0; i < glossarySize(); ++i)
            terms << glossaryTerm(i);
        QVERIFY(terms.indexOf("Acidente Grave") < terms.indexOf("Acetinado"));
        QVERIFY(terms.indexOf("Croqui") < terms.indexOf(QString::fromUtf8("Consistência")));
        QCOMPARE(terms.indexOf("AutoCAD"), 65);
        QCOMPARE(terms.indexOf(QString::fromUtf8("Cinto de Segurança Tipo Pára-quedista")), 137);
        QCOMPARE(QSet<QString>(terms.begin(), terms.end()).size(), 412);
    }

    // Each definition must be a single line of 12 to 620 characters ending in a full stop and
    // appear only once. The term names the failing entry.
    void everyDefinitionIsOneOwnParagraph()
    {
        QSet<QString> seen;
        for (int i = 0; i < glossarySize(); ++i) {
            const QString d = glossaryDefinition(i);
            QVERIFY2(d.size() >= 12 && d.size() <= 620, qPrintable(glossaryTerm(i)));
            QVERIFY2(!d.contains(QLatin1Char('\n')) && !d.contains(QLatin1Char('\r')), qPrintable(glossaryTerm(i)));
            QVERIFY2(d.endsWith(QLatin1Char('.')), qPrintable(glossaryTerm(i)));
            QVERIFY2(!seen.contains(d), qPrintable(glossaryTerm(i)));
            seen.insert(d);
        }
    }

    // Checks the window's fixed layout and its empty starting state, then that selecting an entry
    // by mouse or by code shows the same term and definition.
    void clicksShowTheDefinition()
    {
        DicionarioWindow w;
        QCOMPARE(w.windowTitle(), QString("Dravik Software"));
        QCOMPARE(w.size(), QSize(714, 311));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.list()->geometry(), QRect(512, 40, 193, 257));
        QCOMPARE(w.topic()->text(), QString::fromUtf8("Selecione tópico na lista à direita..."));
        QVERIFY(w.text()->toPlainText().isEmpty());
        QCOMPARE(w.list()->count(), 412);
        for (int i = 0; i < 412; ++i)
            QCOMPARE(w.list()->item(i)->text(), glossaryTerm(i));

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Scrolls first so the item lies within the viewport. Its rectangle is in viewport
        // coordinates, which is why the click targets the viewport.
        w.list()->scrollToItem(w.list()->item(405));
        const QRect r = w.list()->visualItemRect(w.list()->item(405));
        QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(w.text()->toPlainText(), QString("Pequena viga."));
        QCOMPARE(w.topic()->text(), QString("Vigota"));

        // Changing the current row in code updates the labels just as a click does.
        w.list()->setCurrentRow(411);
        QCOMPARE(w.topic()->text(), QString("Zincado"));
        QCOMPARE(w.text()->toPlainText(), glossaryDefinition(411));
    }
};

QTEST_MAIN(DicionarioTest)
#include "dicionario_test.moc"
