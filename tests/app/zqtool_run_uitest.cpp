// The built tool as a user starts it: command lines it must refuse at once,
// before any window opens, and a trace it cannot write.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

class ZqtoolRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const char* name) const { return dir_.filePath(name); }

    struct Outcome {
        int code = -1;
        QString said;  // stderr
    };
    // A refusal must come at once; a hang is reported as a failure, not
    // waited out.
    static Outcome Run(const QStringList& args, int timeout_ms) {
        QProcess tool;
        tool.start(ZQ_TOOL, args);
        if (!tool.waitForFinished(timeout_ms)) {
            tool.kill();
            tool.waitForFinished();
            return {-1, "did not finish in time"};
        }
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromLocal8Bit(tool.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QFile script(Path("s.zqs"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("expect-state TMainForm1 visible\n");
        script.close();
        QCOMPARE(mkfifo(Path("fifo").toLocal8Bit().constData(), 0600), 0);
    }

    void refuses_at_once_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QString script = Path("s.zqs");
        QTest::newRow("trace value missing, next option after it")
            << QStringList{"--trace", "--simulate", "--script", script}
            << "zqtool: --trace needs a file name";
        QTest::newRow("script value missing at the end")
            << QStringList{"--simulate", "--script"} << "zqtool: --script needs a file name";
        QTest::newRow("trace into the script")
            << QStringList{"--simulate", "--script", script, "--trace", script}
            << "the trace would be appended to the script";
        QTest::newRow("script is a device")
            << QStringList{"--simulate", "--script", "/dev/zero"}
            << "zqtool: /dev/zero: the script is not a regular file";
        QTest::newRow("script is a pipe with no writer")
            << QStringList{"--simulate", "--script", Path("fifo")}
            << "the script is not a regular file";
        QTest::newRow("script is a folder")
            << QStringList{"--simulate", "--script", dir_.path()} << "the script is a folder";
    }
    void refuses_at_once() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Outcome out = Run(args, 10000);
        QVERIFY2(out.said.contains(said), qPrintable(out.said));
        QCOMPARE(out.code, 2);
    }

    void a_trace_on_a_full_disk_fails_the_run() {
        const Outcome out =
            Run({"--simulate", "--script", Path("s.zqs"), "--trace", "/dev/full"}, 60000);
        QVERIFY2(out.said.contains("zqtool: cannot write the trace file /dev/full: No space left"),
                 qPrintable(out.said));
        QCOMPARE(out.said.count("cannot write the trace file"), 1);
        QCOMPARE(out.code, 1);
    }
};

QTEST_GUILESS_MAIN(ZqtoolRunTest)
#include "zqtool_run_uitest.moc"
