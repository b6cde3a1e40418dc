#pragma once

#include "driver/driverrecord.h"

#include <QVariantList>
#include <QWizard>

namespace tswizard {
class ResultsPage;
}

// The guided added-mass measurement: one step per page, live target voltages for the meter, checks
// before a step may be left, and the full parameter set at the end. Accepting the dialog hands the
// calculated record on for review and saving.
class TSWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId {
        IntroId = 0,
        PistonId,
        DCResistanceId,
        MeasurementSetupId,
        FreeAirId,
        PhysicalId,
        AddedMassId,
        IdentityId,
        ResultsId,
    };

    explicit TSWizard(QWidget *parent = nullptr);

    // The record as the results page last calculated it.
    DriverRecord record() const;
    // Whether any bench reading differs from the value the wizard started with.
    bool hasReadings() const;

public slots:
    // Escape, Cancel and closing the window: readings taken at the bench are given up only
    // after the user said so.
    void reject() override;

signals:
    void recordReady(DriverRecord record);

private:
    tswizard::ResultsPage *resultsPage = nullptr;
    QVariantList startValues; // of the reading fields, in kReadingFields order
};
