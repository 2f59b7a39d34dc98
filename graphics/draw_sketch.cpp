#include "graphics/draw_sketch.h"

#include <QPainter>
#include <QPen>

namespace zq::draw {

namespace {

// The ellipse that the ellipse and the four curve pages share.
const QRect kEllipseBox(QPoint(10, 50), QPoint(340, 300));

// Angles as the painter counts them: degrees counter-clockwise on screen
// from three o'clock, in sixteenths.
constexpr int kDegree = 16;

class Sketch {
public:
    explicit Sketch(QImage& image) : painter_(&image) {
        // Sharp pixels: the sketches are compared pixel for pixel.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setBrush(Qt::NoBrush);
    }

    // A dot is what a zero-length stroke of a pen 5 pixels wide leaves: a
    // disc of diameter 5 centred on the pixel.
    // Laid row by row, as the painter's small ellipses come out lopsided.
    void Dot(int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            const int half = dy * dy <= 1 ? 2 : 1;  // dx² + dy² <= 2.5²
            painter_.fillRect(x - half, y + dy, 2 * half + 1, 1, kSketchInk);
        }
    }
    void Guide(int x0, int y0, int x1, int y1) {
        painter_.setPen(QPen(kSketchInk, 1, Qt::DashDotLine));
        painter_.drawLine(x0, y0, x1, y1);
    }
    QPainter& Outline() {
        painter_.setPen(QPen(kSketchInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        return painter_;
    }
    // The quarter of the shared ellipse that starts at start_degrees and
    // runs a quarter turn counter-clockwise.
    void Quarter(int start_degrees) {
        Outline().drawArc(kEllipseBox, start_degrees * kDegree, 90 * kDegree);
    }

private:
    QPainter painter_;
};

}  // namespace

QImage Draw_Sketch(int page) {
    QImage image(kSketchSize, kSketchSize, QImage::Format_RGB32);
    image.fill(kSketchPaper);
    Sketch s(image);
    switch (page) {
        case 0:  // Line
            s.Outline().drawLine(100, 100, 250, 250);
            break;
        case 1:  // Triangle
            s.Outline().drawLine(150, 100, 250, 250);
            s.Outline().drawLine(250, 250, 100, 250);
            s.Outline().drawLine(100, 250, 150, 100);
            break;
        case 2:  // Circle
            s.Dot(175, 175);
            s.Outline().drawEllipse(QRect(QPoint(10, 10), QPoint(340, 340)));
            s.Guide(175, 175, 340, 175);
            break;
        case 3:  // Ellipse
            s.Dot(175, 175);
            s.Outline().drawEllipse(kEllipseBox);
            s.Guide(175, 175, 340, 175);
            s.Guide(175, 175, 175, 300);
            break;
        case 4:  // Ellipse Curve (LL): from nine o'clock down to six
            s.Dot(175, 175);
            s.Quarter(180);
            s.Guide(10, 175, 175, 175);
            s.Guide(175, 175, 175, 300);
            break;
        case 5:  // Ellipse Curve (UL): from twelve o'clock to nine
            s.Dot(175, 175);
            s.Quarter(90);
            s.Guide(10, 175, 175, 175);
            s.Guide(175, 50, 175, 175);
            break;
        case 6:  // Ellipse Curve (UR): from three o'clock up to twelve
            s.Dot(175, 175);
            s.Quarter(0);
            s.Guide(175, 175, 340, 175);
            s.Guide(175, 50, 175, 175);
            break;
        case 7:  // Ellipse Curve (LR): from six o'clock to three
            s.Dot(175, 175);
            s.Quarter(270);
            s.Guide(175, 175, 340, 175);
            s.Guide(175, 175, 175, 300);
            break;
        case 8:  // Square
            s.Outline().drawRect(QRect(QPoint(100, 100), QPoint(250, 200)));
            break;
        case 9:  // Circle Square: corner ellipses of 50 x 50
            s.Outline().drawRoundedRect(QRect(QPoint(100, 100), QPoint(250, 200)), 25, 25);
            s.Guide(225, 100, 225, 125);
            s.Guide(225, 125, 250, 125);
            s.Dot(100, 100);
            s.Dot(250, 200);
            s.Guide(100, 100, 125, 100);
            s.Guide(100, 100, 100, 125);
            s.Guide(225, 200, 250, 200);
            s.Guide(250, 175, 250, 200);
            break;
        default:
            break;
    }
    return image;
}

}  // namespace zq::draw
