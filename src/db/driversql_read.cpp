#include "db/driversql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

// Reading driver rows back into records, by column name, so that a file of any age reads.

namespace driversql {

namespace {

// Where each column sits in the result, looked up once per query rather than once per row.
// A column the file lacks has index -1 and reads as an empty value.
struct Columns
{
    enum Id {
        id,
        make,
        model,
        date_measured,
        measured_by,
        notes,
        v_meas,
        r_series,
        voltage_mode,
        Re,
        fs,
        Zmax,
        f1,
        f2,
        delta_m,
        fo,
        Dd,
        Zmin,
        f3,
        Z12,
        fs_verify,
        R0,
        Qms,
        Qes,
        Qts,
        mms,
        Rms,
        BL,
        Cms,
        Sd,
        Vas,
        Le,
        Znom,
        fLe,
        KLe,
        Xmax,
        Xlim,
        Pe,
        Hg,
        Vd,
        is_dvc,
        dvc_wiring,
        field_origins,
        user_entered_fields,
        spl,
        coil_model,
        coil_n,
        L2,
        R2,
        Re_coil,
        Le_coil,
        BL_coil,
        count
    };
    int index[count];

    explicit Columns(const QSqlRecord &rec)
    {
        static const char *const names[count] = {"id",
                                                 "make",
                                                 "model",
                                                 "date_measured",
                                                 "measured_by",
                                                 "notes",
                                                 "v_meas",
                                                 "r_series",
                                                 "voltage_mode",
                                                 "Re",
                                                 "fs",
                                                 "Zmax",
                                                 "f1",
                                                 "f2",
                                                 "delta_m",
                                                 "fo",
                                                 "Dd",
                                                 "Zmin",
                                                 "f3",
                                                 "Z12",
                                                 "fs_verify",
                                                 "R0",
                                                 "Qms",
                                                 "Qes",
                                                 "Qts",
                                                 "mms",
                                                 "Rms",
                                                 "BL",
                                                 "Cms",
                                                 "Sd",
                                                 "Vas",
                                                 "Le",
                                                 "Znom",
                                                 "fLe",
                                                 "KLe",
                                                 "Xmax",
                                                 "Xlim",
                                                 "Pe",
                                                 "Hg",
                                                 "Vd",
                                                 "is_dvc",
                                                 "dvc_wiring",
                                                 "field_origins",
                                                 "user_entered_fields",
                                                 "spl",
                                                 "coil_model",
                                                 "coil_n",
                                                 "L2",
                                                 "R2",
                                                 "Re_coil",
                                                 "Le_coil",
                                                 "BL_coil"};
        for (int i = 0; i < count; ++i)
            index[i] = rec.indexOf(QLatin1StringView(names[i]));
    }
};

double finiteOr(const QVariant &v, double fallback)
{
    const double x = v.toDouble();
    return std::isfinite(x) ? x : fallback;
}

class RowReader
{
public:
    RowReader(const QSqlQuery &q, const Columns &c)
        : q(q)
        , c(c)
    {}

    QVariant value(Columns::Id col) const
    {
        return c.index[col] < 0 ? QVariant() : q.value(c.index[col]);
    }
    // A stored value that is not a finite number (an infinity or a text such as "nan" that
    // another program wrote) carries no measurement: it reads as missing, 0.
    double real(Columns::Id col) const { return finiteOr(value(col), 0.0); }
    int integer(Columns::Id col) const { return value(col).toInt(); }
    QString string(Columns::Id col) const { return value(col).toString(); }

private:
    const QSqlQuery &q;
    const Columns &c;
};

DriverRecord readRow(const RowReader &in)
{
    using C = Columns;
    DriverRecord r;
    r.id = in.value(C::id).toLongLong();
    r.make = in.string(C::make);
    r.model = in.string(C::model);
    r.date_measured = QDate::fromString(in.string(C::date_measured), Qt::ISODate);
    r.measured_by = in.string(C::measured_by);
    r.notes = in.string(C::notes);
    r.v_meas = in.real(C::v_meas);
    // A row without a series resistor value was measured with the standard 50 ohm resistor.
    const QVariant rs = in.value(C::r_series);
    r.r_series = rs.isNull() ? 50.0 : finiteOr(rs, 50.0);
    r.voltage_mode = in.integer(C::voltage_mode);
    r.Re = in.real(C::Re);
    r.fs = in.real(C::fs);
    r.Zmax = in.real(C::Zmax);
    r.f1 = in.real(C::f1);
    r.f2 = in.real(C::f2);
    r.delta_m = in.real(C::delta_m);
    r.fo = in.real(C::fo);
    r.Dd = in.real(C::Dd);
    r.Zmin = in.real(C::Zmin);
    r.f3 = in.real(C::f3);
    r.Z12 = in.real(C::Z12);
    r.fs_verify = in.real(C::fs_verify);
    r.R0 = in.real(C::R0);
    r.Qms = in.real(C::Qms);
    r.Qes = in.real(C::Qes);
    r.Qts = in.real(C::Qts);
    r.mms = in.real(C::mms);
    r.Rms = in.real(C::Rms);
    r.BL = in.real(C::BL);
    r.Cms = in.real(C::Cms);
    r.Sd = in.real(C::Sd);
    r.Vas = in.real(C::Vas);
    r.Le = in.real(C::Le);
    r.Znom = in.real(C::Znom);
    r.fLe = in.real(C::fLe);
    r.KLe = in.real(C::KLe);
    r.Xmax = in.real(C::Xmax);
    r.Xlim = in.real(C::Xlim);
    r.Pe = in.real(C::Pe);
    r.Hg = in.real(C::Hg);
    r.Vd = in.real(C::Vd);
    r.is_dvc = in.integer(C::is_dvc) != 0;
    r.dvc_wiring = in.integer(C::dvc_wiring);
    r.field_origins = quint64(in.value(C::field_origins).toLongLong());
    r.user_entered_fields = quint64(in.value(C::user_entered_fields).toLongLong());
    r.spl = in.real(C::spl);
    // A coil model number this build does not know (written by a newer one) is kept as stored,
    // so that saving the driver again does not lose it; the enclosure computes such a coil as
    // the plain inductance, and the driver pages say so.
    r.coil_model = in.integer(C::coil_model);
    r.coil_n = in.real(C::coil_n);
    r.L2 = in.real(C::L2);
    r.R2 = in.real(C::R2);
    r.Re_coil = in.real(C::Re_coil);
    r.Le_coil = in.real(C::Le_coil);
    r.BL_coil = in.real(C::BL_coil);
    return r;
}

} // namespace

bool readRecords(QSqlQuery &q, QList<DriverRecord> &out)
{
    out.clear();
    const Columns columns(q.record());
    const RowReader reader(q, columns);
    while (q.next())
        out.append(readRow(reader));
    // next() is false both at the end of the rows and when SQLite failed to step to the next
    // one; only the error tells them apart.
    if (q.lastError().isValid()) {
        out.clear();
        return false;
    }
    return true;
}

bool forEachRecord(QSqlQuery &q, const std::function<bool(const DriverRecord &)> &visit)
{
    const Columns columns(q.record());
    const RowReader reader(q, columns);
    while (q.next()) {
        if (!visit(readRow(reader)))
            return true;
    }
    // next() is false both after the last row and when SQLite failed to step to the next one.
    return !q.lastError().isValid();
}

} // namespace driversql
