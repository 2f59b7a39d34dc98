// Text stays readable under a light and a dark colour scheme: every label
// in every view of every window, measured against the background actually
// drawn behind it, and every field's text against the field. The sketches
// (labels standing on the drawing window's white sketches, the settings
// window's clock drawings) are read the same way.
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QProgressBar>
#include <QtTest>

#include "ui/context.h"
#include "fields/text_colour.h"
#include "tests/app/simulated_windows.h"
#include "tests/app/window_views.h"

using namespace zq;

namespace {

// A dark scheme as the toolkit derives it from a dark grey: white text,
// black fields.
QPalette Dark_Palette() {
    return QPalette(QColor(0x35, 0x35, 0x35));
}

// The colour covering most of area in the picture: the background there.
QColor Background(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> count;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++count[picture.pixel(x, y)];
    QRgb most = 0;
    int seen = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > seen) std::tie(most, seen) = std::pair{it.key(), it.value()};
    return QColor(most);
}

// The strongest contrast any pixel of area has against background: what
// is drawn there, if anything, stands out by that much.
double Strongest(const QImage& picture, const QRect& area, const QColor& background) {
    double best = 1;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, Contrast_Ratio(QColor(picture.pixel(x, y)), background));
    return best;
}

QString Fault(const QWidget* w, const QString& text, const QColor& ink, const QColor& paper) {
    return QString("%1(%2) \"%3\": %4 on %5, %6:1")
        .arg(w->metaObject()->className(), w->objectName(), text.left(40), ink.name(), paper.name())
        .arg(Contrast_Ratio(ink, paper), 0, 'f', 2);
}

// Labels and fields of window w in view that cannot be read.
QStringList Unreadable(QWidget* w) {
    QStringList faults;
    const QImage picture = w->grab().toImage();
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (label->window() != w || !label->isVisible() || !label->isEnabled() ||
            !label->pixmap().isNull() || label->text().trimmed().isEmpty())
            continue;
        // What of the label is in view (not scrolled away, nor past the
        // window's edge).
        const QRect seen = label->visibleRegion().boundingRect();
        if (seen.isEmpty()) continue;
        const QRect area(label->mapTo(w, seen.topLeft()), seen.size());
        const QColor paper = Background(picture, area);
        const QColor ink = label->palette().color(label->foregroundRole());
        if (Contrast_Ratio(ink, paper) < kReadableContrast)
            faults << Fault(label, label->text(), ink, paper);
    }
    for (QLineEdit* field : w->findChildren<QLineEdit*>()) {
        if (field->window() != w || !field->isVisible() || !field->isEnabled()) continue;
        const QColor ink = field->palette().color(QPalette::Text);
        const QColor paper = field->palette().color(QPalette::Base);
        if (Contrast_Ratio(ink, paper) < kReadableContrast)
            faults << Fault(field, field->text(), ink, paper);
    }
    return faults;
}

}  // namespace

class ReadableColoursTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimulatedWindows> windows_;
    QPalette light_;

    void Use(const QString& scheme) {
        QApplication::setPalette(scheme == "dark" ? Dark_Palette() : light_);
    }

private slots:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        light_ = QApplication::style()->standardPalette();
        windows_ = std::make_unique<test::SimulatedWindows>();
    }

    void cleanupTestCase() {
        Use("light");
        windows_.reset();
    }

    void contrastAndReadable_data() {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<bool>("kept");  // already readable: unchanged
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << true;
        QTest::newRow("dark blue on light grey") << QColor(0x00307f) << QColor(0xefefef) << true;
        QTest::newRow("dark blue on dark grey") << QColor(0x00307f) << QColor(0x353535) << false;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << false;
        QTest::newRow("grey on light grey") << QColor(0x808080) << QColor(0xefefef) << false;
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << false;
        QTest::newRow("grey on middle grey") << QColor(0x777777) << QColor(0x767676) << false;
    }
    void contrastAndReadable() {
        QFETCH(QColor, ink);
        QFETCH(QColor, paper);
        QFETCH(bool, kept);
        QCOMPARE(qRound(Contrast_Ratio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(Contrast_Ratio(ink, ink), 1.0);
        QCOMPARE(Contrast_Ratio(ink, paper), Contrast_Ratio(paper, ink));
        const QColor read = Readable(ink, paper);
        QVERIFY(Contrast_Ratio(read, paper) >= kReadableContrast);
        QCOMPARE(read == ink, kept);
        // Only as far as needed, and the same hue where the ink has one.
        if (!kept) QVERIFY(Contrast_Ratio(read, paper) < kReadableContrast + 0.3);
        if (ink.hslHue() >= 0 && read != Qt::black && read != Qt::white)
            QVERIFY(std::abs(read.hslHue() - ink.hslHue()) <= 2);
    }

    void everyTextReadable_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("window");
        for (const char* scheme : {"light", "dark"})
            for (QWidget* w : windows_->set.all)
                QTest::newRow(qPrintable(QString(scheme) + ' ' + Class_Name(w)))
                    << scheme << Class_Name(w);
    }
    void everyTextReadable() {
        QFETCH(QString, scheme);
        QFETCH(QString, window);
        Use(scheme);
        QWidget* w = windows_->Find(window);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The note shown only after a refresh that could not read everything.
        if (auto* note = w->findChild<QLabel*>("IncompleteRefreshLine")) note->show();
        QStringList faults;
        const bool walked = test::For_Each_View(w, [&](const QString& where) {
            for (const QString& fault : Unreadable(w)) faults << where + ": " + fault;
        });
        if (auto* note = w->findChild<QLabel*>("IncompleteRefreshLine")) note->hide();
        if (w != windows_->set.main) w->hide();
        QVERIFY(walked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The flash gauges' empty share is the palette's base, not a fixed white.
    void flashGaugesFollowThePalette() {
        QWidget* flash = windows_->Find("TFlashForm1");
        QVERIFY(flash);
        flash->show();
        QVERIFY(QTest::qWaitForWindowExposed(flash));
        for (const char* scheme : {"light", "dark"}) {
            Use(scheme);
            auto* gauge = flash->findChild<QProgressBar*>("CGauge1");
            QVERIFY(gauge);
            gauge->setValue(0);
            QCoreApplication::processEvents();
            const QImage picture = gauge->grab().toImage();
            QCOMPARE(Background(picture, picture.rect()),
                     QApplication::palette().color(QPalette::Base));
        }
        flash->hide();
    }

    // The settings window's drawings: their ink is drawn, and read, on the
    // paper they lay themselves.
    void settingsSketchesReadable_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("sketch");
        for (const char* scheme : {"light", "dark"})
            for (const char* sketch :
                 {"ClockSourcesSketch", "RisingEdgeSketch", "FallingEdgeSketch"})
                QTest::newRow(qPrintable(QString(scheme) + ' ' + sketch)) << scheme << sketch;
    }
    void settingsSketchesReadable() {
        QFETCH(QString, scheme);
        QFETCH(QString, sketch);
        Use(scheme);
        QWidget* settings = windows_->Find("TSystemSetForm1");
        QVERIFY(settings);
        auto* drawing = settings->findChild<QWidget*>(sketch);
        QVERIFY(drawing);
        const QImage picture = drawing->grab().toImage();
        const QColor paper = Background(picture, picture.rect());
        const QColor ink = drawing->palette().color(QPalette::WindowText);
        QVERIFY2(Contrast_Ratio(ink, paper) >= kReadableContrast,
                 qPrintable(Fault(drawing, sketch, ink, paper)));
        QVERIFY(Strongest(picture, picture.rect(), paper) >= kReadableContrast);
    }
};

QTEST_MAIN(ReadableColoursTest)
#include "readable_colours_uitest.moc"
