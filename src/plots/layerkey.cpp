/*
 * Builds the key as a byte string plus a list of shared curves, and compares two keys. Values
 * carry no type or field marks, so both keys must be filled by the same calls in the same order.
 */
#include "plots/layerkey.h"

#include "engine/plotaxis.h"

#include <cstring>

LayerKey &LayerKey::add(const QString &text)
{
    // The length first, so that two texts never read as one.
    add(text.size());
    bytes.append(reinterpret_cast<const char *>(text.constData()), text.size() * sizeof(QChar));
    return *this;
}

LayerKey &LayerKey::add(const QColor &colour)
{
    // The validity flag keeps an invalid colour apart from fully transparent black, whose rgba()
    // is also 0.
    return add(colour.isValid() ? colour.rgba() : 0u).add(colour.isValid());
}

LayerKey &LayerKey::add(const QSize &size)
{
    return add(size.width()).add(size.height());
}

LayerKey &LayerKey::add(const plotaxis::Range &range)
{
    add(range.min).add(range.max).add(range.step).add(range.ticks.size());
    for (const plotaxis::Tick &tick : range.ticks)
        add(tick.value).add(tick.label);
    return *this;
}

LayerKey &LayerKey::addCurve(const QList<double> &values)
{
    curves.append(values);
    return *this;
}

bool LayerKey::operator==(const LayerKey &other) const
{
    if (bytes != other.bytes || curves.size() != other.curves.size())
        return false;
    for (qsizetype i = 0; i < curves.size(); ++i) {
        const QList<double> &a = curves[i];
        const QList<double> &b = other.curves[i];
        if (a.size() != b.size())
            return false;
        // Empty lists are skipped before memcmp, which must not be given a null pointer even for
        // zero bytes.
        if (a.isEmpty() || a.constData() == b.constData())
            continue;
        if (std::memcmp(a.constData(), b.constData(), a.size() * sizeof(double)) != 0)
            return false;
    }
    return true;
}
