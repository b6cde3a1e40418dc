#pragma once

#include <QColor>
#include <QList>

// Colours and line patterns for pictures that leave the screen: the PDF report and saved or
// copied plot images. Paper is white and may be printed in grey, so every curve keeps at least
// the contrast of a graphic object against white, text at least that of body text, and each
// model's curves differ from the others' in dash as well as in hue.
namespace paper {

// Contrast of graphics (curves, sample lines) and of text against the paper, as ratios of
// relative luminance (WCAG 2).
inline constexpr double kLineContrast = 3.0;
inline constexpr double kTextContrast = 4.5;

// Relative luminance of an sRGB colour: 0 for black, 1 for white (WCAG 2).
double relativeLuminance(const QColor &c);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two.
double contrast(const QColor &a, const QColor &b);
double contrastOnWhite(const QColor &c);

// The curve colours on paper, in the order of the screen palettes' hues (amber, teal, pink,
// green, blue, red, violet; the screen's second orange becomes a neutral grey). Each has at
// least kTextContrast against white, so a label may use its model's colour as it is.
QList<QColor> curveColours();

// The colour itself when it has `ratio` against white, else the same hue and saturation made
// darker until it has; black at the latest.
QColor darkenedFor(const QColor &c, double ratio);

// A text colour in the hue of c with kTextContrast against white.
QColor textInk(const QColor &c);

// Paper colours of the models whose screen colours are given, in the same order. A colour of
// either screen palette becomes the paper colour of its place in that palette; any other colour
// keeps its hue, darkened to kLineContrast. A colour equal or close in hue to an earlier model's
// takes the first paper colour that is not, so that no two models look alike. Colours that are
// already paper colours come back unchanged.
QList<QColor> modelColours(const QList<QColor> &screen);

// The dash pattern of the main curve of the model at this place in a plot or report (empty:
// solid), as dash and gap lengths in pen widths. The first ten differ, and none is the plain
// dash or dot that marks a model's cone, port or current curve.
QList<qreal> dashPattern(int modelIndex);

} // namespace paper
