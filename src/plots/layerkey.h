#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <type_traits>

namespace plotaxis {
struct Range;
}

// What a cached picture of a plot was drawn from, compared whole against the inputs of the next
// paint: when they are equal the picture is reused. Numbers, texts and colours are appended to
// one byte string; curves are kept as shared copies and compared bit for bit, so that an
// unchanged curve (usually the very same data) costs a pointer comparison and the NaN gaps of a
// curve compare equal to themselves.
class LayerKey
{
public:
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T> LayerKey &add(T value)
    {
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
        return *this;
    }
    LayerKey &add(const QString &text);
    LayerKey &add(const QColor &colour);
    LayerKey &add(const QSize &size);
    // The axis limits, step and every tick with its label.
    LayerKey &add(const plotaxis::Range &range);
    LayerKey &addCurve(const QList<double> &values);

    bool operator==(const LayerKey &other) const;

private:
    QByteArray bytes;
    QList<QList<double>> curves;
};
