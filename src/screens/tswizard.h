#pragma once

#include "driver/driverrecord.h"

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

signals:
    void recordReady(DriverRecord record);

private:
    tswizard::ResultsPage *resultsPage = nullptr;
};
