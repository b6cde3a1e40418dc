#include "enclosure/portreadouts.h"

#include "enclosure/enclosurewidget_parts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>

using namespace enclosureui;

namespace {

const QString kDash = QStringLiteral("\u2013");

QString mm(double metres, int decimals)
{
    return QString::number(metres * 1000.0, 'f', decimals);
}

} // namespace

QString PortReadouts::insertionTip(const portgeometry::PortGeometry &g)
{
    QString tip =
        QStringLiteral(
            "How far the port tube protrudes into the box interior.\n"
            "A flush inner end acts as flanged (end correction %1\u00b7r); a free-standing one as "
            "unflanged (%2\u00b7r).\nSo protrusion lowers the end correction and lengthens the "
            "tube needed for the tuning;\nthe protruding tube also displaces box volume.")
            .arg(portgeometry::kFlangedEnd)
            .arg(portgeometry::kUnflangedEnd);
    if (!g.fits())
        return tip;
    if (g.insertionT > 0.0)
        tip += QStringLiteral("\n\nNow: inner end %1 % unflanged; end correction %2 mm instead "
                              "of %3 mm flush,\nso each tube is %4 mm longer.")
                   .arg(QString::number(100.0 * g.insertionT, 'f', 0), mm(g.endCorr_m, 1),
                        mm(g.flushEndCorr_m, 1), mm(g.insertionLengthening_m, 1));
    else
        tip += QStringLiteral("\n\nNow: flush inner end, end correction %1 mm.")
                   .arg(mm(g.endCorr_m, 1));
    return tip;
}

PortReadouts::PortReadouts(const QString &prefix, bool main, QWidget *parent)
    : QWidget(parent)
    , mainSection(main)
{
    setObjectName(prefix + QStringLiteral("Readouts"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setHorizontalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    const char *captions[7] = {
        "Port area (each):", "Inner surface area:", "Port vol. (air):", "Vol. in box:",
        "Port length:",      "(per port):",         "2nd harmonic:"};
    const char *names[7] = {"Area",   "Surface", "AirVolume", "VolumeInBox",
                            "Length", "PerPort", "Harmonic"};
    QLabel **values[7] = {&area, &surface, &airVolume, &volumeInBox, &length, &perPort, &harmonic};
    for (int i = 0; i < 7; ++i) {
        QLabel *caption = mkFormLabel(QString::fromUtf8(captions[i]), this);
        QLabel *value = mkValue(kDash, this);
        value->setObjectName(prefix + QString::fromLatin1(names[i]));
        // Only the length is rich text (bold, or a red warning) made of numbers and fixed words.
        value->setTextFormat(i == 4 ? Qt::RichText : Qt::PlainText);
        grid->addWidget(caption, i, 0, Qt::AlignRight);
        grid->addWidget(value, i, 1, Qt::AlignLeft);
        *values[i] = value;
        if (i == 5)
            perPortCaption = caption;
    }
    stylerole::setRole(length, "readout");
    stylerole::setRole(perPort, "caption");
    perPortCaption->hide();
    perPort->hide();
    harmonic->setToolTip(QStringLiteral(
        "2nd pipe harmonic of the port tube (open\u2013open resonance):\nf\u2082H = c / Lp_eff  "
        "(= 2 \u00d7 first pipe resonance)\nAbove this frequency the port may produce pipe "
        "coloration."));
}

void PortReadouts::clear()
{
    for (QLabel *l : {area, surface, airVolume, volumeInBox, length, perPort, harmonic})
        l->setText(kDash);
    if (mainSection) {
        perPort->clear();
        perPortCaption->hide();
        perPort->hide();
    }
}

void PortReadouts::setRound(bool round)
{
    if (mainSection)
        volumeInBox->setVisible(round);
}

void PortReadouts::showGeometry(const portgeometry::PortGeometry &g)
{
    area->setText(g.areaText);
    surface->setText(g.surfaceText);
    airVolume->setText(g.airVolumeText);
    volumeInBox->setText(g.volumeInBoxText);
    volumeInBox->setVisible(g.volumeInBoxVisible);
    length->setText(g.lengthText);
    perPort->setText(g.perPortText);
    perPortCaption->setVisible(g.perPortVisible);
    perPort->setVisible(g.perPortVisible);
    harmonic->setText(g.harmonicText);
}
