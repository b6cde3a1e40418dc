#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTypeInfo>

// What the driver list and the enclosure page's driver choice show of a stored driver: its
// names, date and the key small-signal values (fs in Hz, Qts plain, Vas in m^3, BL in T·m, Re in
// ohm). A missing or non-finite stored number reads as 0.
struct DriverSummary
{
    qint64 id = -1; // the store's 64-bit row id
    QString make;
    QString model;
    QString measured_by;
    QDate date_measured;
    double fs = 0;
    double Qts = 0;
    double Vas = 0;
    double BL = 0;
    double Re = 0;
};

Q_DECLARE_TYPEINFO(DriverSummary, Q_RELOCATABLE_TYPE);

using DriverSummaries = QList<DriverSummary>;
