// Binding models to database drivers, the alignments, the plausibility warnings and the other
// page slots that edit the current model.

#include "enclosure/enclosurewidget.h"

#include "db/driverdb.h"
#include "driver/paramcheck.h"
#include "enclosure/chamberstab.h"
#include "enclosure/porttab.h"
#include "enclosure/tsfields.h"
#include "engine/alignments.h"
#include "engine/portsizing.h"
#include "screens/driverdetailwidget.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

const QString kDriverReadError = QStringLiteral("The driver database could not be read; its "
                                                "drivers cannot be chosen until it can.\n");

} // namespace

void EnclosureWidget::refreshDriverList()
{
    const qint64 remembered = doc->hasCurrent() ? doc->at(doc->currentIndex()).driverId : -1;
    // The store's shared rows: the driver list reads the same ones, and a refresh without a
    // change in between reads nothing and re-sorts nothing.
    DriverSummaries drivers;
    bool read = true;
    if (database && database->isOpen())
        drivers = database->driverSummaries(&read);
    // The model's binding is never changed here.
    driverTab->setDrivers(drivers, remembered);

    // An unreadable store is not an empty one: the page says so until a later read succeeds.
    if (!read) {
        stylerole::setRole(errorLabel, "caption");
        stylerole::setStatus(errorLabel, "error");
        errorLabel->setTextFormat(Qt::PlainText);
        errorLabel->setText(kDriverReadError + database->lastError());
    } else if (errorLabel->text().startsWith(kDriverReadError)) {
        errorLabel->clear();
    }
}

// The stored driver when it can drive a model: found, named, and with fs, Qts and Vas.
DriverRecord EnclosureWidget::loadUsableDriver(qint64 driverId, bool *ok) const
{
    *ok = false;
    if (!database || !database->isOpen() || driverId < 0)
        return DriverRecord();
    const DriverRecord r = database->loadDriver(driverId);
    *ok = !r.make.isEmpty() && !r.model.isEmpty() && r.fs > 0 && r.Qts > 0 && r.Vas > 0;
    return r;
}

void EnclosureWidget::onDriverChanged(int comboIndex)
{
    const std::optional<qint64> id = driverTab->driverIdAt(comboIndex);
    if (!id)
        return;
    // Choosing a driver on an empty page creates its model: one step, added and bound.
    if (doc->count() == 0 && *id >= 0) {
        doc->undoStack()->beginMacro(QStringLiteral("Add model"));
        onAddModel();
        bindDriver(*id);
        doc->undoStack()->endMacro();
        return;
    }
    if (doc->hasCurrent())
        bindDriver(*id);
}

void EnclosureWidget::bindDriver(qint64 driverId)
{
    BoxModel m = doc->at(doc->currentIndex());
    m.driverId = driverId;
    bool ok = false;
    const DriverRecord r = driverId >= 0 ? loadUsableDriver(driverId, &ok) : DriverRecord();
    if (r.id >= 0)
        driversAsBound.insert(r.id, r);
    if (ok) {
        copyDriverValues(m, r);
        // The bound driver's values arrive locked, as when a model is selected.
        driverTab->tsFields()->lock();
    }
    // Manual entry, or a driver that cannot be loaded, keeps the values; the binding stays.
    commitEdit(m,
               driverId >= 0 ? QStringLiteral("Bind driver") : QStringLiteral("Use manual entry"));
}

void EnclosureWidget::onViewDriverParams()
{
    if (!doc->hasCurrent() || doc->at(doc->currentIndex()).driverId < 0)
        return;
    bool ok = false;
    const DriverRecord r = loadUsableDriver(doc->at(doc->currentIndex()).driverId, &ok);
    if (r.make.isEmpty() || r.model.isEmpty() || !(r.fs > 0))
        return;
    openDriverParamsDialog(r);
}

// A window-modal view of the stored driver; it does not block, so tests can reach it.
QDialog *EnclosureWidget::openDriverParamsDialog(const DriverRecord &record)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("encDriverParamsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(record.make + QLatin1Char(' ') + record.model +
                           QStringLiteral(" \u2014 Driver Parameters"));
    dialog->setMinimumWidth(520);

    auto *detail = new DriverDetailWidget(dialog);
    detail->loadDriver(record);
    auto *close = new QPushButton(QStringLiteral("Close"), dialog);
    stylerole::setRole(close, "primary");
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(detail, &DriverDetailWidget::editRequested, dialog, [this, dialog](qint64 id) {
        dialog->accept();
        emit editDriverRequested(id);
    });

    auto *v = new QVBoxLayout(dialog);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);
    v->addWidget(detail, 1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 8, 0);
    row->addStretch();
    row->addWidget(close);
    v->addLayout(row);
    dialog->open();
    return dialog;
}

void EnclosureWidget::updateParamWarnings()
{
    QStringList warnings;
    if (doc->hasCurrent()) {
        const BoxModel &m = doc->at(doc->currentIndex());
        paramcheck::DriverParams p;
        p.fs = m.fs;
        p.Qms = m.Qms;
        p.Qes = m.Qes;
        p.Qts = m.Qts;
        p.Re = m.Re;
        p.mms_g = m.mms_g;
        p.BL = m.BL;
        p.Sd_cm2 = m.Sd_cm2;
        p.Vas_L = m.Vas_L;
        warnings = paramcheck::driverParamWarnings(p);
    }
    if (warnings.isEmpty()) {
        warningLabel->clear();
        warningLabel->hide();
        return;
    }
    for (QString &w : warnings)
        w.prepend(QStringLiteral("\u26a0 "));
    warningLabel->setText(warnings.join(QStringLiteral("\n\n")));
    warningLabel->show();
}

void EnclosureWidget::onParamChanged()
{
    // Every control reports its own edit; this stores the current model again, recomputed.
    if (doc->hasCurrent())
        commitEdit(doc->at(doc->currentIndex()), QString());
}

void EnclosureWidget::onEncTypeChanged(int comboIndex)
{
    const int type = chambersTab->typeAt(comboIndex);
    if (!doc->hasCurrent() || type < 0)
        return;
    BoxModel m = doc->at(doc->currentIndex());
    m.encType = type;
    commitEdit(m, QStringLiteral("Change enclosure type"));
}

void EnclosureWidget::onPortShapeChanged(int index)
{
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    m.portShape = index == BoxModel::Rectangular ? BoxModel::Rectangular : BoxModel::Round;
    commitEdit(m, QString());
}

void EnclosureWidget::onAlign(DriverTab::Alignment which)
{
    switch (which) {
    case DriverTab::Alignment::Bessel:
        onAlignBessel();
        break;
    case DriverTab::Alignment::Butterworth:
        onAlignB2();
        break;
    case DriverTab::Alignment::B4:
        onAlignB4();
        break;
    case DriverTab::Alignment::BP4Flat:
        onAlignBP4Flat();
        break;
    case DriverTab::Alignment::BP6Flat:
        onAlignBP6Flat();
        break;
    case DriverTab::Alignment::QB3:
        alignCurrentWith(alignQB3);
        break;
    case DriverTab::Alignment::SBB4:
        alignCurrentWith(alignSBB4);
        break;
    case DriverTab::Alignment::SC4:
        alignCurrentWith(alignSC4);
        break;
    case DriverTab::Alignment::BesselVented:
        alignCurrentWith(alignBesselVented);
        break;
    case DriverTab::Alignment::B4QL:
        alignCurrentWith(alignB4QL);
        break;
    case DriverTab::Alignment::C4:
        alignCurrentWith(alignC4);
        break;
    case DriverTab::Alignment::BB4:
        alignCurrentWith(alignBB4);
        break;
    }
}

void EnclosureWidget::alignCurrentWith(AlignmentOutcome (*align)(const BoxModel &))
{
    if (doc->hasCurrent())
        finishAlignment(align(effectiveModel(doc->at(doc->currentIndex()))));
}

// The main port of the current vented model made just large enough for the power at which a
// cone reaches Xmax; a slot keeps its width and gets the height.
void EnclosureWidget::onSizePortForXmax()
{
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    portsizing::Request request;
    request.shape = m.portShape;
    request.width_mm = m.portWidth_mm;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const portsizing::Result r = portsizing::sizeForExcursion(effectiveModel(m), request);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        prompts::information(this, QStringLiteral("Size port for Xmax"), r.error);
        return;
    }
    const bool slot = m.portShape == BoxModel::Rectangular;
    (slot ? m.portHeight_mm : m.portWidth_mm) = r.size_mm;
    commitEdit(m, QStringLiteral("Size port for Xmax"));
    const BoxModel &stored = doc->at(doc->currentIndex());
    portTab->showSizingNote(
        stored,
        QStringLiteral("%1 %2 mm: at %3 W RMS a cone's peak excursion reaches Xmax (%4 mm) at "
                       "%5 Hz, and the ports' peak air velocity is then %6 m/s, the limit of "
                       "their flare.")
            .arg(slot ? QStringLiteral("Slot height") : QStringLiteral("Diameter"),
                 QString::number(r.size_mm, 'f', 1), QString::number(r.power_W, 'f', 0),
                 QString::number(r.limit_mm, 'f', 1), QString::number(r.excursionFreq, 'f', 0),
                 QString::number(r.peakVelocity, 'f', 1)));
}

void EnclosureWidget::finishAlignment(const AlignmentOutcome &o)
{
    if (!o.ok) {
        prompts::information(this, o.title, o.text);
        return;
    }
    BoxModel m = doc->at(doc->currentIndex());
    applyAlignment(m, o);
    // One change: the volumes and tunings, the automatic name and the derived block together.
    commitEdit(m, QStringLiteral("Apply alignment"));
}

void EnclosureWidget::onAlignBessel()
{
    if (doc->hasCurrent())
        finishAlignment(alignBessel(effectiveModel(doc->at(doc->currentIndex()))));
}

void EnclosureWidget::onAlignB2()
{
    if (doc->hasCurrent())
        finishAlignment(alignButterworth(effectiveModel(doc->at(doc->currentIndex()))));
}

void EnclosureWidget::onAlignB4()
{
    if (doc->hasCurrent())
        finishAlignment(alignB4(effectiveModel(doc->at(doc->currentIndex()))));
}

void EnclosureWidget::onAlignBP4Flat()
{
    if (doc->hasCurrent())
        finishAlignment(alignBP4Flat(effectiveModel(doc->at(doc->currentIndex()))));
}

void EnclosureWidget::onAlignBP6Flat()
{
    if (doc->hasCurrent())
        finishAlignment(alignBP6Flat(effectiveModel(doc->at(doc->currentIndex()))));
}
