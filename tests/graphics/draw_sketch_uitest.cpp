// Each drawing page's preview sketch against its reference picture, and
// the quarter curves against their quadrants.
#include <QtTest>

#include <cmath>

#include "graphics/draw_sketch.h"

namespace {

QString Reference(int page) {
    return QString(ZQ_TEST_DATA "/graphics/draw_sketch_%1.png").arg(page + 1);
}

}  // namespace

class DrawSketchTest : public QObject {
    Q_OBJECT

private slots:
    void matchesItsReference_data() {
        QTest::addColumn<int>("page");
        const char* names[] = {"Line",
                               "Triangle",
                               "Circle",
                               "Ellipse",
                               "Ellipse Curve (LL)",
                               "Ellipse Curve (UL)",
                               "Ellipse Curve (UR)",
                               "Ellipse Curve (LR)",
                               "Square",
                               "Circle Square"};
        for (int page = 0; page < 10; ++page) QTest::newRow(names[page]) << page;
    }

    void matchesItsReference() {
        QFETCH(int, page);
        const QImage sketch = zq::draw::Draw_Sketch(page);
        QCOMPARE(sketch.size(), QSize(350, 350));
        // ZQ_UPDATE_REFERENCES writes the pictures afresh; look at them
        // before committing.
        if (!qgetenv("ZQ_UPDATE_REFERENCES").isEmpty()) QVERIFY(sketch.save(Reference(page)));
        const QImage reference(Reference(page));
        QVERIFY2(!reference.isNull(), qPrintable(Reference(page)));
        const QImage actual = sketch.convertToFormat(QImage::Format_RGB32);
        const QImage expected = reference.convertToFormat(QImage::Format_RGB32);
        if (actual != expected) {
            const QString path = QDir::temp().filePath(QString("draw_sketch_%1.png").arg(page + 1));
            actual.save(path);
            QFAIL(qPrintable("differs from its reference; drawn: " + path));
        }
    }

    // Independent of the references: a quarter's arc passes through the
    // middle of its own quadrant of the ellipse and through no other.
    void curvesLieInTheirQuadrants_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("sx");  // -1 left, 1 right
        QTest::addColumn<int>("sy");  // -1 up, 1 down
        QTest::newRow("LL") << 4 << -1 << 1;
        QTest::newRow("UL") << 5 << -1 << -1;
        QTest::newRow("UR") << 6 << 1 << -1;
        QTest::newRow("LR") << 7 << 1 << 1;
    }

    void curvesLieInTheirQuadrants() {
        QFETCH(int, page);
        QFETCH(int, sx);
        QFETCH(int, sy);
        const QImage sketch = zq::draw::Draw_Sketch(page);
        for (int qx : {-1, 1})
            for (int qy : {-1, 1}) {
                // The ellipse (10,50)-(340,300) at 45 degrees in quadrant (qx, qy).
                const int x = 175 + int(std::lround(qx * 165 * M_SQRT1_2));
                const int y = 175 + int(std::lround(qy * 125 * M_SQRT1_2));
                const bool black = qGray(sketch.pixel(x, y)) < 128;
                QCOMPARE(black, qx == sx && qy == sy);
            }
    }
};

QTEST_MAIN(DrawSketchTest)
#include "draw_sketch_uitest.moc"
