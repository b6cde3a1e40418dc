/*
 * Edits the chambers of one enclosure model and shows its six main results. setModel() stores a
 * copy of the model, shows the rows its type has and fills them; an edit in a field starts from
 * that copy, writes the shown values into it, stores it again and emits modelEdited. A change of
 * type takes another path: the tab only passes on the combo index through typeChosen, and the new
 * type appears once setModel() is called with it. Results arrive separately through showResults(),
 * under captions that showType() chose. Without a model, after construction or clear(), edits emit
 * nothing.
 */
#include "enclosure/chamberstab.h"

#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/helptexts.h"
#include "enclosure/openbafflefields.h"
#include "enclosure/radiationgroup.h"
#include "enclosure/resulttexts.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace enclosureui;

// Builds everything first and connects last, so the starting values set in buildForm() are not
// taken for edits. The type combo is wired to a signal and not to emitEdit(), because a new type
// can change more of the model than this tab knows; the receiver turns the index into a type with
// typeAt().
ChambersTab::ChambersTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encChambersPanel"));
    setWhatsThis(helptexts::chambersTab());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(4);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(12);
    layout->addWidget(buildForm());
    layout->addWidget(buildResultsGrid());
    layout->addStretch();
    outer->addLayout(layout);
    radiation = new RadiationGroup(this);
    outer->addWidget(radiation);
    outer->addStretch();

    connect(radiation, &RadiationGroup::edited, this, &ChambersTab::emitRadiationEdit);
    connect(typeCombo, &QComboBox::currentIndexChanged, this, &ChambersTab::typeChosen);
    for (WheelWhenFocusedSpinBox *box :
         {volume, fb, ql, rearFb, rearQl, frontVol, frontFb, frontQl})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ChambersTab::emitEdit);
    connect(openBaffle, &OpenBaffleFields::edited, this, &ChambersTab::emitEdit);
}

QWidget *ChambersTab::buildForm()
{
    auto *formWidget = new QWidget(this);
    form = new QFormLayout(formWidget);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(3);

    // The type travels as item data, so the order of the entries need not follow the values of the
    // enum. Sealed must stay first, though: clear() selects index 0 and shows the rows of Sealed
    // along with it.
    typeCombo = new QComboBox(formWidget);
    typeCombo->setObjectName(QStringLiteral("encTypeCombo"));
    typeCombo->addItem(QStringLiteral("Sealed"), int(BoxModel::Sealed));
    typeCombo->addItem(QStringLiteral("Vented (Ported)"), int(BoxModel::Vented));
    typeCombo->addItem(QStringLiteral("Bandpass 4th-order"), int(BoxModel::Bandpass4));
    typeCombo->addItem(QStringLiteral("Bandpass 6th-order"), int(BoxModel::Bandpass6));
    typeCombo->addItem(QStringLiteral("Infinite Baffle"), int(BoxModel::InfiniteBaffle));
    typeCombo->addItem(QStringLiteral("Passive Radiator"), int(BoxModel::PassiveRadiator));
    typeCombo->addItem(QStringLiteral("Open baffle"), int(BoxModel::OpenBaffle));
    typeCombo->addItem(QStringLiteral("Transmission Line / Quarter-Wave"),
                       int(BoxModel::TransmissionLine));
    typeCombo->addItem(QStringLiteral("Mass-Loaded Line"), int(BoxModel::MassLoadedLine));
    typeCombo->addItem(QStringLiteral("Tapped Horn"), int(BoxModel::TappedHorn));
    typeCombo->addItem(QStringLiteral("Front-Loaded Horn"), int(BoxModel::FrontLoadedHorn));
    form->addRow(mkFormLabel(QStringLiteral("Type:"), formWidget), typeCombo);

    // Adds one captioned number field and returns its box. captionOut is given only for the two
    // volume rows, whose captions showType() rewords; the other captions stay fixed. The limits
    // are set before the initial value, so that value is held to them.
    auto addRow = [&](const QString &caption, bool front, const char *name, double min, double max,
                      int decimals, double step, const QString &suffix, double initial,
                      QLabel **captionOut = nullptr) {
        QLabel *label = mkHeader(caption, formWidget, front);
        WheelWhenFocusedSpinBox *box = mkWheelSpin(min, max, decimals, step, suffix, formWidget);
        box->setObjectName(QString::fromLatin1(name));
        box->setValue(initial);
        form->addRow(label, box);
        if (captionOut)
            *captionOut = label;
        return box;
    };
    const QString litres = QStringLiteral(" L");
    const QString hz = QStringLiteral(" Hz");
    volume = addRow(QStringLiteral("BOX VOL"), false, "encVolume", 1, 10000, 2, 1, litres, 40,
                    &volumeCaption);
    fb = addRow(QStringLiteral("fb"), false, "encChFb", 1, 500, 1, 1, hz, 35);
    ql = addRow(QStringLiteral("QL"), false, "encChQl", 0.5, 50, 1, 0.1, QString(), 7);
    // The rear pair edits the same model values, fb and QL, as the two boxes above, but within
    // other limits: fb goes up to 1000 Hz here against 500 Hz, and QL runs from 1 to 30 against
    // 0.5 to 50. showType() never shows both pairs at once.
    rearFb = addRow(QStringLiteral("REAR fb"), false, "encRearFb", 1, 1000, 1, 0.5, hz, 35);
    rearQl = addRow(QStringLiteral("REAR QL"), false, "encRearQl", 1, 30, 2, 0.5, QString(), 7);
    frontVol = addRow(QStringLiteral("FRONT VOL"), true, "encFrontVol", 1, 10000, 2, 1, litres, 40,
                      &frontVolCaption);
    frontFb = addRow(QStringLiteral("FRONT fb"), true, "encFrontFb", 1, 1000, 1, 0.5, hz, 60);
    frontQl = addRow(QStringLiteral("FRONT QL"), true, "encFrontQl", 1, 30, 2, 0.5, QString(), 7);
    for (QWidget *box : {static_cast<QWidget *>(ql), static_cast<QWidget *>(rearQl),
                         static_cast<QWidget *>(frontQl)})
        box->setToolTip(QString::fromUtf8(kQlTip));

    infinity = new QLabel(QStringLiteral("\u221e"), formWidget);
    infinity->setObjectName(QStringLiteral("encInfinity"));
    infinity->setAlignment(Qt::AlignCenter);
    stylerole::setRole(infinity, "bigSymbol");
    infinity->setToolTip(QString());
    form->addRow(infinity);
    openBaffle = new OpenBaffleFields(formWidget);
    form->addRow(openBaffle);
    // setRowVisible finds the row by its widget, so the widget has to be in the layout already.
    form->setRowVisible(openBaffle, false);
    lineNote =
        new QLabel(QStringLiteral("Segments, taps and chambers\nare on the LINE tab."), formWidget);
    lineNote->setObjectName(QStringLiteral("encLineNote"));
    stylerole::setRole(lineNote, "muted");
    form->addRow(lineNote);
    // Leaves just the type and the volume visible, which is what showType() gives for Sealed, the
    // combo's first entry. Hiding by row takes the caption along with the field. The casts give
    // boxes and labels one common type for the list.
    for (QWidget *w :
         {static_cast<QWidget *>(fb), static_cast<QWidget *>(ql), static_cast<QWidget *>(rearFb),
          static_cast<QWidget *>(rearQl), static_cast<QWidget *>(frontVol),
          static_cast<QWidget *>(frontFb), static_cast<QWidget *>(frontQl),
          static_cast<QWidget *>(infinity), static_cast<QWidget *>(lineNote)})
        form->setRowVisible(w, false);
    return formWidget;
}

QWidget *ChambersTab::buildResultsGrid()
{
    struct Row
    {
        const char *caption;
        const char *unit;
        const char *tip;
    };
    // The order of these rows is fixed by other methods: showResults() fills them by position, and
    // showType() addresses the tuning as 1, Qtc or ripple as 2, efficiency as 4 and SPL as 5. A
    // row added or moved here has to be moved there as well.
    const Row rows[6] = {
        {"\u03b1:", "",
         "Compliance ratio \u03b1 = Vas / Vb \u2014 air-spring stiffness relative to the driver "
         "suspension."},
        {"Fc:", "Hz",
         "System resonance: Fc (sealed), fb (vented tuning), fp (passive-radiator tuning), "
         "fb_f (bandpass front chamber) or f\u2081 (a line's or horn's first resonance, the "
         "lowest peak of its input impedance)."},
        {"Qtc:", "",
         "Total system Q at Fc. 0.707 = maximally flat (B2); below \u22480.5 overdamped, above "
         "\u22481.1 underdamped/peaky. For bandpass this row shows passband ripple instead."},
        {"f\u208b\u2083:", "Hz", nullptr}, // resulttexts::f3Tip
        {"\u03b7\u2080:", "%", nullptr},   // resulttexts::efficiencyTip
        {"SPL:", "dB", nullptr},           // resulttexts::sensitivityTip
    };

    auto *grid = new QWidget(this);
    auto *layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(4);
    layout->setContentsMargins(2, 4, 2, 4);
    for (int i = 0; i < 6; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(rows[i].caption), grid);
        caption->setObjectName(QStringLiteral("ResultLabel"));
        auto *value = new QLabel(QStringLiteral("\u2013"), grid);
        value->setObjectName(QStringLiteral("ResultValue"));
        // Rich text, so that markup in a result text is rendered and not shown as typed.
        value->setTextFormat(Qt::RichText);
        auto *unit = new QLabel(QString::fromUtf8(rows[i].unit), grid);
        unit->setObjectName(QStringLiteral("ResultUnit"));
        // The f₋₃ tip is the same for each type, so it is set once here. Rows 4 and 5 get theirs
        // from showType(), since those texts depend on the type, and have none until it first
        // runs.
        if (rows[i].tip || i == 3) {
            const QString tip = rows[i].tip ? QString::fromUtf8(rows[i].tip) : resulttexts::f3Tip();
            caption->setToolTip(tip);
            value->setToolTip(tip);
        }
        layout->addWidget(caption, i, 0);
        layout->addWidget(value, i, 1);
        layout->addWidget(unit, i, 2);
        resultCaptions.append(caption);
        resultValues.append(value);
    }
    return grid;
}

void ChambersTab::emitEdit()
{
    // Without a model there is nothing to apply the edit to; the values in the fields are then
    // just defaults.
    if (!model)
        return;
    // Starting from a copy of the whole model keeps the values this tab does not show, or does not
    // show for this type.
    BoxModel m = *model;
    // The volume is taken for every type, even where showType() hides its row; setModel() likewise
    // fills it for every type.
    takeValue(m.volumeL, volume);
    // Only the rows of the model's type show its values; hidden rows are neither read nor
    // written. The tuning is the box's (vented) or the rear chamber's (6th-order bandpass); a
    // 4th-order bandpass's rear chamber is sealed.
    switch (m.encType) {
    case BoxModel::Vented:
    case BoxModel::MassLoadedLine:
        takeValue(m.fb, fb);
        takeValue(m.QL, ql);
        break;
    case BoxModel::Bandpass6:
        takeValue(m.fb, rearFb);
        takeValue(m.QL, rearQl);
        break;
    default:
        break;
    }
    if (m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6) {
        takeValue(m.volumeFront_L, frontVol);
        takeValue(m.fbFront, frontFb);
        takeValue(m.QLFront, frontQl);
    }
    if (m.encType == BoxModel::OpenBaffle)
        openBaffle->takeValues(m);
    // Stored before the signal goes out: a receiver may answer by calling setModel(), and
    // assigning afterwards would put the older copy back over its model. The signal carries the
    // local m, which such a call does not alter.
    model = m;
    emit modelEdited(m);
}

// The radiation fields apply to every enclosure type.
void ChambersTab::emitRadiationEdit(int space, bool load)
{
    if (!model)
        return;
    // Works from the stored model and reads no chamber field, so only the two radiation values
    // change.
    BoxModel m = *model;
    m.radiationSpace = space;
    m.radiationLoad = load;
    model = m;
    emit modelEdited(m);
}

// Shows a model and makes it the one that later edits start from. The rows are switched to its
// type, and then only the values that type uses are filled in.
void ChambersTab::setModel(const BoxModel &m)
{
    model = m;
    // Only the combo gets the limited type: one below 0 is looked up as 0, one above
    // FrontLoadedHorn as FrontLoadedHorn. The stored model keeps its type as it came.
    syncData(typeCombo, std::clamp(m.encType, 0, int(BoxModel::FrontLoadedHorn)));
    showType(m.encType);
    radiation->setValues(m.radiationSpace, m.radiationLoad);
    radiation->setEnabled(m.encType != BoxModel::OpenBaffle); // heard as a dipole in free air
    syncValue(volume, m.volumeL);
    // These conditions must match the ones in emitEdit(). If a type were read there but not filled
    // here, the first edit of any field would write a value left over from an earlier model into
    // this one.
    if (m.encType == BoxModel::Vented || m.encType == BoxModel::MassLoadedLine) {
        syncValue(fb, m.fb);
        syncValue(ql, m.QL);
    }
    if (m.encType == BoxModel::Bandpass6) {
        syncValue(rearFb, m.fb);
        syncValue(rearQl, m.QL);
    }
    if (m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6) {
        syncValue(frontVol, m.volumeFront_L);
        syncValue(frontFb, m.fbFront);
        syncValue(frontQl, m.QLFront);
    }
    if (m.encType == BoxModel::OpenBaffle)
        openBaffle->setModel(m);
}

void ChambersTab::clear()
{
    // Dropped first, so that any change signal from the fields below ends at the check in
    // emitEdit() and no edit is reported.
    model.reset();
    syncIndex(typeCombo, 0);
    showType(BoxModel::Sealed);
    syncValue(volume, 40);
    syncValue(fb, 35);
    syncValue(ql, 7);
    radiation->setValues(BoxModel::HalfSpace, false);
    for (QLabel *value : std::as_const(resultValues))
        value->setText(QStringLiteral("\u2013"));
}

int ChambersTab::typeAt(int comboIndex) const
{
    // A combo without a current entry reports index -1. Its item data would convert to 0, which
    // setModel() accepts as a type, so the check returns -1 to keep "no entry" distinct.
    if (comboIndex < 0 || comboIndex >= typeCombo->count())
        return -1;
    return typeCombo->itemData(comboIndex).toInt();
}

// Fills in the values only. The captions come from the last showType(), so setModel() has to have
// been called with a model of the same type for the two to agree.
void ChambersTab::showResults(const BoxModel &m)
{
    const resulttexts::Rows t = resulttexts::rows(m, Theme::instance()->textMuted());
    const QString texts[6] = {t.alpha, t.fc, t.qtc, t.f3, t.eta0, t.spl};
    for (int i = 0; i < 6; ++i)
        resultValues[i]->setText(texts[i]);
    if (m.encType == BoxModel::OpenBaffle)
        openBaffle->showResults(m);
}

// Which chamber rows and result captions a type shows.
void ChambersTab::showType(int type)
{
    const bool vented = type == BoxModel::Vented;
    const bool ib = type == BoxModel::InfiniteBaffle;
    const bool bp4 = type == BoxModel::Bandpass4;
    const bool bp6 = type == BoxModel::Bandpass6;
    const bool bandpass = bp4 || bp6;

    // The one volume field stands for different chambers: the rear one of a bandpass, sealed for
    // the 4th order, or the whole box for other types that show it.
    volumeCaption->setText(bp4   ? QStringLiteral("REAR (sealed)")
                           : bp6 ? QStringLiteral("REAR")
                                 : QStringLiteral("BOX VOL"));
    const bool open = type == BoxModel::OpenBaffle;
    // A line's volume follows from its segments, set on the LINE tab.
    const bool line = isLineType(type);
    // Hidden for three groups: an infinite baffle, which shows the infinity sign in its place, an
    // open baffle, which has its own fields, and the line types.
    form->setRowVisible(volume, !ib && !open && !line);
    form->setRowVisible(openBaffle, open);
    form->setRowVisible(lineNote, line);
    form->setRowVisible(frontVol, bandpass);
    form->setRowVisible(frontFb, bandpass);
    form->setRowVisible(frontQl, bandpass);
    frontVolCaption->setText(bp6 ? QStringLiteral("FRONT VOL")
                                 : QStringLiteral("FRONT VOL (ported)"));
    form->setRowVisible(infinity, ib);
    form->setRowVisible(rearFb, bp6);
    form->setRowVisible(rearQl, bp6);
    // A mass-loaded line's port tunes the air in the line as a vented box's does its box.
    const bool tuned = vented || type == BoxModel::MassLoadedLine;
    form->setRowVisible(fb, tuned);
    form->setRowVisible(ql, tuned);

    // The line test has to come first. A mass-loaded line shows the fb and QL fields like a vented
    // box, yet its result here is the first resonance, f₁. vented stands for the Vented type
    // alone, so a vented box gets "fb:" and a sealed one falls through to "Fc:".
    resultCaptions[1]->setText(line                                ? QStringLiteral("f\u2081:")
                               : bandpass                          ? QStringLiteral("fb_f:")
                               : vented                            ? QStringLiteral("fb:")
                               : type == BoxModel::PassiveRadiator ? QStringLiteral("fp:")
                                                                   : QStringLiteral("Fc:"));
    resultCaptions[2]->setText(bandpass ? QStringLiteral("Ripple:")
                               : vented ? QStringLiteral("\u2013:")
                                        : QStringLiteral("Qtc:"));
    for (int i : {4, 5}) {
        const QString tip =
            i == 4 ? resulttexts::efficiencyTip(type) : resulttexts::sensitivityTip(type);
        resultCaptions[i]->setToolTip(tip);
        resultValues[i]->setToolTip(tip);
    }
    radiation->showKind(type);
    // Row 2 has a meaning only for a sealed box (Qtc) and the bandpasses (ripple). Its unit label
    // is not kept in a list, but its text is empty, so hiding caption and value makes the whole
    // row disappear.
    const bool row2 = type == BoxModel::Sealed || bandpass;
    resultCaptions[2]->setVisible(row2);
    resultValues[2]->setVisible(row2);
}
