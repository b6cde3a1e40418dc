// The CHAMBERS tab: enclosure type, chamber volumes and tunings, and the results grid.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"
#include "enclosure/enclosurewidget_parts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace enclosureui;

// Builds the CHAMBERS tab as a form on the left and a results grid on the right. The form creates
// its rows for all enclosure types once and then shows or hides them, so the member pointers to
// its fields stay valid when the type changes. An edit runs through onParamChanged or
// onEncTypeChanged, and the tuning and Q fields are also copied into rearPort and frontPort under
// a signal blocker. Those port fields must exist before a value changes here, because the handlers
// use them unchecked.
QWidget *EnclosureWidget::buildChambersPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("encChambersPanel"));

    auto *formWidget = new QWidget(panel);
    chamberForm = new QFormLayout(formWidget);
    chamberForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chamberForm->setContentsMargins(0, 0, 0, 0);
    chamberForm->setSpacing(3);

    typeCombo = new QComboBox(formWidget);
    typeCombo->setObjectName(QStringLiteral("encTypeCombo"));
    typeCombo->addItems({QStringLiteral("Sealed"), QStringLiteral("Vented (Ported)"),
                         QStringLiteral("Bandpass 4th-order"), QStringLiteral("Bandpass 6th-order"),
                         QStringLiteral("Infinite Baffle")});
    chamberForm->addRow(mkFormLabel(QStringLiteral("Type:"), formWidget), typeCombo);

    const QString rearStyle = QString::fromLatin1(kAccentHeaderStyle);
    // Adds one captioned number field and returns it for the caller to keep. The front flag picks
    // the caption style that sets front chamber rows apart from the others. captionOut hands back
    // the label for rows whose caption must stay reachable, here the two volumes.
    auto addRow = [&](const QString &caption, bool front, const char *name, double min, double max,
                      int decimals, double step, const QString &suffix, double initial,
                      QLabel **captionOut = nullptr) {
        QLabel *label =
            front ? new QLabel(caption, formWidget) : mkHeader(caption, rearStyle, formWidget);
        if (front)
            label->setStyleSheet(QString::fromLatin1(kFrontHeaderStyle));
        WheelWhenFocusedSpinBox *box = mkWheelSpin(min, max, decimals, step, suffix, formWidget);
        // The object name is how the field can be found from outside through findChild, so
        // renaming it breaks such lookups.
        box->setObjectName(QString::fromLatin1(name));
        box->setValue(initial);
        chamberForm->addRow(label, box);
        if (captionOut)
            *captionOut = label;
        return box;
    };
    const QString litres = QStringLiteral(" L");
    const QString hz = QStringLiteral(" Hz");
    volumeBox = addRow(QStringLiteral("BOX VOL"), false, "encVolume", 1, 10000, 2, 1, litres, 40,
                       &volumeCaption);
    // chFb and rearFb both feed rearPort.fb but have different limits, 500 and 1000 Hz. A spin box
    // clamps what it is given, so 700 Hz fits rearFb yet would become 500 in chFb.
    chFb = addRow(QStringLiteral("fb"), false, "encChFb", 1, 500, 1, 1, hz, 35);
    chQl = addRow(QStringLiteral("QL"), false, "encChQl", 0.5, 50, 1, 0.1, QString(), 7);
    rearFb = addRow(QStringLiteral("REAR fb"), false, "encRearFb", 1, 1000, 1, 0.5, hz, 35);
    rearQl = addRow(QStringLiteral("REAR QL"), false, "encRearQl", 1, 30, 2, 0.5, QString(), 7);
    frontVol = addRow(QStringLiteral("FRONT VOL"), true, "encFrontVol", 1, 10000, 2, 1, litres, 40,
                      &frontVolCaption);
    frontFb = addRow(QStringLiteral("FRONT fb"), true, "encFrontFb", 1, 1000, 1, 0.5, hz, 60);
    frontQl = addRow(QStringLiteral("FRONT QL"), true, "encFrontQl", 1, 30, 2, 0.5, QString(), 7);

    infinityLabel = new QLabel(QStringLiteral("\u221e"), formWidget);
    infinityLabel->setObjectName(QStringLiteral("encInfinity"));
    infinityLabel->setAlignment(Qt::AlignCenter);
    infinityLabel->setStyleSheet(themed(QStringLiteral(
        "font-family:'IBM Plex Sans',sans-serif; font-weight:300;font-size:64pt; color:%accent%; "
        "padding:4px 0 4px 0;")));
    infinityLabel->setToolTip(QString());
    // A single widget without a caption spans both columns of the form.
    chamberForm->addRow(infinityLabel);
    // The form starts with just the type and volume rows, which suits the first entry, Sealed.
    // Hiding by row takes the caption away with its field; hiding the field alone would leave the
    // caption standing. The casts give the list one common element type.
    for (QWidget *w : {static_cast<QWidget *>(chFb), static_cast<QWidget *>(chQl),
                       static_cast<QWidget *>(rearFb), static_cast<QWidget *>(rearQl),
                       static_cast<QWidget *>(frontVol), static_cast<QWidget *>(frontFb),
                       static_cast<QWidget *>(frontQl), static_cast<QWidget *>(infinityLabel)})
        chamberForm->setRowVisible(w, false);

    // Connected after the entries and initial values are in place. Filling an empty combo moves
    // its index from -1 to 0, which would otherwise call the slot while the tab is half built.
    connect(typeCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onEncTypeChanged);
    connect(volumeBox, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    // The port field takes the value first, so it is already current when onParamChanged runs. The
    // blocker lasts to the end of the handler and keeps the copy from coming back as a second
    // edit.
    connect(chFb, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        const QSignalBlocker b(rearPort.fb);
        rearPort.fb->setValue(v);
        onParamChanged();
    });
    connect(chQl, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        const QSignalBlocker b(rearPort.ql);
        rearPort.ql->setValue(v);
        onParamChanged();
    });
    // Here the edit is handled first and the copy comes last, so rearPort.fb ends up with the
    // typed value whatever onParamChanged wrote there.
    connect(rearFb, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        onParamChanged();
        const QSignalBlocker b(rearPort.fb);
        rearPort.fb->setValue(v);
    });
    connect(rearQl, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        onParamChanged();
        const QSignalBlocker b(rearPort.ql);
        rearPort.ql->setValue(v);
    });
    connect(frontVol, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    connect(frontFb, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        onParamChanged();
        // A 4th-order bandpass puts its front tuning in both port fields: 60 Hz goes to
        // rearPort.fb and frontPort.fb, while other types change just frontPort.fb. The index test
        // comes first because with no current model the lookup would read outside the list.
        if (currentIndex >= 0 && models[currentIndex].encType == BoxModel::Bandpass4) {
            const QSignalBlocker b(rearPort.fb);
            rearPort.fb->setValue(v);
        }
        const QSignalBlocker b(frontPort.fb);
        frontPort.fb->setValue(v);
    });
    connect(frontQl, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        onParamChanged();
        // The same rule as for the front tuning, applied to QL.
        if (currentIndex >= 0 && models[currentIndex].encType == BoxModel::Bandpass4) {
            const QSignalBlocker b(rearPort.ql);
            rearPort.ql->setValue(v);
        }
        const QSignalBlocker b(frontPort.ql);
        frontPort.ql->setValue(v);
    });

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);
    layout->addWidget(formWidget);
    layout->addWidget(buildResultsGrid());
    // The stretch takes up spare width, so form and grid stay together at the left.
    layout->addStretch();
    return panel;
}

// Lays out one line per result from a fixed table and keeps the caption and value labels in two
// parallel lists. The grid has no parent until the caller adds it to a layout.
QWidget *EnclosureWidget::buildResultsGrid()
{
    struct Row
    {
        const char *caption;
        const char *unit;
        const char *tip;
    };
    // The order fixes the list positions: on the first build α is at 0 and SPL at 5. Moving a row
    // therefore shifts the index by which its labels are reached. The loop and the grid rows
    // follow the same six entries.
    const Row rows[6] = {
        {"\u03b1:", "",
         "Compliance ratio \u03b1 = Vas / Vb \u2014 air-spring stiffness relative to the driver "
         "suspension."},
        {"Fc:", "Hz",
         "System resonance: Fc (sealed), fb (vented tuning) or fb_f (bandpass front chamber)."},
        {"Qtc:", "",
         "Total system Q at Fc. 0.707 = maximally flat (B2); below \u22480.5 overdamped, above "
         "\u22481.1 underdamped/peaky. For bandpass this row shows passband ripple instead."},
        {"f\u208b\u2083:", "Hz", "Low-frequency \u22123 dB corner of the modelled response."},
        {"\u03b7\u2080:", "%", "Reference efficiency \u2014 acoustic output per electrical watt."},
        {"SPL:", "dB", "Reference sensitivity at 1 W / 1 m implied by \u03b7\u2080."},
    };

    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(4);
    layout->setContentsMargins(2, 4, 2, 4);
    for (int i = 0; i < 6; ++i) {
        // The table holds UTF-8 bytes, so α is two bytes; reading them as Latin-1 would show two
        // wrong characters.
        auto *caption = new QLabel(QString::fromUtf8(rows[i].caption), grid);
        caption->setObjectName(QStringLiteral("ResultLabel"));
        // A dash stands in until a result is written.
        auto *value = new QLabel(QStringLiteral("\u2013"), grid);
        value->setObjectName(QStringLiteral("ResultValue"));
        // Rich text means that markup in a value is interpreted, so a literal "<" has to be
        // escaped.
        value->setTextFormat(Qt::RichText);
        auto *unit = new QLabel(QString::fromUtf8(rows[i].unit), grid);
        unit->setObjectName(QStringLiteral("ResultUnit"));
        caption->setToolTip(QString::fromUtf8(rows[i].tip));
        value->setToolTip(QString::fromUtf8(rows[i].tip));
        layout->addWidget(caption, i, 0);
        layout->addWidget(value, i, 1);
        layout->addWidget(unit, i, 2);
        resultCaptions.append(caption);
        resultValues.append(value);
    }
    return grid;
}
