// Coloured text that stays readable under any colour scheme. A colour
// picked against a light window (dark blue values, grey hints, a red note)
// can all but vanish on a dark one; here each keeps its hue and is made only
// as much lighter or darker as it needs to be read on the background it is
// drawn on, each time the colours change.
#pragma once

#include <QColor>

#include <initializer_list>

class QWidget;

namespace zq {

// The least contrast for text that must be read: 4.5 to 1.
inline constexpr double kReadableContrast = 4.5;
// The least for lines and marks that must be told from their background.
inline constexpr double kGraphicsContrast = 3.0;

// The contrast ratio of two colours by their relative luminance, from 1
// (the same) to 21 (black on white).
double Contrast_Ratio(const QColor& a, const QColor& b);

// ink itself where it reaches least against every one of papers; else ink
// with the smallest change of lightness that does.
QColor Readable(const QColor& ink, std::initializer_list<QColor> papers,
                double least = kReadableContrast);
inline QColor Readable(const QColor& ink, const QColor& paper, double least = kReadableContrast) {
    return Readable(ink, {paper}, least);
}

// Shows w's text in ink made readable on w's background (the window colour
// for labels, the field colour for fields, and the shades of them that
// styles give group boxes and tab pages), now and after every change of
// palette.
void Set_Text_Colour(QWidget* w, const QColor& ink);

// Gives w back the scheme's own text colour after Set_Text_Colour.
void Clear_Text_Colour(QWidget* w);

}  // namespace zq
