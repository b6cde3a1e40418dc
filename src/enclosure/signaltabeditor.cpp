/*
 * Edits one signal stage through a form that shows just the rows its kind uses. The editor works
 * on its own copy: setStage stores a stage and fills the fields from it, a user's change is
 * written into the copy, and the whole copy is sent out with the field's name. It never touches
 * the document, so the owner has to apply the edit. Row visibility is worked out in setStage and
 * clear alone, so an edit that alters which rows apply shows its effect once the stage is handed
 * back through setStage.
 */
#include "enclosure/signaltabeditor.h"

#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/signaltabtexts.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

using namespace enclosureui;

// The order is fixed: buildUi creates the widgets that the connections need, and clear comes last
// to leave the editor disabled and without a stage until setStage is called.
SignalStageEditor::SignalStageEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encSignalStageEditor"));
    buildUi();

    // QComboBox emits activated for a user's choice and not when code sets the index, so filling
    // the box from setStage reports nothing and the handler works without a haveStage test.
    connect(alignment, &QComboBox::activated, this, [this] {
        stage.alignment = alignment->currentData().toInt();
        emit stageEdited(stage, QStringLiteral("alignment"));
    });
    connect(order, &QSpinBox::valueChanged, this, [this](int n) {
        // QSpinBox emits valueChanged for changes made by code as well. setStage stores the new
        // stage before it fills the box, so a value that merely mirrors the stage equals
        // stage.order here and is not reported as an edit.
        if (!haveStage || n == stage.order)
            return;
        stage.order = n;
        emit stageEdited(stage, QStringLiteral("order"));
    });
    // Each string goes out with stageEdited to name the field, so it must stay distinct from the
    // others, or edits of two fields could no longer be told apart.
    connectField(freq, "freq", &SignalStage::freq_Hz);
    connectField(passQ, "passQ", &SignalStage::passQ);
    connectField(ripple, "ripple", &SignalStage::ripple_dB);
    connectField(gain, "gain", &SignalStage::gain_dB);
    connectField(q, "q", &SignalStage::q);
    connectField(f0, "f0", &SignalStage::f0_Hz);
    connectField(q0, "q0", &SignalStage::q0);
    connectField(fp, "fp", &SignalStage::fp_Hz);
    connectField(qp, "qp", &SignalStage::qp);
    connectField(delay, "delay", &SignalStage::delay_ms);
    // The button changes nothing in the copy. It only passes the request on, and f₀ and Q₀ change
    // here when the owner calls setStage with new values.
    connect(fromBox, &QPushButton::clicked, this, &SignalStageEditor::boxResonanceRequested);

    clear();
}

void SignalStageEditor::buildUi()
{
    form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(3);
    // Box and caption share one tooltip, so the help appears over either. The form layout pairs
    // them, which lets showRowsFor hide both by naming the box alone.
    const auto addRow = [&](const QString &caption, QWidget *box, const char *name,
                            const QString &tip) {
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(tip);
        box->setFixedHeight(26);
        QLabel *label = mkHeader(caption, this);
        label->setToolTip(tip);
        form->addRow(label, box);
    };
    const auto spin = [this](double min, double max, int decimals, double step,
                             const QString &suffix) {
        return mkWheelSpin(min, max, decimals, step, suffix, this);
    };

    kind = mkValue(QString(), this);
    kind->setTextFormat(Qt::PlainText);
    addRow(QStringLiteral("STAGE"), kind, "encSignalKind", QStringLiteral("What this stage does"));
    alignment = new QComboBox(this);
    // The enumerator is stored as item data and read back with currentData, so the choice does not
    // depend on the item's position. The loop itself needs the alignments to be contiguous from
    // Butterworth to Chebyshev.
    for (int a = SignalStage::Butterworth; a <= SignalStage::Chebyshev; ++a)
        alignment->addItem(signaltab::alignmentName(a), a);
    addRow(QStringLiteral("ALIGNMENT"), alignment, "encSignalAlignment",
           QStringLiteral("Butterworth and Bessel are -3 dB at the frequency, Linkwitz–Riley "
                          "-6 dB, Chebyshev at the end of its ripple band"));
    order = new NoScrollIntSpinBox(this);
    order->setRange(1, 8);
    // The suffix makes the number a factor: order 4 reads "4 (×6 dB/oct)", which is 24 dB per
    // octave.
    order->setSuffix(QStringLiteral(" (×6 dB/oct)"));
    addRow(QStringLiteral("ORDER"), order, "encSignalOrder",
           QStringLiteral("Order 1 to 8, 6 dB per octave each; Linkwitz–Riley takes even "
                          "orders (an odd one counts as the next)"));
    freq = spin(1, 100000, 1, 0.5, QStringLiteral(" Hz"));
    addRow(QStringLiteral("FREQUENCY"), freq, "encSignalFreq",
           QStringLiteral("Corner of a high- or low-pass, centre of a peak, mid-point of a "
                          "shelf, Hz"));
    // The minimum 0 is not a Q but means that the stage has none of its own, which is why it shows
    // as text. stageSummary draws the same line with passQ > 0.
    passQ = spin(0, 20, 3, 0.05, QString());
    passQ->setSpecialValueText(QStringLiteral("alignment's"));
    addRow(QStringLiteral("Q (2nd order)"), passQ, "encSignalPassQ",
           QStringLiteral("A second-order stage's own Q, resonant at the frequency; "
                          "\"alignment's\" keeps the alignment's"));
    ripple = spin(0.01, 6, 2, 0.1, QStringLiteral(" dB"));
    addRow(QStringLiteral("RIPPLE"), ripple, "encSignalRipple",
           QStringLiteral("Pass-band ripple of the Chebyshev alignment, dB"));
    gain = spin(-60, 30, 1, 0.5, QStringLiteral(" dB"));
    addRow(QStringLiteral("GAIN"), gain, "encSignalGain",
           QStringLiteral("Gain at the centre of a peak, of a shelf, or of a gain stage, dB"));
    q = spin(0.1, 20, 2, 0.1, QString());
    addRow(QStringLiteral("Q"), q, "encSignalQ",
           QStringLiteral("Width of a peak (higher is narrower), slope of a shelf"));
    f0 = spin(1, 1000, 2, 0.5, QStringLiteral(" Hz"));
    addRow(QStringLiteral("f₀ (box)"), f0, "encSignalF0",
           QStringLiteral("Resonance of the closed box the transform starts from, Hz"));
    q0 = spin(0.1, 10, 3, 0.01, QString());
    addRow(QStringLiteral("Q₀ (box)"), q0, "encSignalQ0",
           QStringLiteral("Total Q of the closed box the transform starts from"));
    fromBox = new QPushButton(QStringLiteral("From the box"), this);
    fromBox->setObjectName(QStringLiteral("encSignalFromBox"));
    fromBox->setToolTip(QStringLiteral("Take f₀ and Q₀ from the model's Fc and Qtc"));
    form->addRow(QString(), fromBox);
    fp = spin(1, 1000, 2, 0.5, QStringLiteral(" Hz"));
    addRow(QStringLiteral("fp (target)"), fp, "encSignalFp",
           QStringLiteral("Resonance of the response the transform makes, Hz"));
    qp = spin(0.1, 10, 3, 0.01, QString());
    addRow(QStringLiteral("Qp (target)"), qp, "encSignalQp",
           QStringLiteral("Total Q of the response the transform makes"));
    delay = spin(0, 1000, 2, 0.1, QStringLiteral(" ms"));
    addRow(QStringLiteral("DELAY"), delay, "encSignalDelay", QStringLiteral("Pure delay, ms"));
}

// Ties a box to one double of the stage through a pointer to member, so one handler serves all
// such fields. The lambda keeps the field pointer itself, not a copy of the text, so callers must
// pass a string that outlives the connection, as the literals in the constructor do.
void SignalStageEditor::connectField(WheelWhenFocusedSpinBox *box, const char *field,
                                     double SignalStage::*member)
{
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, field, member] {
        if (!haveStage)
            return;
        // The old value is kept to compare with after takeValue: a signal that leaves the stored
        // number as it was sends out no edit, and so asks for no undo step.
        const double before = stage.*member;
        takeValue(stage.*member, box);
        if (stage.*member != before)
            emit stageEdited(stage, QLatin1String(field));
    });
}

// Works from its argument and not from the member, which lets clear pass a stage of no real kind.
// The STAGE row is not touched here and so stays visible for every kind.
void SignalStageEditor::showRowsFor(const SignalStage &s)
{
    const bool pass = s.kind == SignalStage::HighPass || s.kind == SignalStage::LowPass;
    const bool eq = s.kind == SignalStage::Peaking || s.kind == SignalStage::LowShelf ||
                    s.kind == SignalStage::HighShelf;
    const bool lt = s.kind == SignalStage::LinkwitzTransform;
    const auto show = [this](QWidget *w, bool visible) { form->setRowVisible(w, visible); };
    show(alignment, pass);
    show(order, pass);
    show(freq, pass || eq);
    // The effective order decides, not the number entered. stageSummary tests the same value, so
    // the row is offered for the same orders for which the summary can name an own Q.
    show(passQ, pass && signalchain::effectiveOrder(s) == 2);
    show(ripple, pass && s.alignment == SignalStage::Chebyshev);
    show(gain, eq || s.kind == SignalStage::Gain);
    show(q, eq);
    for (QWidget *w :
         {static_cast<QWidget *>(f0), static_cast<QWidget *>(q0), static_cast<QWidget *>(fromBox),
          static_cast<QWidget *>(fp), static_cast<QWidget *>(qp)})
        show(w, lt);
    show(delay, s.kind == SignalStage::Delay);
}

void SignalStageEditor::setStage(const SignalStage &s)
{
    // The copy and the flag are set before any field is filled. In the reverse order, a
    // valueChanged raised by filling would be compared with the previous stage and could be taken
    // for an edit by the user.
    stage = s;
    haveStage = true;
    setEnabled(true);
    kind->setText(signaltab::kindName(s.kind));
    syncData(alignment, s.alignment);
    syncInt(order, s.order);
    syncValue(freq, s.freq_Hz);
    syncValue(passQ, s.passQ);
    syncValue(ripple, s.ripple_dB);
    syncValue(gain, s.gain_dB);
    syncValue(q, s.q);
    syncValue(f0, s.f0_Hz);
    syncValue(q0, s.q0);
    syncValue(fp, s.fp_Hz);
    syncValue(qp, s.qp);
    syncValue(delay, s.delay_ms);
    showRowsFor(s);
}

// The old copy and field contents stay in place, but nothing reports them: haveStage stops the
// spin boxes, and disabling the widget also disables its children, which covers the alignment box
// and the button, whose connections do not test the flag.
void SignalStageEditor::clear()
{
    haveStage = false;
    kind->setText(QStringLiteral("Select or add a stage."));
    SignalStage none;
    // Matches none of the kinds in showRowsFor, so all the rows it manages are hidden and only the
    // prompt remains.
    none.kind = -1;
    showRowsFor(none);
    setEnabled(false);
}
