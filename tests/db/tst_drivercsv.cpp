/*
 * Exercises the exchange of driver records as CSV text through four functions: csvField quotes one
 * value, parseCsv splits text into rows, exportCsv writes records and importCsv reads them back.
 * The checks start at single fields and rows, go on to whole exported lines, then send records
 * through export and import and compare what returns. An import result carries a success flag, an
 * error text, the drivers and a list of issues, and the tests look at these together, because a
 * cell that can't be read leaves the import successful and appears as an issue. The column header,
 * the list of numeric fields and the two issue helpers are shared by several tests; each test
 * builds its own records.
 */
#include "db/drivercsv.h"

#include "driver/paramcheck.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cmath>

using drivercsv::ImportResult;
using drivercsv::ParseIssue;

// The CSV exchange: quoting, parsing of every line ending, the export/import round trip and
// the reporting of unreadable cells.
class TestDriverCsv : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: it calls the slot ending in _data first to fill a table, then
    // runs the slot without the suffix once for each row. Renaming one of a pair without the other
    // breaks the link, and QFETCH then finds no data.
    void csvField_data();
    void csvField();
    void parse_data();
    void parse();
    void lineEndingsParseAlike();
    void exportWritesKnownLine();
    void coilWiringIsWrittenAsItsWord_data();
    void coilWiringIsWrittenAsItsWord();
    void roundTripKeepsExchangedFields();
    void eachCoilModelRoundTrips_data();
    void eachCoilModelRoundTrips();
    void olderFileWithoutTrailingColumnsKeepsDefaults();
    void implausibleCellsAreUnreadable_data();
    void implausibleCellsAreUnreadable();
    void valueBothCalculatedAndTypedIsUnreadable();
    void structuralErrors_data();
    void structuralErrors();
    void headerOnlyIsSuccess();
    void headerKeysIgnoreCaseAndSpaces();
    void badCellsBecomeIssues();
    void numbersReadAsCLocaleToDouble();
    void datesReadAsYearMonthDay();
    void datesWrittenAsYearMonthDay();
    void spreadsheetFileWithQuotesAndCrLf();
};

namespace {

using Rows = QList<QStringList>;

// The exact header line the exporter must produce, so a column that is added, renamed or moved has
// to be changed here too. The position of each column matters to the expected line in
// exportWritesKnownLine and to the tests that look for neighbouring cells. The names keep their
// mixed case here, while issues name a column by its lower-case key, such as "bl_coil_tm".
const QString header = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,"
    "Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "spl_dB,fs_verify,v_meas_V,r_series_ohm,voltage_mode,dual_voice_coil,dvc_wiring,"
    "calculated_fields,typed_fields,coil_model,coil_n,L2_H,R2_ohm,Re_coil_ohm,Le_coil_H,"
    "BL_coil_Tm");

// Every numeric field of the record: all of them are carried by the file.
const QList<double DriverRecord::*> exchangedNumbers = {
    &DriverRecord::Re,       &DriverRecord::fs,        &DriverRecord::Zmax,
    &DriverRecord::f1,       &DriverRecord::f2,        &DriverRecord::delta_m,
    &DriverRecord::fo,       &DriverRecord::Dd,        &DriverRecord::Zmin,
    &DriverRecord::f3,       &DriverRecord::Z12,       &DriverRecord::R0,
    &DriverRecord::Qms,      &DriverRecord::Qes,       &DriverRecord::Qts,
    &DriverRecord::mms,      &DriverRecord::Rms,       &DriverRecord::BL,
    &DriverRecord::Cms,      &DriverRecord::Sd,        &DriverRecord::Vas,
    &DriverRecord::Le,       &DriverRecord::Znom,      &DriverRecord::fLe,
    &DriverRecord::KLe,      &DriverRecord::Xmax,      &DriverRecord::Xlim,
    &DriverRecord::Pe,       &DriverRecord::Hg,        &DriverRecord::Vd,
    &DriverRecord::spl,      &DriverRecord::fs_verify, &DriverRecord::v_meas,
    &DriverRecord::r_series, &DriverRecord::coil_n,    &DriverRecord::L2,
    &DriverRecord::R2,       &DriverRecord::Re_coil,   &DriverRecord::Le_coil,
    &DriverRecord::BL_coil};

// Compares in order as well as in content, so the importer must list issues row by row and, within
// a row, in the order the tests expect. The cell text must match exactly.
bool sameIssues(const QList<ParseIssue> &got, const QList<ParseIssue> &want)
{
    // The sizes have to agree before the loop, which indexes want by positions taken from got.
    if (got.size() != want.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (got[i].row != want[i].row || got[i].column != want[i].column ||
            got[i].text != want[i].text)
            return false;
    }
    return true;
}

// Turns issues into one line for a failure message, for example (1, "re", "12,5") appears as (1,
// re, "12,5"). It is handed to QVERIFY2 beside sameIssues, which by itself would report no more
// than false.
QString describe(const QList<ParseIssue> &issues)
{
    QStringList parts;
    // The column and the cell text go into one arg call, which replaces both places in a single
    // pass. With chained calls, a column text containing something like %3 could be taken for a
    // place marker.
    for (const ParseIssue &i : issues)
        parts << QStringLiteral("(%1, %2, \"%3\")").arg(i.row).arg(i.column, i.text);
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestDriverCsv::csvField_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Acme W8"
                           << "Acme W8";
    QTest::newRow("empty") << ""
                           << "";
    // Outer spaces alone don't cause quoting, and they must survive the writer: trimming is left
    // to the importer, which does it for some columns and not for notes.
    QTest::newRow("leading space kept") << " x "
                                        << " x ";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // The quote inside the value is doubled and the whole field is then wrapped: 12" woofer
    // becomes "12"" woofer". Without the doubling the parser would take the inner quote as the end
    // of the quoted part.
    QTest::newRow("quote doubled") << "12\" woofer"
                                   << "\"12\"\" woofer\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    // A lone carriage return needs quotes as much as a line feed does, because the parser accepts
    // it as a line ending and would otherwise split the row there.
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void TestDriverCsv::csvField()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(drivercsv::csvField(value), written);
}

void TestDriverCsv::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("no final line end") << "a,b\nc,d" << Rows{{"a", "b"}, {"c", "d"}};
    // A line holding nothing but spaces or tabs counts as blank and yields no row, so it doesn't
    // take part in row counting either.
    QTest::newRow("blank and white-space lines dropped") << "a\n\n   \n\t\nb\n"
                                                         << Rows{{"a"}, {"b"}};
    // Two commas delimit three empty fields. Such a line isn't blank to the parser; dropping a
    // record with no make and no model is the importer's business, as badCellsBecomeIssues shows.
    QTest::newRow("line of commas kept") << ",,\n" << Rows{{"", "", ""}};
    QTest::newRow("fields not trimmed") << " a , b \n" << Rows{{" a ", " b "}};
    QTest::newRow("quoted comma and line break") << "\"x,y\",\"1\n2\"\nz\n"
                                                 << Rows{{"x,y", "1\n2"}, {"z"}};
    // Traced: the first quote opens the field, the pair before hi gives one quote, the next pair
    // gives another, and the last single quote closes. The result is say "hi".
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"\n" << Rows{{"say \"hi\""}};
    // A closing quote ends the quoted part but not the field, so the c that follows is appended to
    // ab and the field ends at the comma.
    QTest::newRow("text right after closing quote") << "\"ab\"c,d\n" << Rows{{"abc", "d"}};
    // A quote in the middle of a field also starts a quoted part. The comma between b and c is
    // therefore text, and the row has two fields, ab,cd and e, not three.
    QTest::newRow("quote opens mid-field") << "a\"b,c\"d,e\n" << Rows{{"ab,cd", "e"}};
    QTest::newRow("quoted empty field") << "\"\",x\n" << Rows{{"", "x"}};
    // With no closing quote, line breaks stay text up to the end of the input. The last field is
    // still delivered and no error is raised at this level.
    QTest::newRow("unterminated quote runs to the end") << "a,\"b\nc" << Rows{{"a", "b\nc"}};
    QTest::newRow("closing quote is last character") << "a,\"b\"" << Rows{{"a", "b"}};
    // The mark has to be dropped before the first field is stored. Left in place, it would become
    // part of the first header key, and a lookup of that key would fail.
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFid,make\n") << Rows{{"id", "make"}};
    QTest::newRow("empty text") << "" << Rows{};
}

void TestDriverCsv::parse()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(drivercsv::parseCsv(text), rows);
}

void TestDriverCsv::lineEndingsParseAlike()
{
    const QString lf = QStringLiteral("make,model\nAcme,\"two\nlines\"\n\nBorel,T25\n");
    const Rows want{{"make", "model"}, {"Acme", "two\nlines"}, {"Borel", "T25"}};
    QCOMPARE(drivercsv::parseCsv(lf), want);
    // The line feeds that end records are replaced by their surroundings, not all at once, so the
    // one inside "two\nlines" stays as it is. The wanted rows can then be the same for each of the
    // three variants.
    QString crlf = lf;
    // The blank line goes first because its two line feeds must be found side by side. Were the
    // feed after the closing quote changed earlier, this pattern would match again behind the new
    // carriage return and double it.
    crlf.replace(QStringLiteral("\n\n"), QStringLiteral("\r\n\r\n"));
    crlf.replace(QStringLiteral("\"\n"), QStringLiteral("\"\r\n"));
    crlf.replace(QStringLiteral("model\n"), QStringLiteral("model\r\n"));
    crlf.replace(QStringLiteral("T25\n"), QStringLiteral("T25\r\n"));
    QCOMPARE(drivercsv::parseCsv(crlf), want);
    QString cr = crlf;
    // Starting from the CRLF text turns each record end into a bare carriage return, while the
    // quoted line feed, which has no carriage return before it, is left alone.
    cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QCOMPARE(drivercsv::parseCsv(cr), want);
}

void TestDriverCsv::exportWritesKnownLine()
{
    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8, \"Pro\"");
    r.fs = 32.5;
    r.Qts = 0.37;
    r.Vas = 1.23e-5;  // m^3: small values go to exponent notation
    r.Sd = 0.1 + 0.2; // 15 significant digits, not 17
    r.Re = -1;        // missing
    r.Xmax = 6.5;
    r.notes = QStringLiteral("ok");
    // The copy is taken before r gets its date and its own date is cleared explicitly, so the two
    // records differ in id and date alone.
    DriverRecord undated = r;
    undated.id = 8;
    undated.date_measured = QDate();
    r.date_measured = QDate(2024, 2, 29);

    const QString csv = drivercsv::exportCsv({r, undated});
    // Splitting on line feeds works here because no field of these records contains one. The
    // header, two records and the empty piece behind the last line feed make four parts.
    const QStringList lines = csv.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], header);
    // A negative Re is written as 0, the same as a field that was never set. The 1 and 50 near the
    // end are the record's own defaults for v_meas and r_series, which matter below: an import
    // without those columns gives 0 instead.
    QCOMPARE(lines[1],
             QStringLiteral("7,Acme,\"W8, \"\"Pro\"\"\",2024-02-29,,0,32.5,0,0,0,0,0,0,0,0,"
                            "0,0,0,0,0.37,0,0,0,0,0.3,1.23e-05,0,0,0,0,6.5,0,0,0,0,ok,"
                            "0,0,1,50,rms,no,series,0,0,le,0,0,0,0,0,0"));
    // After the model, the three commas in a row stand for an empty date and an empty measured_by.
    QVERIFY(lines[2].startsWith(QStringLiteral("8,Acme,\"W8, \"\"Pro\"\"\",,,")));
    QCOMPARE(lines[3], QString()); // every line, the last included, ends with \n
    QCOMPARE(drivercsv::exportCsv({}), header + QLatin1Char('\n'));
}

void TestDriverCsv::roundTripKeepsExchangedFields()
{
    DriverRecord r;
    r.id = 12;
    r.make = QStringLiteral("Ølsen & Co, \"Pro\"");
    r.model = QStringLiteral("  W8 ");
    r.date_measured = QDate(2023, 12, 31);
    r.measured_by = QStringLiteral("Lab 3");
    r.notes = QStringLiteral("Note, with \"quotes\"\nand a line break ");
    // A running number gives the fields different fractions of their limits, so that two swapped
    // columns are likely to show up. It starts at 1, which keeps the values above zero; a zero
    // could not be told from a missing one.
    double v = 1.0;
    for (double DriverRecord::*f : exchangedNumbers) {
        // Many digits over wide magnitudes, kept inside what a field may hold.
        const double cap = paramcheck::recordMaximum(f);
        // For a field with a finite limit the value is v/41 of it; with 40 fields in the list v
        // ends at 40, so the value stays below the limit. A field without one gets v/70000 times a
        // power of ten from 0 to 8: v = 3 gives about 0.0429. If the list grows past 40 entries,
        // 41 has to grow with it, or the importer will refuse the last values.
        r.*f = std::isfinite(cap) ? cap * v / 41.0 : v / 7.0e4 * std::pow(10.0, int(v) % 9);
        v += 1.0;
    }
    r.voltage_mode = 1;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // The two sets must not share a bit, since the importer refuses the typed set if they do.
    // 0xDFE has bits 1 to 8, 10 and 11, and 0x201 has bits 0 and 9, so together they fill bits 0
    // to 11 without overlap.
    r.field_origins = 0xDFE;
    r.user_entered_fields = 0x201;
    r.coil_model = 3;

    const ImportResult res = drivercsv::importCsv(drivercsv::exportCsv({r}));
    QVERIFY(res.success);
    QVERIFY2(res.issues.isEmpty(), qPrintable(describe(res.issues)));
    QCOMPARE(res.drivers.size(), 1);
    const DriverRecord &back = res.drivers.first();
    // The id 12 is written to the file but not taken back: an imported record carries -1.
    QCOMPARE(back.id, -1);
    QCOMPARE(back.make, r.make);
    QCOMPARE(back.model, QStringLiteral("W8")); // make, model, measured_by are trimmed
    QCOMPARE(back.date_measured, r.date_measured);
    QCOMPARE(back.measured_by, r.measured_by);
    QCOMPARE(back.notes, r.notes); // notes are not
    for (qsizetype i = 0; i < exchangedNumbers.size(); ++i) {
        const double want = r.*exchangedNumbers[i];
        const double got = back.*exchangedNumbers[i];
        // Fifteen significant digits leave a relative error of at most 5e-15, so 1e-14 allows
        // twice that. QCOMPARE on doubles would accept about 1e-12 and miss a lost digit or two.
        // The bound is scaled by want, which works because the values are positive.
        QVERIFY2(std::abs(got - want) <= 1e-14 * want,
                 qPrintable(QStringLiteral("field %1: %2 vs %3")
                                .arg(i)
                                .arg(got, 0, 'g', 17)
                                .arg(want, 0, 'g', 17)));
    }
    QCOMPARE(back.voltage_mode, 1);
    QCOMPARE(back.is_dvc, true);
    QCOMPARE(back.dvc_wiring, 1);
    QCOMPARE(back.field_origins, r.field_origins);
    QCOMPARE(back.user_entered_fields, r.user_entered_fields);
    QCOMPARE(back.coil_model, r.coil_model);
}

void TestDriverCsv::eachCoilModelRoundTrips_data()
{
    // model is the number stored in the record, word is what the cell must contain, and readBack
    // is the number expected after import.
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("readBack");
    QTest::newRow("plain Le") << 0 << "le" << 0;
    QTest::newRow("semi-inductance") << 1 << "semi" << 1;
    QTest::newRow("Le + L2 || R2") << 2 << "le+l2r2" << 2;
    QTest::newRow("semi + L2 || R2") << 3 << "semi+l2r2" << 3;
    // A newer build's model number is written as it stands and read back as unreadable: the
    // plain coil, with an issue naming the cell.
    QTest::newRow("model this build does not know") << 9 << "9" << 0;
}

void TestDriverCsv::eachCoilModelRoundTrips()
{
    QFETCH(int, model);
    QFETCH(QString, word);
    QFETCH(int, readBack);
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.date_measured = QDate(2024, 5, 1);
    r.Le = 0.00061;
    r.KLe = 0.0123;
    r.coil_model = model;
    r.coil_n = 0.68;
    r.L2 = 0.00093;
    r.R2 = 4.25;
    const QString csv = drivercsv::exportCsv({r});
    // Matching the word together with the three values behind it pins the order coil_model,
    // coil_n, L2_H, R2_ohm and avoids a chance hit on a short word such as "le" elsewhere in the
    // text.
    QVERIFY2(csv.contains(QStringLiteral(",%1,0.68,0.00093,4.25,").arg(word)), qPrintable(csv));

    const ImportResult res = drivercsv::importCsv(csv);
    QVERIFY2(res.success, qPrintable(res.error));
    QCOMPARE(res.drivers.size(), 1);
    const DriverRecord &back = res.drivers.first();
    QCOMPARE(back.coil_model, readBack);
    QCOMPARE(back.coil_n, 0.68);
    QCOMPARE(back.L2, 0.00093);
    QCOMPARE(back.R2, 4.25);
    // When the number comes back changed, exactly one issue is expected, in data row 1, with the
    // cell text as written. The neighbouring coil values must still be read, as the comparisons
    // above require.
    const QList<ParseIssue> want = readBack == model
                                       ? QList<ParseIssue>{}
                                       : QList<ParseIssue>{{1, QStringLiteral("coil_model"), word}};
    QVERIFY2(sameIssues(res.issues, want), qPrintable(describe(res.issues)));
}

void TestDriverCsv::olderFileWithoutTrailingColumnsKeepsDefaults()
{
    // This header holds the five keys make, model, re, fs and qts plus notes. Columns that are
    // absent produce no issue, unlike columns whose cells can't be read.
    const ImportResult res = drivercsv::importCsv(
        QStringLiteral("make,model,re,fs,qts,notes\nAcme,W8,5.6,31.5,0.38,old file\n"));
    QVERIFY2(res.success, qPrintable(res.error));
    QVERIFY2(res.issues.isEmpty(), qPrintable(describe(res.issues)));
    QCOMPARE(res.drivers.size(), 1);
    const DriverRecord &d = res.drivers.first();
    const DriverRecord defaults;
    QCOMPARE(d.notes, QStringLiteral("old file"));
    QCOMPARE(d.spl, defaults.spl);
    // Without the setup columns the driver has no setup: none is made up.
    QCOMPARE(d.v_meas, 0.0);
    QCOMPARE(d.r_series, 0.0);
    QCOMPARE(d.voltage_mode, defaults.voltage_mode);
    QCOMPARE(d.is_dvc, defaults.is_dvc);
    QCOMPARE(d.dvc_wiring, defaults.dvc_wiring);
    QCOMPARE(d.field_origins, defaults.field_origins);
    QCOMPARE(d.user_entered_fields, defaults.user_entered_fields);
    QCOMPARE(d.coil_model, defaults.coil_model);
    QCOMPARE(d.coil_n, defaults.coil_n);
    QCOMPARE(d.L2, defaults.L2);
    QCOMPARE(d.R2, defaults.R2);
}

void TestDriverCsv::implausibleCellsAreUnreadable_data()
{
    // The column is given as its lower-case key because the same text is both put into the header
    // and expected as the column name of the issue.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");

    // Negative values: every field is a magnitude.
    QTest::newRow("Re -4") << "re"
                           << "-4" << false;
    QTest::newRow("fs -35") << "fs"
                            << "-35" << false;
    QTest::newRow("Zmax -1, a field without an upper limit") << "zmax"
                                                             << "-1" << false;
    QTest::newRow("spl -3") << "spl_db"
                            << "-3" << false;
    // Above what the datasheet page accepts.
    QTest::newRow("Re 1e308") << "re"
                              << "1e308" << false;
    QTest::newRow("Re 200.5 ohm") << "re"
                                  << "200.5" << false;
    QTest::newRow("fs 2001 Hz") << "fs"
                                << "2001" << false;
    QTest::newRow("mms 2.5 kg") << "mms_kg"
                                << "2.5" << false;
    QTest::newRow("Cms 11 m/N") << "cms"
                                << "11" << false;
    QTest::newRow("Vas 100 m3") << "vas_m3"
                                << "100" << false;
    QTest::newRow("Sd 0.6 m2") << "sd_m2"
                               << "0.6" << false;
    QTest::newRow("spl 250 dB") << "spl_db"
                                << "250" << false;
    // Not numbers at all.
    QTest::newRow("infinity") << "qts"
                              << "inf" << false;
    QTest::newRow("nan") << "qts"
                         << "nan" << false;
    // At the limits: kept.
    QTest::newRow("Re 200 ohm") << "re"
                                << "200" << true;
    QTest::newRow("Cms 10 m/N") << "cms"
                                << "10" << true;
    // Stays just below a bound instead of on it, while Re and Cms above are tried at exactly their
    // limits.
    QTest::newRow("Vas 99.999 m3") << "vas_m3"
                                   << "99.999" << true;
    QTest::newRow("zero, missing") << "fs"
                                   << "0" << true;
    QTest::newRow("Zmax 1e6, no upper limit") << "zmax"
                                              << "1e6" << true;
    // The words of the two-state columns.
    QTest::newRow("dvc yes") << "dual_voice_coil"
                             << "Yes" << true;
    QTest::newRow("dvc 2") << "dual_voice_coil"
                           << "2" << false;
    QTest::newRow("wiring parallel") << "dvc_wiring"
                                     << "parallel" << true;
    QTest::newRow("wiring star") << "dvc_wiring"
                                 << "star" << false;
    QTest::newRow("wiring one coil") << "dvc_wiring"
                                     << "One Coil" << true;
    // The two-state and word columns take numbers as well as words, here 2 for one coil, but a
    // number outside the known set is refused, as voltage mode 2 shows.
    QTest::newRow("wiring 2") << "dvc_wiring"
                              << "2" << true;
    QTest::newRow("voltage mode 2") << "voltage_mode"
                                    << "2" << false;
    QTest::newRow("coil BL 500 T*m") << "bl_coil_tm"
                                     << "500" << true;
    QTest::newRow("coil Re negative") << "re_coil_ohm"
                                      << "-4" << false;
    QTest::newRow("voltage peak-to-peak") << "voltage_mode"
                                          << "PEAK-TO-PEAK" << true;
    // The coil network: the model's words (any case) or numbers; an exponent of at most 1, an
    // L2 of at most 100 mH.
    QTest::newRow("coil model word") << "coil_model"
                                     << "Le+L2R2" << true;
    QTest::newRow("coil model number") << "coil_model"
                                       << "3" << true;
    QTest::newRow("coil model unknown number") << "coil_model"
                                               << "4" << false;
    QTest::newRow("coil model unknown word") << "coil_model"
                                             << "lr3" << false;
    QTest::newRow("coil exponent 1") << "coil_n"
                                     << "1" << true;
    QTest::newRow("coil exponent 1.5") << "coil_n"
                                       << "1.5" << false;
    QTest::newRow("L2 0.2 H") << "l2_h"
                              << "0.2" << false;
    QTest::newRow("R2 negative") << "r2_ohm"
                                 << "-4" << false;
    // Origin bit sets: only known bits.
    QTest::newRow("calculated 0xDFE") << "calculated_fields"
                                      << "3582" << true;
    QTest::newRow("calculated unknown bit") << "calculated_fields"
                                            << "4096" << false;
    QTest::newRow("calculated negative") << "calculated_fields"
                                         << "-1" << false;
}

void TestDriverCsv::implausibleCellsAreUnreadable()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    // The tested column comes sixth. When it is re, fs or qts it repeats a key already in the
    // header, and the later column wins, so the cell under test is still the one read. The earlier
    // cells are empty, which means missing and raises no issue.
    const ImportResult res = drivercsv::importCsv(
        QStringLiteral("make,model,re,fs,qts,%1\nAcme,W8,,,,%2\n").arg(column, text));
    QVERIFY2(res.success, qPrintable(res.error));
    QCOMPARE(res.drivers.size(), 1);
    const QList<ParseIssue> want =
        readable ? QList<ParseIssue>{} : QList<ParseIssue>{{1, column, text}};
    QVERIFY2(sameIssues(res.issues, want), qPrintable(describe(res.issues)));
    if (!readable) {
        // Left at "missing", whatever field the column carries (a file without the setup
        // columns has no setup either).
        DriverRecord defaults;
        defaults.v_meas = 0;
        defaults.r_series = 0;
        // Going through all listed fields, and not just the tested one, also catches a refused
        // value that ended up in some other field.
        for (double DriverRecord::*f : exchangedNumbers)
            QCOMPARE(res.drivers[0].*f, defaults.*f);
        QCOMPARE(res.drivers[0].is_dvc, defaults.is_dvc);
        QCOMPARE(res.drivers[0].field_origins, defaults.field_origins);
        QCOMPARE(res.drivers[0].coil_model, defaults.coil_model);
    }
}

void TestDriverCsv::valueBothCalculatedAndTypedIsUnreadable()
{
    // Re (bit 0) cannot be calculated and typed at once: the typed set is the one refused.
    const ImportResult res = drivercsv::importCsv(
        QStringLiteral("make,model,re,fs,qts,calculated_fields,typed_fields\nA,B,,,,3,513\n"));
    // 3 has bits 0 and 1, and 513 has bits 0 and 9, so bit 0 is in both. The typed set is dropped
    // whole, bit 9 included, and the calculated set is kept; the record itself is still imported.
    QCOMPARE(res.drivers.size(), 1);
    QCOMPARE(res.drivers[0].field_origins, quint64(3));
    QCOMPARE(res.drivers[0].user_entered_fields, quint64(0));
    QVERIFY2(sameIssues(res.issues, {{1, "typed_fields", "513"}}),
             qPrintable(describe(res.issues)));
}

void TestDriverCsv::structuralErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString missing = QStringLiteral(
        "Column '%1' not found in CSV header.\nExpected format matches Qarvel Export CSV.");
    QTest::newRow("empty") << ""
                           << "File is empty.";
    QTest::newRow("blank lines only") << "\n  \r\n\n"
                                      << "File is empty.";
    QTest::newRow("no qts") << "make,model,re,fs,vas_m3\nA,B,1,2,3\n" << missing.arg("qts");
    // make, model and re are all absent here, yet the message names make alone: the check stops at
    // the first missing key.
    QTest::newRow("first missing key is named") << "fs,qts,notes\n" << missing.arg("make");
    QTest::newRow("model missing") << "make,re,fs,qts\n" << missing.arg("model");
}

void TestDriverCsv::structuralErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ImportResult res = drivercsv::importCsv(text);
    // A structural error gives up the whole import, so there must be no drivers and no issues
    // beside the error text. Bad cells behave differently: there success stays true.
    QVERIFY(!res.success);
    QCOMPARE(res.error, error);
    QVERIFY(res.drivers.isEmpty());
    QVERIFY(res.issues.isEmpty());
}

void TestDriverCsv::headerOnlyIsSuccess()
{
    // A header with no data rows is a valid file with nothing in it, not the "File is empty."
    // error, which is for text without any usable line.
    const ImportResult res = drivercsv::importCsv(header + QLatin1Char('\n'));
    QVERIFY(res.success);
    QVERIFY(res.error.isEmpty());
    QVERIFY(res.drivers.isEmpty());
    QVERIFY(res.issues.isEmpty());
}

void TestDriverCsv::headerKeysIgnoreCaseAndSpaces()
{
    // Upper case, spaces, another column order, and a repeated key whose later column wins.
    const ImportResult res = drivercsv::importCsv(
        QStringLiteral(" QTS ,  Make,MODEL ,Re,FS,fs\n0.4,Acme,W8,5.6,99,31.5\n"));
    QVERIFY2(res.success, qPrintable(res.error));
    QCOMPARE(res.drivers.size(), 1);
    QCOMPARE(res.drivers[0].make, QStringLiteral("Acme"));
    QCOMPARE(res.drivers[0].Qts, 0.4);
    QCOMPARE(res.drivers[0].fs, 31.5);
}

void TestDriverCsv::badCellsBecomeIssues()
{
    // Issue rows count data rows from 1 and include skipped ones. Row 2 has neither make nor
    // model, so it gives no driver, and drivers[1] comes from row 3 while its issues still say 3.
    const QString text =
        QStringLiteral("make,model,date,re,fs,qts,vas_m3,id\n"
                       "A,1,2021-05-06,\"12,5\", 12.5 ,,x,not-a-number\n" // row 1
                       ",,31/12/2020,bad,bad,bad,bad,1\n" // row 2: skipped, no issues
                       "B,,31/12/2020,nan,1e3,,,\n"       // row 3
                       "C,3,,5,2e999,0.3\n");             // row 4: short row
    const ImportResult res = drivercsv::importCsv(text);
    QVERIFY(res.success);
    QCOMPARE(res.drivers.size(), 3);

    const DriverRecord &a = res.drivers[0];
    QCOMPARE(a.Re, 0.0); // the comma is not a decimal separator here
    // The cell is " 12.5 ": number cells are trimmed before reading, although the parser itself
    // keeps the spaces.
    QCOMPARE(a.fs, 12.5);
    QCOMPARE(a.Qts, 0.0);
    QCOMPARE(a.date_measured, QDate(2021, 5, 6));
    // The id cell "not-a-number" raises no issue, since the id column isn't read into the record.
    QCOMPARE(a.id, -1);

    const DriverRecord &b = res.drivers[1];
    QCOMPARE(b.model, QString());
    QVERIFY(!b.date_measured.isValid()); // unreadable: listed, and no date made up
    QCOMPARE(b.Re, 0.0);
    QCOMPARE(b.fs, 1000.0);

    const DriverRecord &c = res.drivers[2];
    QVERIFY(!c.date_measured.isValid()); // empty date: none, no issue
    // 2e999 is beyond the range of a double, so it becomes an issue and the field stays 0. The row
    // ends after qts, and the cells it lacks count as empty.
    QCOMPARE(c.fs, 0.0);
    QCOMPARE(c.Qts, 0.3);

    const QList<ParseIssue> want = {{1, "re", "12,5"},
                                    {1, "vas_m3", "x"},
                                    {3, "date", "31/12/2020"},
                                    {3, "re", "nan"},
                                    {4, "fs", "2e999"}};
    QVERIFY2(sameIssues(res.issues, want), qPrintable(describe(res.issues)));
}

void TestDriverCsv::numbersReadAsCLocaleToDouble()
{
    // Every numeric cell must read exactly as QString::toDouble reads it (finite values in
    // range only), whatever mixture of digits, signs, points and exponents it holds.
    QStringList cells = {"5.",
                         ".5",
                         "-.5",
                         "1e5",
                         "1E-3",
                         "00012",
                         "-0",
                         "1e-400",
                         "1e400",
                         "12e",
                         "1.2.3",
                         "--1",
                         "+7",
                         "1e+2",
                         "0.1234567890123456789",
                         "123456789012345678901234567890",
                         "-",
                         ".",
                         "e5",
                         "9e-310"};
    // A fixed seed gives the same cells on each run, so a failing cell can be reproduced. The
    // alphabet has no comma, quote or space, which means that a random cell can't split its row.
    QRandomGenerator gen(20240229);
    const QString alphabet = QStringLiteral("0123456789.eE-+");
    for (int i = 0; i < 3000; ++i) {
        QString cell;
        // Lengths run from 1 to 10, so a random cell is never empty; an empty one would be missing
        // without an issue and would break the rule checked below.
        const int n = 1 + gen.bounded(10);
        for (int k = 0; k < n; ++k)
            cell += alphabet[gen.bounded(int(alphabet.size()))];
        cells << cell;
    }
    QString text = QStringLiteral("make,model,re,fs,qts\n");
    for (const QString &cell : cells)
        text += QStringLiteral("A,B,,%1,\n").arg(cell);

    const ImportResult res = drivercsv::importCsv(text);
    // Each row has a make and a model, so none is skipped, and driver r belongs to cell r. The
    // loop below depends on this match.
    QCOMPARE(res.drivers.size(), cells.size());
    QSet<int> issueRows;
    for (const ParseIssue &i : res.issues)
        issueRows.insert(i.row);
    for (qsizetype r = 0; r < cells.size(); ++r) {
        bool ok = false;
        double want = cells[r].toDouble(&ok);
        // fs is a magnitude no larger than the datasheet page accepts.
        ok = ok && std::isfinite(want) && want >= 0 &&
             want <= paramcheck::recordMaximum(&DriverRecord::fs);
        if (!ok)
            want = 0;
        const double got = res.drivers[r].fs;
        // Uses == because QCOMPARE would accept nearly equal doubles. The second half demands an
        // issue exactly when the cell is unreadable, so a silent 0 fails as much as a needless
        // issue; issue rows start at 1, hence r + 1.
        QVERIFY2(got == want && issueRows.contains(int(r + 1)) == !ok,
                 qPrintable(QStringLiteral("cell \"%1\": got %2, want %3 (%4)")
                                .arg(cells[r])
                                .arg(got, 0, 'g', 17)
                                .arg(want, 0, 'g', 17)
                                .arg(ok ? "readable" : "issue")));
    }
}

void TestDriverCsv::datesReadAsYearMonthDay()
{
    // Impossible days, month 00 or 13, year 0000 and near-misses of the pattern are all
    // unreadable, exactly as the yyyy-MM-dd format reads them.
    QStringList cells = {"2024-02-29",          "2023-02-29",
                         "2021-04-31",          "0000-01-01",
                         "2021-00-10",          "2021-13-01",
                         "2021-1-05",           "21-01-05",
                         "2021/01/05",          "2021-01-05x",
                         "9999-12-31",          "0001-01-01",
                         "+2021-01-05",         "-2021-01-05",
                         "2021- 1-05",          "2021-1-5",
                         "2021-01-5",           "\u0662\u0660\u0662\u0661-01-05",
                         "2021\u201301\u201305"};
    QRandomGenerator gen(7);
    // Years run from 0 to 2999, months from 0 to 14 and days from 0 to 33, all padded to full
    // width. The pattern is therefore right each time, and the calendar alone decides whether a
    // date is valid.
    for (int i = 0; i < 2000; ++i)
        cells << QStringLiteral("%1-%2-%3")
                     .arg(gen.bounded(3000), 4, 10, QLatin1Char('0'))
                     .arg(gen.bounded(15), 2, 10, QLatin1Char('0'))
                     .arg(gen.bounded(34), 2, 10, QLatin1Char('0'));
    QString text = QStringLiteral("make,model,date,re,fs,qts\n");
    for (const QString &cell : cells)
        text += QStringLiteral("A,B,%1,,,\n").arg(cell);

    const ImportResult res = drivercsv::importCsv(text);
    QCOMPARE(res.drivers.size(), cells.size());
    QSet<int> issueRows;
    for (const ParseIssue &i : res.issues)
        issueRows.insert(i.row);
    for (qsizetype r = 0; r < cells.size(); ++r) {
        // Qt's own reading of the pattern is the reference, so leap years and month lengths aren't
        // worked out here a second time.
        const QDate want = QDate::fromString(cells[r], QStringLiteral("yyyy-MM-dd"));
        const QDate got = res.drivers[r].date_measured;
        QVERIFY2((want.isValid() ? got == want : !got.isValid()) &&
                     issueRows.contains(int(r + 1)) == !want.isValid(),
                 qPrintable(cells[r]));
    }
}

// The written date is Qt's yyyy-MM-dd for every valid date, also outside four-digit years,
// and reads back as the same day; an invalid date is an empty cell.
void TestDriverCsv::datesWrittenAsYearMonthDay()
{
    for (const QDate &date :
         {QDate(2024, 2, 29), QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(999, 12, 31),
          QDate(10000, 1, 1), QDate(1, 1, 1), QDate(2021, 10, 9), QDate()}) {
        DriverRecord r;
        r.make = QStringLiteral("A");
        r.date_measured = date;
        // Section 1 is the line after the header. Its date is the fourth cell, index 3, and
        // cutting at commas is enough because the make is "A" and the model is empty, so nothing
        // is quoted.
        const QString line = drivercsv::exportCsv({r}).section(QLatin1Char('\n'), 1, 1);
        const QString written = line.section(QLatin1Char(','), 3, 3);
        QCOMPARE(written, date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        // Year 10000 is checked for writing alone: it takes five digits, and the four-digit
        // pattern doesn't read it back. The record has no model, but its make is enough to keep
        // the row.
        if (date.isValid() && date.year() <= 9999) {
            const ImportResult back = drivercsv::importCsv(drivercsv::exportCsv({r}));
            QCOMPARE(back.drivers.size(), 1);
            QCOMPARE(back.drivers[0].date_measured, date);
        }
    }
}

void TestDriverCsv::spreadsheetFileWithQuotesAndCrLf()
{
    // QARVEL_TEST_DATA has to be defined by the build as a string literal, since it is joined to
    // the file name at compile time.
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/csv_quoting.csv"));
    // Opened without the Text flag, so Qt doesn't turn CRLF into a line feed on Windows. The notes
    // checked below need their original line ending.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ImportResult res = drivercsv::importCsv(QString::fromUtf8(f.readAll()));
    QVERIFY2(res.success, qPrintable(res.error));
    QVERIFY2(res.issues.isEmpty(), qPrintable(describe(res.issues)));
    QCOMPARE(res.drivers.size(), 2);

    const DriverRecord &acme = res.drivers[0];
    QCOMPARE(acme.make, QStringLiteral("Acme, Inc."));
    QCOMPARE(acme.model, QStringLiteral("W8"));
    QCOMPARE(acme.date_measured, QDate(2021, 3, 4));
    QCOMPARE(acme.fs, 32.5);
    QCOMPARE(acme.Vas, 0.0765);
    // The line break inside the quoted cell keeps its carriage return. The parser treats CRLF as a
    // record end outside quotes and as plain text inside them.
    QCOMPARE(acme.notes, QStringLiteral("Said \"hi\", twice\r\nsecond line"));

    const DriverRecord &borel = res.drivers[1];
    QCOMPARE(borel.model, QStringLiteral("T25"));
    QCOMPARE(borel.Vas, 6e-5);
    QCOMPARE(borel.notes, QStringLiteral("plain"));
}

void TestDriverCsv::coilWiringIsWrittenAsItsWord_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("readBack");
    QTest::newRow("series") << 0 << "series" << 0;
    QTest::newRow("parallel") << 1 << "parallel" << 1;
    QTest::newRow("one coil") << 2 << "one coil" << 2;
    // Older builds took every other number for parallel.
    QTest::newRow("unknown number") << 7 << "parallel" << 1;
}

void TestDriverCsv::coilWiringIsWrittenAsItsWord()
{
    QFETCH(int, wiring);
    QFETCH(QString, word);
    QFETCH(int, readBack);
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("D12");
    r.is_dvc = true;
    r.dvc_wiring = wiring;
    r.Re_coil = 4;
    const QString text = drivercsv::exportCsv({r});
    // The cell before it, "yes" from is_dvc, is part of the search, which ties the word to the
    // dvc_wiring column.
    QVERIFY2(text.contains(QStringLiteral(",yes,") + word + QLatin1Char(',')), qPrintable(text));
    const ImportResult res = drivercsv::importCsv(text);
    QCOMPARE(res.drivers.size(), 1);
    QCOMPARE(res.drivers.first().dvc_wiring, readBack);
    QCOMPARE(res.drivers.first().Re_coil, 4.0);
}

// Provides main with a QCoreApplication, so the tests run without a display. The moc file included
// after it is needed because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDriverCsv)
#include "tst_drivercsv.moc"
