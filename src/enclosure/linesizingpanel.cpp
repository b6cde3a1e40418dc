/*
 * Lays out two sizing requests, a tuning for the line's length and a cut-off with a mouth for a
 * horn, and turns each button click into a signal with the numbers then in the boxes. No sizing is
 * computed here, and editing a box emits neither signal. The answer comes back through
 * showRefusal, which shows or hides the note under the controls, while showKind greys out the horn
 * request for kinds that are not horns.
 */
#include "enclosure/linesizingpanel.h"

#include "enclosure/enclosurewidget_parts.h"
#include "engine/boxmodel.h"
#include "widgets/numericinputs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace enclosureui;

LineSizingPanel::LineSizingPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(mkHeader(QStringLiteral("SIZING"), this), 0, 0, 1, 3);

    tuning = mkWheelSpin(5, 500, 1, 1, QStringLiteral(" Hz"), this);
    tuning->setObjectName(QStringLiteral("encLineTuning"));
    tuning->setValue(30);
    tuning->setToolTip(QStringLiteral("First resonance the line is tuned to, Hz: every length "
                                      "of the line and its taps scaled together, its areas "
                                      "kept"));
    applyTuning = new QPushButton(QStringLiteral("Set length"), this);
    applyTuning->setObjectName(QStringLiteral("encLineApplyTuning"));
    grid->addWidget(new QLabel(QStringLiteral("Length for a tuning of"), this), 1, 0);
    grid->addWidget(tuning, 1, 1);
    grid->addWidget(applyTuning, 1, 2);

    cutoff = mkWheelSpin(5, 1000, 1, 1, QStringLiteral(" Hz"), this);
    cutoff->setObjectName(QStringLiteral("encLineCutoff"));
    cutoff->setValue(40);
    cutoff->setToolTip(QStringLiteral("Cut-off of the exponential horn, Hz: below it the horn "
                                      "stops loading the cone"));
    mouth = mkWheelSpin(0, 1e6, 0, 100, QStringLiteral(" cm²"), this);
    mouth->setObjectName(QStringLiteral("encLineMouth"));
    // Qt shows this text instead of the number while the box stands at its minimum. The minimum
    // must stay 0, since value() still returns it and hornRequested passes it on as the request
    // for the cut-off's own mouth.
    mouth->setSpecialValueText(QStringLiteral("as the cut-off asks"));
    mouth->setToolTip(QStringLiteral("Mouth area, cm²; at the least, the mouth whose "
                                     "circumference is a wavelength at the cut-off"));
    applyHorn = new QPushButton(QStringLiteral("Make horn"), this);
    applyHorn->setObjectName(QStringLiteral("encLineApplyHorn"));
    grid->addWidget(new QLabel(QStringLiteral("Horn for a cut-off of"), this), 2, 0);
    grid->addWidget(cutoff, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("and a mouth of"), this), 3, 0);
    grid->addWidget(mouth, 3, 1);
    grid->addWidget(applyHorn, 3, 2);
    refusal = new QLabel(this);
    refusal->setObjectName(QStringLiteral("encLineSizingNote"));
    refusal->setTextFormat(Qt::PlainText);
    refusal->setWordWrap(true);
    // Hidden until there is a refusal to show, so the empty label takes no room in the grid.
    refusal->hide();
    grid->addWidget(refusal, 4, 0, 1, 3);

    // The boxes are read at the click, so only the values standing then count.
    connect(applyTuning, &QPushButton::clicked, this,
            [this] { emit tuningRequested(tuning->value()); });
    connect(applyHorn, &QPushButton::clicked, this,
            [this] { emit hornRequested(cutoff->value(), mouth->value()); });
}

void LineSizingPanel::showRefusal(const QString &text)
{
    refusal->setText(text);
    refusal->setVisible(!text.isEmpty());
}

// The tuning controls are left alone, as that step is not limited to horns. Disabling the whole
// panel, as LineTab does without a line, overrides what is set here.
void LineSizingPanel::showKind(int encType)
{
    const bool horn = encType == BoxModel::TappedHorn || encType == BoxModel::FrontLoadedHorn;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(cutoff), static_cast<QWidget *>(mouth),
                       static_cast<QWidget *>(applyHorn)})
        w->setEnabled(horn);
}
