#include "fields/text_colour.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace zq {

namespace {

double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// Keeps one widget's text colour readable: the palette it inherits can
// change at any time (a new scheme, a parent's own colours).
class TextColour : public QObject {
public:
    static constexpr const char* kName = "TextColour";

    TextColour(QWidget* w, const QColor& ink) : QObject(w), w_(w), ink_(ink) {
        setObjectName(kName);
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w);
        text_ = field ? QPalette::Text : QPalette::WindowText;
        paper_ = field ? QPalette::Base : QPalette::Window;
        w->installEventFilter(this);
        Apply();
    }

    void Set_Ink(const QColor& ink) {
        ink_ = ink;
        Apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) Apply();
        return false;
    }

private:
    void Apply() {
        QPalette p = w_->palette();
        const QColor paper = p.color(QPalette::Active, paper_);
        // Styles draw group boxes and tab pages a shade off the window.
        const QColor want = Readable(ink_, {paper, paper.lighter(130), paper.darker(105)});
        if (p.color(QPalette::Active, text_) == want &&
            p.color(QPalette::Inactive, text_) == want && p.isBrushSet(QPalette::Active, text_))
            return;  // also ends the change event that setting the palette sends
        // The disabled look stays the scheme's own.
        p.setColor(QPalette::Active, text_, want);
        p.setColor(QPalette::Inactive, text_, want);
        w_->setPalette(p);
    }

    QWidget* w_;
    QColor ink_;
    QPalette::ColorRole text_;
    QPalette::ColorRole paper_;
};

}  // namespace

double Contrast_Ratio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& ink, std::initializer_list<QColor> papers, double least) {
    auto reads = [&](const QColor& c) {
        for (const QColor& paper : papers)
            if (Contrast_Ratio(c, paper) < least) return false;
        return true;
    };
    if (reads(ink)) return ink;
    const QColor hsl = ink.toHsl();
    const int hue = hsl.hslHue(), saturation = hsl.hslSaturation(), lightness = hsl.lightness();
    // Step away from the ink's own lightness both ways; the nearer one that
    // reads wins. Black or white always does against any one colour.
    for (int step = 1; step <= 255; ++step) {
        for (const int l : {lightness - step, lightness + step}) {
            if (l < 0 || l > 255) continue;
            const QColor candidate = QColor::fromHsl(hue, saturation, l).toRgb();
            if (reads(candidate)) return candidate;
        }
    }
    // Shades on both sides of the middle: the stronger of black and white.
    return reads(Qt::black) || !reads(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

void Set_Text_Colour(QWidget* w, const QColor& ink) {
    if (QObject* kept = w->findChild<QObject*>(TextColour::kName, Qt::FindDirectChildrenOnly))
        static_cast<TextColour*>(kept)->Set_Ink(ink);
    else
        new TextColour(w, ink);
}

void Clear_Text_Colour(QWidget* w) {
    delete w->findChild<QObject*>(TextColour::kName, Qt::FindDirectChildrenOnly);
    w->setPalette(QPalette());  // nothing of its own: the window's colours again
}

}  // namespace zq
