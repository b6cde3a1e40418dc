/*
 * Holds the SQL for the drivers table and the code that fills its placeholders from a record. The
 * insert and update statements use the same placeholder names, so bindRecord() serves both; the
 * update also needs :id, which the caller binds itself. A column is spelled out in the table
 * layout, both write statements, bindRecord() and, when older files may lack it,
 * migrationColumns(), so a new one has to be added to all of them together. The two listing
 * queries are independent of that, because they select every column.
 */
#include "db/driversql.h"

#include <QSqlQuery>
#include <QVariant>

namespace driversql {

// The layout of one driver row. REAL columns hold the record's units; the date is ISO text.
const QLatin1StringView createTable(R"sql(
CREATE TABLE IF NOT EXISTS drivers (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    make          TEXT    NOT NULL,
    model         TEXT    NOT NULL,
    date_measured TEXT,
    v_meas        REAL    DEFAULT 1.0,
    r_series      REAL    DEFAULT 50.0,
    voltage_mode  INTEGER DEFAULT 0,
    measured_by   TEXT,
    notes         TEXT,
    Re            REAL, fs     REAL, Zmax  REAL,
    f1            REAL, f2     REAL, delta_m REAL,
    fo            REAL, Dd     REAL, Zmin  REAL,
    f3            REAL,
    Z12           REAL, fs_verify REAL, R0   REAL,
    Qms           REAL, Qes   REAL,  Qts  REAL,
    mms           REAL, Rms   REAL,  BL   REAL,
    Cms           REAL, Sd    REAL,  Vas  REAL,
    Le            REAL,
    Znom          REAL DEFAULT 0,
    fLe           REAL DEFAULT 0,
    KLe           REAL DEFAULT 0,
    Xmax          REAL DEFAULT 0,
    Xlim          REAL DEFAULT 0,
    Pe            REAL DEFAULT 0,
    Hg            REAL DEFAULT 0,
    Vd            REAL DEFAULT 0,
    is_dvc        INTEGER DEFAULT 0,
    dvc_wiring    INTEGER DEFAULT 0,
    field_origins        INTEGER DEFAULT 0,
    user_entered_fields  INTEGER DEFAULT 0,
    spl                  REAL    DEFAULT 0,
    coil_model           INTEGER DEFAULT 0,
    coil_n               REAL    DEFAULT 0,
    L2                   REAL    DEFAULT 0,
    R2                   REAL    DEFAULT 0,
    Re_coil              REAL    DEFAULT 0,
    Le_coil              REAL    DEFAULT 0,
    BL_coil              REAL    DEFAULT 0
)
)sql");

// The column list and the VALUES list pair up by position, so an entry must be added at the same
// place in both: delta_m is sixth on its line, as :dm is on the matching one. Some placeholders
// are shorter than their columns, such as :fsv for fs_verify. The id is left out so that SQLite
// assigns it; the callers read it back with lastInsertId().
const QLatin1StringView insertDriver(R"sql(INSERT INTO drivers
            (make,model,date_measured,measured_by,notes,
             v_meas,r_series,voltage_mode,
             Re,fs,Zmax,f1,f2,delta_m,fo,Dd,Zmin,f3,
             Z12,fs_verify,R0,Qms,Qes,Qts,mms,Rms,BL,Cms,Sd,Vas,Le,
             Znom,fLe,KLe,Xmax,Xlim,Pe,Hg,Vd,
             is_dvc,dvc_wiring,field_origins,user_entered_fields,spl,
             coil_model,coil_n,L2,R2,Re_coil,Le_coil,BL_coil)
            VALUES
            (:make,:model,:date,:by,:notes,
             :vmeas,:rs,:vmode,
             :Re,:fs,:Zmax,:f1,:f2,:dm,:fo,:Dd,:Zmin,:f3,
             :Z12,:fsv,:R0,:Qms,:Qes,:Qts,:mms,:Rms,:BL,:Cms,:Sd,:Vas,:Le,
             :Znom,:fLe,:KLe,:Xmax,:Xlim,:Pe,:Hg,:Vd,
             :is_dvc,:dvc_wiring,:field_origins,:user_entered_fields,:spl,
             :coil_model,:coil_n,:L2,:R2,:Re_coil,:Le_coil,:BL_coil))sql");

// Overwrites every column except the id, so the record must be complete: a field left at its
// initial value replaces what was stored. An id that matches no row is not an SQL error; the
// statement succeeds with zero rows affected, which is why saveDriver() and updateDrivers() look
// at numRowsAffected().
const QLatin1StringView updateDriver(R"sql(UPDATE drivers SET
            make=:make, model=:model,
            date_measured=:date, measured_by=:by, notes=:notes,
            v_meas=:vmeas, r_series=:rs, voltage_mode=:vmode,
            Re=:Re, fs=:fs, Zmax=:Zmax, f1=:f1, f2=:f2,
            delta_m=:dm, fo=:fo, Dd=:Dd, Zmin=:Zmin, f3=:f3,
            Z12=:Z12, fs_verify=:fsv, R0=:R0, Qms=:Qms, Qes=:Qes,
            Qts=:Qts, mms=:mms, Rms=:Rms, BL=:BL, Cms=:Cms,
            Sd=:Sd, Vas=:Vas, Le=:Le,
            Znom=:Znom, fLe=:fLe, KLe=:KLe,
            Xmax=:Xmax, Xlim=:Xlim, Pe=:Pe, Hg=:Hg, Vd=:Vd,
            is_dvc=:is_dvc, dvc_wiring=:dvc_wiring, field_origins=:field_origins,
            user_entered_fields=:user_entered_fields,
            spl=:spl,
            coil_model=:coil_model, coil_n=:coil_n, L2=:L2, R2=:R2,
            Re_coil=:Re_coil, Le_coil=:Le_coil, BL_coil=:BL_coil
            WHERE id=:id)sql");

// Dates are stored as ISO text, whose alphabetical order is also date order, so 2024-03-01 is
// listed above 2023-12-31. Make and model settle the order within one day.
const QLatin1StringView
    selectAllDrivers("SELECT * FROM drivers ORDER BY date_measured DESC, make, model");

// The one value bound to :p serves all three comparisons. It must bring its own % signs, since
// without them LIKE matches only the whole text. LIKE ignores case for ASCII letters only, and
// rows of the same date come in no fixed order.
const QLatin1StringView selectMatchingDrivers(
    "SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p OR measured_by LIKE :p "
    "ORDER BY date_measured DESC");

// Each entry pairs a column name with its declaration, and the defaults repeat those in
// createTable, so a row means the same in an upgraded file as in a new one. ALTER TABLE appends
// columns at the end: v_meas is fifth in a new table but would come after the existing columns of
// an older one. Rows read with SELECT * should therefore be taken apart by column name, not by
// position.
const QList<MigrationColumn> &migrationColumns()
{
    // Columns that files of older releases lack, in the order they are added.
    static const QList<MigrationColumn> columns = {
        {QLatin1StringView("v_meas"), QLatin1StringView("REAL    DEFAULT 1.0")},
        {QLatin1StringView("r_series"), QLatin1StringView("REAL    DEFAULT 50.0")},
        {QLatin1StringView("voltage_mode"), QLatin1StringView("INTEGER DEFAULT 0")},
        {QLatin1StringView("Znom"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("fLe"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("KLe"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Xmax"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Xlim"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Pe"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Hg"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Vd"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("is_dvc"), QLatin1StringView("INTEGER DEFAULT 0")},
        {QLatin1StringView("dvc_wiring"), QLatin1StringView("INTEGER DEFAULT 0")},
        {QLatin1StringView("field_origins"), QLatin1StringView("INTEGER DEFAULT 0")},
        {QLatin1StringView("user_entered_fields"), QLatin1StringView("INTEGER DEFAULT 0")},
        {QLatin1StringView("spl"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("coil_model"), QLatin1StringView("INTEGER DEFAULT 0")},
        {QLatin1StringView("coil_n"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("L2"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("R2"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Re_coil"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("Le_coil"), QLatin1StringView("REAL    DEFAULT 0")},
        {QLatin1StringView("BL_coil"), QLatin1StringView("REAL    DEFAULT 0")},
    };
    return columns;
}

namespace {

// A null QString would be bound as SQL NULL; text columns always get a string, so an empty
// make or model is stored as "" whichever way the caller built it.
QString text(const QString &s)
{
    // make and model are NOT NULL, so a NULL there would make SQLite reject the whole row.
    // findStoredCopy() makes the same substitution, because a comparison with NULL never matches.
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

// The query must already be prepared with insertDriver or updateDriver. The bulk writers reuse one
// prepared query for many records, and a bound value stays until it is replaced, so every field
// has to be bound on each call; one bound only under some condition would carry over from the
// previous record.
void bindRecord(QSqlQuery &q, const DriverRecord &r)
{
    q.bindValue(QStringLiteral(":make"), text(r.make));
    q.bindValue(QStringLiteral(":model"), text(r.model));
    // readSummaries() parses this same ISO form, and the date ordering of the listings relies on
    // it.
    q.bindValue(QStringLiteral(":date"), r.date_measured.isValid()
                                             ? r.date_measured.toString(Qt::ISODate)
                                             : QStringLiteral(""));
    q.bindValue(QStringLiteral(":by"), text(r.measured_by));
    q.bindValue(QStringLiteral(":notes"), text(r.notes));
    q.bindValue(QStringLiteral(":vmeas"), r.v_meas);
    q.bindValue(QStringLiteral(":rs"), r.r_series);
    q.bindValue(QStringLiteral(":vmode"), r.voltage_mode);
    // SQLite stores a NaN as NULL. The measurement columns allow that, and the column default does
    // not step in because the statement names the column. The stored row can thus differ from the
    // record, so updateDriverIfUnchanged() reads it back after writing.
    q.bindValue(QStringLiteral(":Re"), r.Re);
    q.bindValue(QStringLiteral(":fs"), r.fs);
    q.bindValue(QStringLiteral(":Zmax"), r.Zmax);
    q.bindValue(QStringLiteral(":f1"), r.f1);
    q.bindValue(QStringLiteral(":f2"), r.f2);
    q.bindValue(QStringLiteral(":dm"), r.delta_m);
    q.bindValue(QStringLiteral(":fo"), r.fo);
    q.bindValue(QStringLiteral(":Dd"), r.Dd);
    q.bindValue(QStringLiteral(":Zmin"), r.Zmin);
    q.bindValue(QStringLiteral(":f3"), r.f3);
    q.bindValue(QStringLiteral(":Z12"), r.Z12);
    q.bindValue(QStringLiteral(":fsv"), r.fs_verify);
    q.bindValue(QStringLiteral(":R0"), r.R0);
    q.bindValue(QStringLiteral(":Qms"), r.Qms);
    q.bindValue(QStringLiteral(":Qes"), r.Qes);
    q.bindValue(QStringLiteral(":Qts"), r.Qts);
    q.bindValue(QStringLiteral(":mms"), r.mms);
    q.bindValue(QStringLiteral(":Rms"), r.Rms);
    q.bindValue(QStringLiteral(":BL"), r.BL);
    q.bindValue(QStringLiteral(":Cms"), r.Cms);
    q.bindValue(QStringLiteral(":Sd"), r.Sd);
    q.bindValue(QStringLiteral(":Vas"), r.Vas);
    q.bindValue(QStringLiteral(":Le"), r.Le);
    q.bindValue(QStringLiteral(":Znom"), r.Znom);
    q.bindValue(QStringLiteral(":fLe"), r.fLe);
    q.bindValue(QStringLiteral(":KLe"), r.KLe);
    q.bindValue(QStringLiteral(":Xmax"), r.Xmax);
    q.bindValue(QStringLiteral(":Xlim"), r.Xlim);
    q.bindValue(QStringLiteral(":Pe"), r.Pe);
    q.bindValue(QStringLiteral(":Hg"), r.Hg);
    q.bindValue(QStringLiteral(":Vd"), r.Vd);
    q.bindValue(QStringLiteral(":is_dvc"), r.is_dvc ? 1 : 0);
    q.bindValue(QStringLiteral(":dvc_wiring"), r.dvc_wiring);
    // The bit sets travel as signed 64-bit integers, SQLite's only integer type.
    q.bindValue(QStringLiteral(":field_origins"), qint64(r.field_origins));
    // The cast keeps the bits, not the sign: a 64-bit set with only its top bit on is stored as
    // -9223372036854775808, and converting that back to unsigned gives the same set.
    q.bindValue(QStringLiteral(":user_entered_fields"), qint64(r.user_entered_fields));
    q.bindValue(QStringLiteral(":spl"), r.spl);
    q.bindValue(QStringLiteral(":coil_model"), r.coil_model);
    q.bindValue(QStringLiteral(":coil_n"), r.coil_n);
    q.bindValue(QStringLiteral(":L2"), r.L2);
    q.bindValue(QStringLiteral(":Re_coil"), r.Re_coil);
    q.bindValue(QStringLiteral(":Le_coil"), r.Le_coil);
    q.bindValue(QStringLiteral(":BL_coil"), r.BL_coil);
    // Binding goes by name, so R2 may stand apart from L2 here without affecting which column it
    // reaches.
    q.bindValue(QStringLiteral(":R2"), r.R2);
}

} // namespace driversql
