#pragma once

#include "engine/portgeometry.h"

#include <QWidget>

#include <optional>

class QLabel;

// The texts of one port section's read-outs, in panel order. `length` is rich text (the length
// in bold, or the too-large warning in the theme's error colour) made only of numbers and fixed
// words; the others are plain.
struct PortReadoutTexts
{
    QString area;
    QString surface;
    QString airVolume;
    QString volumeInBox;
    bool volumeInBoxVisible = true;
    QString length;
    QString perPort;
    bool perPortVisible = false;
    QString harmonic;
};

// The read-outs of one port section: area, inner surface, air volume, volume taken from the
// box, length (per port when there are several) and the second pipe harmonic.
class PortReadouts : public QWidget
{
    Q_OBJECT
public:
    // `prefix` starts the object names ("encPort", "encFrontPort"); the main section hides its
    // per-port row when nothing is computed, the front section shows a dash there.
    PortReadouts(const QString &prefix, bool mainSection, QWidget *parent = nullptr);

    // Words a computed (or not computed) section with the current theme's colours.
    static PortReadoutTexts texts(const portgeometry::PortGeometry &g);

    void showGeometry(const portgeometry::PortGeometry &g);
    void clear();
    // Only a round tube displaces a volume of the box.
    void setRound(bool round);

    // The tooltip of a round port's insertion depth: what protrusion does to the inner end's
    // correction, and, once a port is computed, how much longer it makes this tube.
    static QString insertionTip(const portgeometry::PortGeometry &g);

private:
    void showTexts(const PortReadoutTexts &t);

    bool mainSection;
    // The section shown, worded again when the theme (and with it the warning colour) changes.
    std::optional<portgeometry::PortGeometry> shown;
    QLabel *area = nullptr;
    QLabel *surface = nullptr;
    QLabel *airVolume = nullptr;
    QLabel *volumeInBox = nullptr;
    QLabel *length = nullptr;
    QLabel *perPortCaption = nullptr;
    QLabel *perPort = nullptr;
    QLabel *harmonic = nullptr;
};
