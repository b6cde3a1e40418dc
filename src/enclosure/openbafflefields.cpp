/*
 * Shows an open baffle's frame, wing depth and size as form rows, with a line of dipole figures
 * and a diagram below. setModel() fills the rows and the diagram from a model; a change in any row
 * emits edited(), which carries no values, so the receiver fetches them with takeValues(). The
 * figures are separate: they change only through showResults(), which may be given another model
 * than the rows show.
 */
#include "enclosure/openbafflefields.h"

#include "enclosure/diagramview.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/openbafflediagram.h"
#include "engine/openbaffle.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

using namespace enclosureui;

namespace {

const QString kDash = QStringLiteral("\u2013");

} // namespace

OpenBaffleFields::OpenBaffleFields(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encOpenBaffle"));
    buildUi();
    // Connected after buildUi(), which creates the widgets and sets their starting values; those
    // must not count as edits. The new index or value is dropped on the way, as edited() takes no
    // argument.
    connect(frame, &QComboBox::currentIndexChanged, this, &OpenBaffleFields::edited);
    for (WheelWhenFocusedSpinBox *box : {wing, width, height})
        connect(box, &QDoubleSpinBox::valueChanged, this, &OpenBaffleFields::edited);
}

void OpenBaffleFields::buildUi()
{
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(3);

    frame = new QComboBox(this);
    frame->setObjectName(QStringLiteral("encBaffleFrame"));
    // The frame kind is stored as the entry's data, and setModel() and takeValues() go by that, so
    // the entries may be reordered or reworded without changing what a model means.
    frame->addItem(QStringLiteral("Flat baffle"), int(BoxDesign::FlatBaffle));
    frame->addItem(QStringLiteral("H-frame (wings front and back)"), int(BoxDesign::HFrame));
    frame->addItem(QStringLiteral("U-frame (wings back)"), int(BoxDesign::UFrame));
    frame->setToolTip(QStringLiteral(
        "Wings on the baffle's left and right edges lengthen the rear wave's way around to the "
        "front: by twice the wing depth on an H-frame, by the depth on a U-frame, whose closed "
        "sides also make the space behind the baffle a pipe with a quarter-wave resonance."));
    form->addRow(mkHeader(QStringLiteral("FRAME"), this), frame);

    // The three number rows share their upper limit, unit and step through this helper, which
    // keeps them alike.
    const auto spin = [&](const char *name, double min, double initial, const QString &tip) {
        WheelWhenFocusedSpinBox *box = mkWheelSpin(min, 5000, 0, 10, QStringLiteral(" mm"), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setValue(initial);
        box->setToolTip(tip);
        return box;
    };
    wing = spin("encWingDepth", 0, 0,
                QStringLiteral("How far each wing reaches from the baffle (forward and back on "
                               "an H-frame, back on a U-frame), mm."));
    wingCaption = mkHeader(QStringLiteral("WING DEPTH"), this);
    form->addRow(wingCaption, wing);
    // arg() replaces both places marked %1, so one text serves for the width and the height.
    const QString sizeTip = QStringLiteral(
        "The baffle's outer %1, mm: the BUILD tab's box %1, where the driver's place on the "
        "baffle is set (0 there = centred).");
    width = spin("encBaffleWidth", 0, 0, sizeTip.arg(QStringLiteral("width")));
    height = spin("encBaffleHeight", 0, 0, sizeTip.arg(QStringLiteral("height")));
    form->addRow(mkHeader(QStringLiteral("WIDTH"), this), width);
    form->addRow(mkHeader(QStringLiteral("HEIGHT"), this), height);

    // A dash stands here until the first showResults().
    figures = new QLabel(kDash, this);
    figures->setObjectName(QStringLiteral("encDipoleFigures"));
    figures->setTextFormat(Qt::PlainText);
    figures->setToolTip(QStringLiteral(
        "Heard on the driver's axis at the BUILD tab's listening distance. Path: the rear "
        "wave's mean extra way round the edges. f_eq = c / (2 \u00d7 path): below it the "
        "response falls 6 dB per octave. Peak: the dipole's first maximum, in dB over the "
        "level the driver has in half space (the level the response returns to above it)."));
    form->addRow(figures);

    diagram = new DiagramView(this);
    diagram->setObjectName(QStringLiteral("encOpenBaffleDiagram"));
    diagram->setMinimumSize(220, 150);
    form->addRow(diagram);
}

void OpenBaffleFields::setModel(const BoxModel &m)
{
    syncData(frame, m.design.baffleFrame);
    // This is where the wing row is enabled or disabled. Choosing another frame does not do it
    // directly; it follows when the edited model comes back through setModel().
    showFrame(m.design.baffleFrame);
    syncValue(wing, m.design.wingDepth_mm);
    syncValue(width, m.design.width_mm);
    syncValue(height, m.design.height_mm);
    // The drawing function is made anew from each model because it holds copies of the sizes.
    // Without a positive width it is empty.
    diagram->setDraw(openbafflediagram::topView(m));
}

void OpenBaffleFields::showResults(const BoxModel &m)
{
    const openbaffle::Figures f = openbaffle::figures(m, pp::g_C);
    // Without valid figures the text says what is lacking, and no number from them is shown.
    if (!f.valid) {
        figures->setText(QStringLiteral("No dipole: give the baffle a width and height with "
                                        "the driver on it."));
        return;
    }
    // A peak frequency of 0 means that no peak was found, shown as a dash. The plus sign is added
    // by hand because number() writes only a minus: 3.2 reads "+3.2", -1.5 reads "-1.5".
    const QString peak = f.peak.f > 0
                             ? QStringLiteral("%1 Hz, %2%3 dB")
                                   .arg(QString::number(f.peak.f, 'f', 0),
                                        f.peak.gainDb >= 0 ? QStringLiteral("+") : QString(),
                                        QString::number(f.peak.gainDb, 'f', 1))
                             : kDash;
    // The path is in metres and shown in millimetres: 0.35 reads 350.
    figures->setText(QStringLiteral("Path %1 mm \u00b7 f_eq %2 Hz \u00b7 peak %3 re half space")
                         .arg(QString::number(f.path_m * 1000.0, 'f', 0),
                              QString::number(f.equalisationHz, 'f', 0), peak));
}

void OpenBaffleFields::takeValues(BoxModel &m) const
{
    // The frame is written outright, as the entry holds the exact value; the lengths go through
    // takeValue(), the counterpart of syncValue() in setModel().
    m.design.baffleFrame = frame->currentData().toInt();
    takeValue(m.design.wingDepth_mm, wing);
    takeValue(m.design.width_mm, width);
    takeValue(m.design.height_mm, height);
}

void OpenBaffleFields::showFrame(int kind)
{
    // Any kind other than flat has wings. A disabled box keeps its value, so takeValues() still
    // reads the depth on a flat baffle and it is there again when an H- or U-frame is chosen.
    const bool wings = kind != BoxDesign::FlatBaffle;
    wing->setEnabled(wings);
    wingCaption->setEnabled(wings);
}
