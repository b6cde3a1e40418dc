/*
 * Turns screen colours into colours that stand out on white paper, and supplies dash patterns for
 * curves. modelColours leads the work: for each model in order it takes a candidate, either from
 * the paper list or by darkening the screen colour, and tries to swap it when it resembles one
 * already given out. Darkening is measured by contrast against white, worked out from relative
 * luminance. The chosen theme mode plays no part, as both screen palettes are searched.
 */
#include "widgets/themepaper.h"

#include "widgets/theme.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paper {

namespace {

// sRGB channel (0 ... 1) to linear light.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool isGrey(const QColor &hsl)
{
    // Qt reports hue -1 for a pure grey. Weakly saturated colours count as grey too, since their
    // hue hardly shows.
    return hsl.hslHue() < 0 || hsl.hslSaturationF() < 0.2;
}

// Two curve colours a reader could take for one another: the same colour, hues closer than
// 20 degrees, or two greys of nearly the same lightness.
bool alike(const QColor &a, const QColor &b)
{
    if (a.rgb() == b.rgb())
        return true;
    const QColor ha = a.toHsl();
    const QColor hb = b.toHsl();
    if (isGrey(ha) || isGrey(hb))
        return isGrey(ha) && isGrey(hb) && std::abs(ha.lightnessF() - hb.lightnessF()) < 0.15;
    // Hue is a circle, so the shorter way round counts: 350 and 5 differ by 345, which becomes 15
    // and makes them alike.
    const int d = std::abs(ha.hslHue() - hb.hslHue());
    return std::min(d, 360 - d) < 20;
}

int indexOfRgb(const QList<QColor> &list, const QColor &c)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].rgb() == c.rgb())
            return int(i);
    }
    return -1;
}

// What a model's colour becomes on paper before clashes with earlier models are settled.
QColor paperCandidate(const QColor &screen, int place)
{
    const QList<QColor> paperList = curveColours();
    if (!screen.isValid())
        return paperList[place % paperList.size()];
    if (indexOfRgb(paperList, screen) >= 0)
        return paperList[indexOfRgb(paperList, screen)];
    // A palette colour keeps its slot: the dark palette's third, F472B6, becomes the third paper
    // colour, A21CAF.
    for (Theme::Mode mode : {Theme::Light, Theme::Dark}) {
        const int slot = indexOfRgb(Theme::screenCurvePalette(mode), screen);
        if (slot >= 0)
            return paperList[slot % paperList.size()];
    }
    return darkenedFor(screen, kLineContrast);
}

} // namespace

double relativeLuminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the division defined for black; white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double contrastOnWhite(const QColor &c)
{
    return contrast(c, QColor(Qt::white));
}

QList<QColor> curveColours()
{
    return {QColor(0xB4, 0x53, 0x09), QColor(0x0F, 0x76, 0x6E), QColor(0xA2, 0x1C, 0xAF),
            QColor(0x4D, 0x7C, 0x0F), QColor(0x1D, 0x4E, 0xD8), QColor(0xDC, 0x26, 0x26),
            QColor(0x6D, 0x28, 0xD9), QColor(0x52, 0x52, 0x52)};
}

QColor darkenedFor(const QColor &c, double ratio)
{
    if (!c.isValid() || contrastOnWhite(c) >= ratio)
        return c;
    // Lightness falls in small steps, hue and saturation kept.
    const QColor hsl = c.toHsl();
    for (int lightness = hsl.lightness(); lightness >= 0; --lightness) {
        const QColor darker =
            QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, hsl.alpha());
        if (contrastOnWhite(darker) >= ratio)
            return darker.toRgb();
    }
    // The loop has tried lightness 0 by now, so this is reached only for a ratio beyond black's
    // own 21 : 1.
    return QColor(Qt::black);
}

QColor textInk(const QColor &c)
{
    return darkenedFor(c, kTextContrast);
}

QList<QColor> modelColours(const QList<QColor> &screen)
{
    const QList<QColor> paperList = curveColours();
    QList<QColor> out;
    out.reserve(screen.size());
    const auto clashes = [&out](const QColor &c) {
        return std::any_of(out.cbegin(), out.cend(), [&c](const QColor &o) { return alike(c, o); });
    };
    for (qsizetype i = 0; i < screen.size(); ++i) {
        QColor c = paperCandidate(screen[i], int(i));
        // Earlier models keep their colours. With two models in F59E0B, the first gets B45309; the
        // second clashes with it and takes the first free paper colour, 0F766E.
        if (clashes(c)) {
            // With every paper colour taken, the dash pattern alone tells the model apart.
            const auto free = std::find_if(paperList.cbegin(), paperList.cend(),
                                           [&clashes](const QColor &p) { return !clashes(p); });
            if (free != paperList.cend())
                c = *free;
        }
        out.append(c);
    }
    return out;
}

QList<qreal> dashPattern(int modelIndex)
{
    static const QList<qreal> patterns[] = {
        {},
        {6, 2.5},
        {6, 2, 1, 2},
        {10, 2.5},
        {6, 2, 1, 2, 1, 2},
        {10, 2, 3, 2},
        {10, 2, 1, 2},
        {3, 2, 3, 2, 10, 2},
        {10, 2, 1, 2, 1, 2},
        {14, 2, 3, 2, 3, 2},
    };
    constexpr int count = int(std::size(patterns));
    // The second modulo brings a negative index into range: -1 stays -1 at first, then becomes 9.
    // Past the end the patterns repeat, so 12 gives entry 2.
    return patterns[((modelIndex % count) + count) % count];
}

} // namespace paper
