#pragma once

#include "driver/driverrecord.h"
#include "driver/impedancecurve.h"
#include "driver/impedancefit.h"
#include "driver/impedancerecord.h"
#include "driver/jointfit.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The whole measurement from exported files to a driver record: read every curve, fit them
// jointly, build the record. Pure and self-contained, so that the window can run it on a
// worker thread.
namespace impedancejob {

// A curve measured with a mass on the cone (addedMass_g > 0) or on a closed box
// (boxVolume_L > 0).
struct LoadedCurve
{
    QByteArray text;
    QString name;
    double addedMass_g = 0;
    double boxVolume_L = 0;
    // What this file's magnitude column holds when the user says so; FromFile defers to the
    // request's reading.
    impedancecurve::MagnitudeUnit magnitude = impedancecurve::MagnitudeUnit::FromFile;
};

struct Request
{
    QByteArray freeText; // the free-air export
    QString freeName;
    QList<LoadedCurve> loaded;
    impedancerecord::Inputs inputs;
    // Coil, suspension model and range; the cone area and the DC resistance are taken from
    // inputs and reDc.
    jointfit::Options options;
    double reDc = 0; // measured DC resistance (ohm), the fit's starting Re when > 0
    // What every file's magnitude column holds, when the user says so: ohms, or dB re 1 Ω for
    // a file whose titles do not tell.
    impedancecurve::ReadOptions read;
    // The same choice for the free-air file alone; FromFile defers to `read`.
    impedancecurve::MagnitudeUnit freeMagnitude = impedancecurve::MagnitudeUnit::FromFile;
};

// A file's name and how its columns were taken.
struct FileReading
{
    QString name;
    impedancecurve::Layout layout;
    // The magnitude unit the file was read in by the user's word; FromFile when its titles (or
    // their absence) decided.
    impedancecurve::MagnitudeUnit asked = impedancecurve::MagnitudeUnit::FromFile;
};

struct Response
{
    bool ok = false;
    QString error;                // names the file (and line) at fault
    QList<ImpedanceCurve> curves; // free air first, then the loaded ones in request order
    // How each file was read, in the order of the curves, as far as they were read (also when
    // the fit failed).
    QList<FileReading> readings;
    jointfit::Result fit;
    // Each curve's model on its own (its resonance and Q under its load), as curves.
    QList<impedancefit::Result> curveFits;
    DriverRecord record;

    const ImpedanceCurve &freeCurve() const
    {
        static const ImpedanceCurve none;
        return curves.isEmpty() ? none : curves.front();
    }
};

Response run(const Request &request);

} // namespace impedancejob
