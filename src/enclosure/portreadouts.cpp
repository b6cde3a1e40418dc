/*
 * Words the computed geometry of one port section and shows it in a grid of captions and values.
 * texts() only reads the geometry and the current theme and returns the strings and visibility
 * flags; showTexts() copies them into the labels. showGeometry() joins the two and keeps the
 * geometry, so that a theme change can word it again in the new warning colour. clear() drops that
 * copy and puts dashes in the labels.
 */
#include "enclosure/portreadouts.h"

#include "enclosure/enclosurewidget_parts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>

using namespace enclosureui;

namespace {

const QString kDash = QStringLiteral("\u2013");

// Gives the bare number without a unit: 0.1234 m with no decimals becomes "123".
QString mm(double metres, int decimals)
{
    return QString::number(metres * 1000.0, 'f', decimals);
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// The rows that need a tube: all dashes when none fits, and the per-port row of a front section
// keeps its dash so that the warning reads against a row of several ports.
void wordTube(PortReadoutTexts &t, const portgeometry::PortGeometry &g)
{
    // The port area is already worded by texts() and stays readable even when no tube fits.
    const bool main = g.section == portgeometry::PortSection::Main;
    if (!g.fits()) {
        t.surface = t.airVolume = t.volumeInBox = kDash;
        const QString warning =
            main ? QStringLiteral("Dimensions too large") : QStringLiteral("Too large");
        // The colour is written into the text itself, so a warning on screen keeps the old theme's
        // colour until it is worded again.
        t.length = QStringLiteral("<span style='color:%1;'>%2</span>")
                       .arg(Theme::instance()->statusError().name(QColor::HexRgb), warning);
        // With three ports that do not fit, the front section shows the row with a dash and the
        // main section hides it.
        t.perPortVisible = !main && g.count > 1;
        t.perPort = main ? QString() : kDash;
        return;
    }
    t.surface = QStringLiteral("%1 cm\u00b2").arg(fixed(g.innerSurface_cm2, 1));
    // The extra area is shown beside the tube's own surface, not added into it: "250.0 cm²
    // (+40.0)".
    if (g.extraSurface_cm2 > 0.0)
        t.surface += QStringLiteral(" (+%1)").arg(fixed(g.extraSurface_cm2, 1));
    t.airVolume = QStringLiteral("%1 L").arg(fixed(g.airVolume_L, 3));
    // A rectangular port gets a dash, a flush round tube a plain "0 L", and only a protruding
    // round tube a computed volume.
    if (!g.round())
        t.volumeInBox = kDash;
    else if (g.insertDepth_mm > 0.0)
        t.volumeInBox = QStringLiteral("%1 L").arg(fixed(g.volumeInBox_L, 3));
    else
        t.volumeInBox = QStringLiteral("0 L");
    // One rounded string serves both rows, so the bold length and the per-port length cannot
    // differ.
    const QString length = mm(g.length_m, 0);
    t.length = QStringLiteral("<b>%1 mm</b>").arg(length);
    t.perPortVisible = g.count > 1;
    t.perPort = t.perPortVisible ? QStringLiteral("%1 mm each").arg(length) : QString();
}

} // namespace

PortReadoutTexts PortReadouts::texts(const portgeometry::PortGeometry &g)
{
    PortReadoutTexts t;
    // Set before the early return, because the row depends on the shape even when nothing is
    // computed.
    t.volumeInBoxVisible = g.round();
    if (!g.computed) {
        t.area = t.surface = t.airVolume = t.volumeInBox = t.length = t.perPort = t.harmonic =
            kDash;
        return t;
    }
    // From m² to cm²: a 75 mm bore has 0.004418 m² and reads "44.2 cm²".
    t.area = QStringLiteral("%1 cm\u00b2").arg(fixed(g.area_m2 * 1e4, 1));
    wordTube(t, g);
    t.harmonic = g.f2H > 0.0 ? QStringLiteral("%1 Hz").arg(fixed(g.f2H, 1)) : kDash;
    return t;
}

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
    // insertionT is a fraction, so 0.35 reads "35 %". The lone % after %1 is literal text, as no
    // digit follows it.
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
    // The three arrays run in parallel and their index is the grid row. The loop also tests for
    // rows 4 (length) and 5 (per port), so a new order has to change those numbers too.
    const char *captions[7] = {
        "Port area (each):", "Inner surface area:", "Port vol. (air):", "Vol. in box:",
        "Port length:",      "(per port):",         "2nd harmonic:"};
    const char *names[7] = {"Area",   "Surface", "AirVolume", "VolumeInBox",
                            "Length", "PerPort", "Harmonic"};
    // Pointers to the members, so that the loop can fill them; the labels must not be used before
    // it has run.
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
    // After clear() there is nothing to word again, since dashes carry no colour.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (shown)
            showTexts(texts(*shown));
    });
}

void PortReadouts::clear()
{
    // Forgotten first, so that a later theme change cannot bring the old figures back.
    shown.reset();
    for (QLabel *l : {area, surface, airVolume, volumeInBox, length, perPort, harmonic})
        l->setText(kDash);
    // The front section leaves its per-port row as visible or hidden as it was, now with a dash.
    if (mainSection) {
        perPort->clear();
        perPortCaption->hide();
        perPort->hide();
    }
}

// Lets the main section follow a change of shape at once, before new geometry arrives; in the
// front section the visibility changes only through showTexts().
void PortReadouts::setRound(bool round)
{
    if (mainSection)
        volumeInBox->setVisible(round);
}

void PortReadouts::showGeometry(const portgeometry::PortGeometry &g)
{
    shown = g;
    showTexts(texts(g));
}

void PortReadouts::showTexts(const PortReadoutTexts &t)
{
    area->setText(t.area);
    surface->setText(t.surface);
    airVolume->setText(t.airVolume);
    volumeInBox->setText(t.volumeInBox);
    volumeInBox->setVisible(t.volumeInBoxVisible);
    length->setText(t.length);
    perPort->setText(t.perPort);
    // Caption and value are switched together, or an orphaned caption would remain in the grid.
    perPortCaption->setVisible(t.perPortVisible);
    perPort->setVisible(t.perPortVisible);
    harmonic->setText(t.harmonic);
}
