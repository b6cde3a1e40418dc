/*
 * Generates the driver records that the benchmarks use as input. Each value follows from the index
 * alone, without random numbers, so runs are comparable and a shorter list equals the start of a
 * longer one.
 */
#pragma once

#include "driver/driverrecord.h"

#include <QDate>
#include <QList>
#include <QString>

// A collection of plausible measured drivers for the store and list benchmarks: eight makes,
// spread-out parameters, some notes with quotes and commas for the CSV writer.
namespace benchsamples {

inline QList<DriverRecord> drivers(int n)
{
    static const char *const makes[] = {"Acme",    "Borel",  "Cobalt",  "Dyna",
                                        "Fenwick", "Hollis", "Kestrel", "Lumen"};
    QList<DriverRecord> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        DriverRecord r;
        r.make = QString::fromLatin1(makes[i % 8]);
        // The index at the end keeps model names distinct: driver 13 is Hollis "W9-13".
        r.model = QStringLiteral("W%1-%2").arg(6 + i % 10).arg(i);
        r.date_measured = QDate(2015, 1, 1).addDays(i % 3000);
        r.measured_by =
            (i % 3) ? QStringLiteral("Bench %1").arg(i % 7) : QStringLiteral("Datasheet");
        r.notes = (i % 5) ? QString() : QStringLiteral("pair, matched \"A\" grade");
        r.Re = 3.1 + (i % 50) * 0.05;
        r.fs = 18.0 + (i % 400) * 0.37;
        r.Zmax = 40.0 + i % 30;
        r.Qms = 2.0 + (i % 90) * 0.07;
        r.Qes = 0.25 + (i % 40) * 0.013;
        // Qts is derived from the other two so that the record is consistent: 2.0 and 0.25 give
        // about 0.222 for driver 0.
        r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);
        // Mass is in kilograms, so this runs from 5 g to about 114 g; Vas, Le and Cms are likewise
        // in unscaled SI units.
        r.mms = 0.005 + (i % 100) * 0.0011;
        r.BL = 4.0 + (i % 70) * 0.19;
        r.Cms = 0.0002 + (i % 60) * 0.00003;
        r.Sd = 0.005 + (i % 80) * 0.0007;
        r.Vas = 0.01 + (i % 120) * 0.0013;
        r.Le = 0.0002 + (i % 30) * 0.00005;
        r.Xmax = 2.0 + (i % 20) * 0.6;
        r.spl = 84 + (i % 10);
        r.field_origins = DriverRecord::MeasuredOrigins;
        r.user_entered_fields = DriverRecord::MeasuredUserEntered;
        out.append(r);
    }
    return out;
}

} // namespace benchsamples
