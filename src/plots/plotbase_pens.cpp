// How PlotBase colours and strokes its models' curves, on screen and on paper.

#include "plots/plotbase.h"

#include "plots/plotframe.h"
#include "widgets/theme.h"
#include "widgets/themepaper.h"

#include <algorithm>

// Three sources are tried in turn: the paper colour, the model's own valid colour, then the
// theme's curve palette. An index outside the list skips the first two and still gets a palette
// colour.
QColor PlotBase::modelColor(int index) const
{
    if (Theme::instance()->onPaper() && index >= 0 && index < models.size()) {
        QList<QColor> screen;
        screen.reserve(models.size());
        for (const BoxModel &m : models)
            screen.append(m.color);
        return paper::modelColours(screen)[index];
    }
    if (index >= 0 && index < models.size() && models[index].color.isValid())
        return models[index].color;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    // A negative index takes entry 0 and a large one wraps round: with six colours, index 7 gives
    // entry 1. The palette must hold at least one colour.
    return palette[std::max(0, index) % palette.size()];
}

bool PlotBase::isCurrent(int index) const
{
    if (Theme::instance()->onPaper())
        return index >= 0 && index < models.size();
    // currentIndex is -1 when no model is current, so without the sign test an index of -1 would
    // match it.
    return index >= 0 && index == currentIndex;
}

QPen PlotBase::mainPen(int index, int penStyle) const
{
    if (Theme::instance()->onPaper())
        return paperCurvePen(modelColor(index), index, penStyle);
    return plotframe::mainCurvePen(modelColor(index), isCurrent(index), penStyle);
}

QPen PlotBase::subPen(int index, int currentAlpha, double currentWidth, int otherAlpha,
                      int penStyle) const
{
    const QColor c = modelColor(index);
    if (Theme::instance()->onPaper())
        return paperSubCurvePen(c, penStyle);
    return isCurrent(index) ? plotframe::curvePen(c, currentAlpha, currentWidth, penStyle)
                            : plotframe::otherSubCurvePen(c, otherAlpha, penStyle);
}
