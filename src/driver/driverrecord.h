#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One loudspeaker driver: raw readings, small-signal parameters, large-signal limits and
// identification. Field names are the database column names. Units are SI except Xmax, Xlim,
// Hg (mm) and Vd (cm^3). A numeric value <= 0 means "missing".
struct DriverRecord
{
    // Bits of field_origins and user_entered_fields: which key values were calculated or
    // suggested, and which were typed by hand. A bit is set in at most one of the two sets.
    enum FieldBit : quint64 {
        BitRe = 1ull << 0,
        BitQts = 1ull << 1,
        BitQms = 1ull << 2,
        BitQes = 1ull << 3,
        BitMms = 1ull << 4,
        BitCms = 1ull << 5,
        BitRms = 1ull << 6,
        BitBL = 1ull << 7,
        BitSd = 1ull << 8,
        BitDd = 1ull << 9,
        BitVas = 1ull << 10,
        BitSpl = 1ull << 11,
    };
    // After a measurement every derived quantity is calculated (0xDFE) and only Re and Dd
    // were read directly (0x201).
    static constexpr quint64 MeasuredOrigins = 0xDFE;
    static constexpr quint64 MeasuredUserEntered = 0x201;

    // The row id of the driver store: SQLite's 64-bit rowid; -1 = not stored.
    qint64 id = -1;
    QString make;
    QString model;
    QDate date_measured;
    QString measured_by;
    QString notes;

    double v_meas = 1.0;    // V, source voltage across resistor and driver
    double r_series = 50.0; // ohm
    int voltage_mode = 0;   // 0 = RMS, 1 = peak-to-peak

    double Re = 0;      // ohm
    double fs = 0;      // Hz
    double Zmax = 0;    // ohm
    double f1 = 0;      // Hz
    double f2 = 0;      // Hz
    double delta_m = 0; // kg
    double fo = 0;      // Hz
    double Dd = 0;      // m
    double Zmin = 0;    // ohm
    double f3 = 0;      // Hz

    double Z12 = 0;       // ohm
    double fs_verify = 0; // Hz
    double R0 = 0;
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double mms = 0;  // kg
    double Rms = 0;  // kg/s
    double BL = 0;   // T*m
    double Cms = 0;  // m/N
    double Sd = 0;   // m^2
    double Vas = 0;  // m^3
    double Le = 0;   // H
    double Znom = 0; // ohm
    double fLe = 0;  // Hz
    double KLe = 0;  // H*s^(1-n)
    // The coil model the values above belong to (coilmodel::Kind: 0 plain Le, 1 semi-inductance
    // KLe·(jω)^n, 2 Le + L2 ∥ R2, 3 KLe·(jω)^n + L2 ∥ R2) and the parameters only some models use.
    // Records from before the model was stored hold 0 beside a KLe: a semi-inductance. A number
    // outside 0..3 read from the driver file (a newer build's model) is kept as stored; the
    // enclosure computes that coil from Le and KLe alone.
    int coil_model = 0;
    double coil_n = 0; // semi-inductance exponent, 0 < n <= 1; 0 = derived from Le at fLe
    double L2 = 0;     // H
    double R2 = 0;     // ohm

    double Xmax = 0; // mm
    double Xlim = 0; // mm
    double Pe = 0;   // W
    double Hg = 0;   // mm
    double Vd = 0;   // cm^3
    double spl = 0;  // dB, 1 W / 1 m

    // Two voice coils. Re, BL, Le and the Q factors above are those of the coils as wired by
    // dvc_wiring (0 = series, 1 = parallel, 2 = one coil driven and the other open); the three
    // below are one coil's own values as a datasheet gives them (0 = not given).
    bool is_dvc = false;
    int dvc_wiring = 0;
    double Re_coil = 0; // ohm
    double Le_coil = 0; // H
    double BL_coil = 0; // T*m

    quint64 field_origins = 0;
    quint64 user_entered_fields = 0;

    // A stored row describes a real driver only when it is identified and has a resonance.
    bool isRealDriver() const { return !make.isEmpty() && !model.isEmpty() && fs > 0; }

    // Field by field, the id included: two reads of one unchanged row compare equal.
    bool operator==(const DriverRecord &) const = default;
};

Q_DECLARE_METATYPE(DriverRecord)
