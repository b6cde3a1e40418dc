#pragma once

#include "driver/driverrecord.h"
#include "driver/impedancecurve.h"
#include "driver/impedancefit.h"
#include "driver/impedancerecord.h"

#include <QByteArray>
#include <QString>

// The whole measurement from exported files to a driver record: read, fit, derive Vas.
// Pure and self-contained, so that the window can run it on a worker thread.
namespace impedancejob {

struct Request
{
    QByteArray freeText;   // the free-air export
    QByteArray loadedText; // the added-mass or test-box export, for those methods
    impedancerecord::Inputs inputs;
    double reDc = 0; // measured DC resistance (ohm), the fit's starting Re when > 0
};

struct Response
{
    bool ok = false;
    QString error; // names the file (and line) at fault
    ImpedanceCurve freeCurve;
    ImpedanceCurve loadedCurve;
    impedancefit::Result freeFit;
    impedancefit::Result loadedFit;
    DriverRecord record;
};

Response run(const Request &request);

} // namespace impedancejob
