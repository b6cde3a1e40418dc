// Binding models to database drivers, protecting the T/S values and the plausibility warnings.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"
#include "db/driverdb.h"
#include "driver/paramcheck.h"
#include "screens/driverdetailwidget.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

int EnclosureWidget::comboIndexForDriver(int driverId) const
{
    if (driverId < 0)
        return -1;
    return int(driverIds.indexOf(driverId));
}

void EnclosureWidget::refreshDriverList()
{
    const QSignalBlocker blocker(driverCombo);
    const int remembered =
        currentIndex >= 0 && currentIndex < models.size() ? models[currentIndex].driverId : -1;
    driverCombo->clear();
    driverIds.clear();
    driverCombo->addItem(QStringLiteral("(manual entry)"));
    driverIds.append(-1);
    if (database && database->isOpen()) {
        const QList<DriverRecord> drivers = database->allDrivers();
        for (const DriverRecord &r : drivers) {
            if (!(r.Qts > 0) || !(r.Vas > 0))
                continue;
            driverCombo->addItem(QStringLiteral("%1 %2  (f\u209b=%3, Qts=%4)")
                                     .arg(r.make, r.model, QString::number(r.fs, 'f', 1),
                                          QString::number(r.Qts, 'f', 3)));
            driverIds.append(r.id);
        }
    }
    const int index = comboIndexForDriver(remembered);
    driverCombo->setCurrentIndex(index > 0 ? index : 0);
}

// The stored driver when it can drive a model: found, named, and with fs, Qts and Vas.
DriverRecord EnclosureWidget::loadUsableDriver(int driverId, bool *ok) const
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
    if (loadingFields || comboIndex < 0 || comboIndex >= driverIds.size())
        return;
    const int id = driverIds[comboIndex];
    if (models.isEmpty() && id >= 0)
        onAddModel();
    if (currentIndex < 0 || currentIndex >= models.size())
        return;

    BoxModel &m = models[currentIndex];
    m.driverId = id;
    viewParamsBtn->setEnabled(id >= 0);
    if (id < 0) {
        // Manual entry keeps the typed values; only the automatic name loses the driver.
        refreshAutoName(currentIndex);
        updateModelList();
        updatePlot();
        return;
    }
    bool ok = false;
    const DriverRecord r = loadUsableDriver(id, &ok);
    if (!ok)
        return;

    loadingFields = true;
    copyDriverValues(m, r);
    refreshAutoName(currentIndex);
    loadModelIntoFields(currentIndex);
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
    loadingFields = false;
}

void EnclosureWidget::onResetToDriver()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const int index = comboIndexForDriver(models[currentIndex].driverId);
    if (index <= 0)
        return;
    {
        const QSignalBlocker b(driverCombo);
        driverCombo->setCurrentIndex(index);
    }
    onDriverChanged(index);
}

void EnclosureWidget::onViewDriverParams()
{
    if (currentIndex < 0 || currentIndex >= models.size() || models[currentIndex].driverId < 0)
        return;
    bool ok = false;
    const DriverRecord r = loadUsableDriver(models[currentIndex].driverId, &ok);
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
    close->setStyleSheet(themed(QStringLiteral(
        "QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;border-radius:0px;"
        "padding:5px 18px;font-weight:600;}"
        "QPushButton:hover{background:%accentHov%;border-color:%accentHov%;}")));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(detail, &DriverDetailWidget::editRequested, dialog, [this, dialog](int id) {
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

void EnclosureWidget::lockTsFields()
{
    tsLocked = true;
    const QString style = themed(QStringLiteral(
        "QDoubleSpinBox{  background:%sunken%; color:%disabled%;  border:1px solid %border%; "
        "border-radius:0px;  font-family:'IBM Plex Mono',monospace; padding:4px 8px;}"));
    for (NoScrollSpinBox *box : std::as_const(tsBoxes)) {
        box->setReadOnly(true);
        box->setStyleSheet(style);
    }
}

void EnclosureWidget::unlockTsFields()
{
    tsLocked = false;
    const QString style = themed(QStringLiteral(
        "QDoubleSpinBox{  background:%inputFocus%; color:%accentLt%;  border:1px solid %border%; "
        "border-bottom:2px solid %accent%;  border-radius:0px;  font-family:'IBM Plex "
        "Mono',monospace; padding:4px 8px;}"));
    for (NoScrollSpinBox *box : std::as_const(tsBoxes)) {
        box->setReadOnly(false);
        box->setStyleSheet(style);
    }
}

// A double-click into a locked T/S field asks before the driver's values may be overridden.
bool EnclosureWidget::handleTsDoubleClick(QObject *watched, QEvent *)
{
    if (!tsLocked)
        return false;
    bool isTsEdit = false;
    for (NoScrollSpinBox *box : std::as_const(tsBoxes))
        isTsEdit = isTsEdit || watched == box->findChild<QLineEdit *>();
    if (!isTsEdit)
        return false;
    const auto answer = prompts::question(
        this, QStringLiteral("Edit T/S Parameters"),
        QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis will "
                       "not update the driver database record.\n\nAllow editing?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        unlockTsFields();
    return true;
}

void EnclosureWidget::updateParamWarnings()
{
    QStringList warnings;
    if (currentIndex >= 0 && currentIndex < models.size()) {
        const BoxModel &m = models[currentIndex];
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
