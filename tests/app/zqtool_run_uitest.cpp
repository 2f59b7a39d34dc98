// The built tool as a user starts it: command lines it must refuse at once,
// before any window opens, and a trace it cannot write.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

// Starts the built tool as a child process and judges it by how it exits and, where a test reads
// it, by what it writes to stderr. A script and a named pipe made once in a temporary folder serve
// the tests that follow, so the setup has to succeed first. Refused command lines come from a
// table and must give exit code 2, while a trace that fails during the run must give 1. The flash
// test drives its own process because it has to act while the tool is running.
class ZqtoolRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Only builds the name and creates nothing: "o.bin" is handed to the tool without existing.
    QString Path(const char* name) const { return dir_.filePath(name); }

    struct Outcome {
        // Stays outside the 0 to 255 a normal exit can give, so a crash or a timeout never matches
        // an expected code.
        int code = -1;
        QString said;  // stderr
    };
    // A refusal must come at once; a hang is reported as a failure, not
    // waited out.
    static Outcome Run(const QStringList& args, int timeout_ms) {
        QProcess tool;
        tool.start(ZQ_TOOL, args);
        // Also false when the program could not be started, which is then reported with the same
        // text.
        if (!tool.waitForFinished(timeout_ms)) {
            tool.kill();
            // Waits for the killed process to be gone before its QProcess is destroyed.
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
        // Nothing here ever opens the pipe's other end, so a plain blocking open of it would wait
        // until the time limit.
        QCOMPARE(mkfifo(Path("fifo").toLocal8Bit().constData(), 0600), 0);
    }

    void refuses_at_once_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QString script = Path("s.zqs");
        // "--simulate" stands where the file name belongs and must not be taken as one.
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
        // Every file a command reads or writes: a pipe answers at once.
        QTest::newRow("flash image is a pipe")
            << QStringList{"flash", "--simulate", "--size", "32Mb", "--cs", "0", Path("fifo")}
            << "it is a pipe";
        QTest::newRow("flash trace is a pipe")
            << QStringList{"flash", "--simulate", "--size",     "32Mb", "--cs",
                           "0",     "--trace",    Path("fifo"), script}
            << "it is a pipe";
        // The script's path serves as both trace and image here; only the two being the same file
        // matters.
        QTest::newRow("flash trace is the image")
            << QStringList{"flash", "--simulate", "--size", "32Mb", "--cs",
                           "0",     "--trace",    script,   script}
            << "the trace would be appended to the image";
        QTest::newRow("pack picture is a pipe")
            << QStringList{"pack", "--depth", "16", "--out", Path("o.bin"), Path("fifo")}
            << "it is a pipe";
        QTest::newRow("pack map is /dev/zero")
            << QStringList{"pack",        "--depth", "16",        "--out",
                           Path("o.bin"), "--map",   "/dev/zero", script}
            << "it is a device";
    }
    void refuses_at_once() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Outcome out = Run(args, 10000);
        // Checked before the code, so a failure shows the tool's own words, or the timeout text.
        QVERIFY2(out.said.contains(said), qPrintable(out.said));
        QCOMPARE(out.code, 2);
    }

    void a_reader_that_goes_away_does_not_kill_a_flash() {
        // `zqtool flash ... | head -1`: the pipe's reader is gone before the
        // tool writes; it must finish its steps, not die of SIGPIPE.
        QFile image(Path("img.bin"));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(QByteArray(64 * 1024, '\x5A'));
        image.close();
        QProcess tool;
        tool.start(ZQ_TOOL, {"flash", "--simulate=erase-ms=1", "--size", "32Mb", "--cs", "0",
                             "--verify", Path("img.bin")});
        QVERIFY(tool.waitForStarted());
        tool.closeReadChannel(QProcess::StandardOutput);
        QVERIFY(tool.waitForFinished(60000));
        // Death by a signal would read as CrashExit.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    }

    void a_trace_on_a_full_disk_fails_the_run() {
        const Outcome out =
            Run({"--simulate", "--script", Path("s.zqs"), "--trace", "/dev/full"}, 60000);
        // /dev/full can be opened, but each write to it fails with "No space left on device", so
        // the error arises only once trace data is written out.
        QVERIFY2(out.said.contains("zqtool: cannot write the trace file /dev/full: No space left"),
                 qPrintable(out.said));
        // One failed trace gives one message, however many writes fail.
        QCOMPARE(out.said.count("cannot write the trace file"), 1);
        QCOMPARE(out.code, 1);
    }
};

// The test process itself needs no display; only the tool it starts may open windows.
QTEST_GUILESS_MAIN(ZqtoolRunTest)
#include "zqtool_run_uitest.moc"
