// The flash window as it reads: each status line and its detail with the
// longest texts they show, whole and apart, at 100 % and (in a child
// process, as the scale is fixed when the application starts) at 200 %;
// and the Tab chain that never reaches the column out of view.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "tests/tools/flash_window_test.h"

using namespace zq;

namespace {

struct Texts {
    const char* status;
    const char* detail;
};
struct LabelCase {
    const char* name;
    Texts erase, program, verify;
};
const LabelCase kCases[] = {
    {"failures",
     {"TimeOut!!", "Erasing took longer than 600 s; the chip may be only partly erased."},
     {"Fail!!", "Writing 256 bytes at 0x000acc00 failed (result -19)."},
     {"Fail!!", "at 0x03ffffff: expected 0xa5, read 0x25"}},
    {"progress and cancel",
     {"Erasing...", ""},
     {"Cancelled", "12.0 of 64.0 MiB, 10.5 MB/s, 12 s left"},
     {"Cancelled", "Verifying was cancelled at 0x03fffe00."}},
    {"timings",
     {"Complete", "600.00 s"},
     {"Complete", "6131.20 s, 10.95 MB/s"},
     {"Complete", "0.19 s, 15.80 MB/s"}},
};

}  // namespace

class FlashLabelsTest : public test::FlashWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Connect()); }
    void init() { QVERIFY(Open()); }
    void cleanup() { form_.reset(); }

    void longestTextsWholeAndApart_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kCases)); ++i) QTest::newRow(kCases[i].name) << i;
    }
    void longestTextsWholeAndApart() {
        QFETCH(int, index);
        const LabelCase& c = kCases[index];
        const std::pair<const char*, const char*> lines[] = {
            {"Label7", "EraseDetail"}, {"Label4", "ProgramDetail"}, {"Label5", "VerifyDetail"}};
        const Texts texts[] = {c.erase, c.program, c.verify};
        for (size_t i = 0; i < 3; ++i) {
            get<QLabel>(lines[i].first)->setText(texts[i].status);
            get<QLabel>(lines[i].second)->setText(texts[i].detail);
        }
        QCoreApplication::processEvents();  // the new layout the labels ask for

        QList<QWidget*> column;  // everything of the left column, in view
        for (QWidget* w : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->x() < 340) column << w;
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
        for (QWidget* w : column) {
            const QString what = QString("%1 at scale %2").arg(w->objectName(), scale);
            QVERIFY2(form_->rect().contains(w->geometry()),
                     qPrintable(what + " leaves the window"));
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                const QSize need = label->wordWrap()
                                       ? QSize(0, label->heightForWidth(label->width()))
                                       : label->sizeHint();
                QVERIFY2(need.width() <= label->width() && need.height() <= label->height(),
                         qPrintable(QString("%1 cuts \"%2\": %3x%4 for %5x%6")
                                        .arg(what, label->text())
                                        .arg(label->width())
                                        .arg(label->height())
                                        .arg(need.width())
                                        .arg(need.height())));
                // A wrapped label breaks only between words: no word wider than it.
                for (const QString& word : label->text().split(' '))
                    QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= label->width(),
                             qPrintable(what + " cuts the word " + word));
            }
        }
        for (qsizetype i = 0; i < column.size(); ++i)
            for (qsizetype j = i + 1; j < column.size(); ++j)
                QVERIFY2(
                    !column[i]->geometry().intersects(column[j]->geometry()),
                    qPrintable(QString("%1 and %2 run together at scale %3")
                                   .arg(column[i]->objectName(), column[j]->objectName(), scale)));
        form_->grab().save(
            QDir::temp().filePath(QString("zq_flash_labels_%1_%2.png").arg(index).arg(scale)));
    }

    // The same at 200 %, in a child process of this test.
    void longestTextsAtScaleTwo() {
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) QSKIP("this is the child");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "2");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"longestTextsWholeAndApart"});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(child.readAll())));
    }

    // At the first size the column beyond the right edge, with Erase and
    // Program, is out of the Tab chain; widened, it is in again.
    void tabNeverReachesTheColumnOutOfView() {
        const QStringList column{"Edit1", "Button4", "Button5", "Button6", "Button1", "Button2"};
        get<QRadioButton>("RadioButton1")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(get<QWidget>("RadioButton1")->hasFocus());
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(!column.contains(focus->objectName()),
                     qPrintable(focus->objectName() + " takes the focus out of view"));
        }
        form_->resize(570, 332);
        QCoreApplication::processEvents();
        get<QPushButton>("Button4")->setFocus(Qt::TabFocusReason);
        QVERIFY(get<QPushButton>("Button4")->hasFocus());
        // Made narrow again with Erase focused: the focus goes back in view.
        form_->resize(340, 332);
        QCoreApplication::processEvents();
        QVERIFY(!get<QPushButton>("Button4")->hasFocus());
        QVERIFY(!column.contains(QApplication::focusWidget()->objectName()));
    }
};

QTEST_MAIN(FlashLabelsTest)
#include "flash_labels_uitest.moc"
