// A scripted session run through qvcad (the window open on the offscreen platform, dialogs as Qt
// dialogs) gives the same transcript and the same drawing as through qvhost.
#include <QtTest>
#include <QProcess>
#include <QTemporaryDir>

class SessionTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Runs a program on a script; the transcript and the DXF go beside `tag`.
    void run(const QString& program, const QString& script, const QString& tag) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(program, {"--script", script, "--transcript", dir_.filePath(tag + ".jsonl"), "--out",
                          dir_.filePath(tag + ".dxf"), "--drive", "C=" QV_BINARY_DIR "/drive_c"});
        QVERIFY2(p.waitForFinished(240000), qPrintable(program + " did not finish"));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void same_as_qvhost_data() {
        QTest::addColumn<QString>("script");
        // dialogs with images and slides, message boxes, catalogues, host commands, undo, the demo
        for (const char* s : {"tests/scripts/arch_bancadas.scr", "tests/scripts/arch_pesc.scr",
                              "tests/scripts/arch_windows.scr", "tests/scripts/lib_catalog.scr",
                              "tests/scripts/quant_area_reports.scr", "tests/scripts/hostcmd_pline.scr",
                              "tests/scripts/util_edit.scr", "tests/scripts/undo_redo.scr", "examples/demo.scr"})
            QTest::newRow(s) << QString(QV_SOURCE_DIR "/") + s;
    }
    void same_as_qvhost() {
        QFETCH(QString, script);
        QVERIFY(QFile::exists(script));
        run(QV_BINARY_DIR "/qvhost", script, "host");
        run(QV_BINARY_DIR "/qvcad", script, "gui");
        QByteArray host = contents(dir_.filePath("host.jsonl")), gui = contents(dir_.filePath("gui.jsonl"));
        QVERIFY(host.count('\n') > 3);
        QCOMPARE(gui, host);
        QByteArray host_dxf = contents(dir_.filePath("host.dxf")), gui_dxf = contents(dir_.filePath("gui.dxf"));
        QVERIFY(!host_dxf.isEmpty());
        QVERIFY(gui_dxf == host_dxf);
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "session_test.moc"
