/*
 * Feeds spreadsheet text, built in memory, to the import functions. detectFormat finds the
 * separator and decimal mark in the raw bytes, guessMapping turns the header row into a field and
 * a unit for each column, and importSheet applies that mapping to the same bytes to fill driver
 * records. Some tests run this chain, while others hand importSheet a mapping of their own to
 * reach one rule directly. A mapping can also be kept as text, which has to come back equal or be
 * refused without touching the target.
 */
#include "db/sheetimport.h"
#include "db/sheetmapping.h"

#include <QTest>

#include <cmath>

using sheetmapping::ColumnMapping;
using sheetmapping::Field;
using sheetmapping::SheetMapping;

// Lets Field be used as a column type in the QTest data tables, which hold their cells as values
// with a registered type.
Q_DECLARE_METATYPE(sheetmapping::Field)

// Foreign driver spreadsheets: the separator and decimal comma, the columns guessed from the
// headers, the unit conversion into the record, and the stored mapping.
class TestSheetImport : public QObject
{
    Q_OBJECT
private slots:
    void guessesColumnFromHeader_data();
    void guessesColumnFromHeader();
    void detectsFormat_data();
    void detectsFormat();
    void recognisesNativeCsv_data();
    void recognisesNativeCsv();
    void convertsUnitsIntoRecord_data();
    void convertsUnitsIntoRecord();
    void unreadableCellsNamedByHeader();
    void unicodeTextSheetImports();
    void overlongNameRefusesTheFile();
    void mappingProblems_data();
    void mappingProblems();
    void mappingTextRoundTrip();
    void corruptMappingTextRefused_data();
    void corruptMappingTextRefused();
};

namespace {

// A mapping keeps its unit as an index into the unit list of its field, so the index must be in
// range. The tables expect an empty label for Make, Model and Ignore, so these too need an entry
// at index 0.
QString unitLabel(const ColumnMapping &m)
{
    return QString::fromUtf8(sheetmapping::info(m.field).units[size_t(m.unit)].label);
}

// Rows as a spreadsheet saved as text: cells joined with the separator, a line per row.
QByteArray sheetText(const QList<QStringList> &rows, QChar separator = QLatin1Char(';'))
{
    QString text;
    // Cells are joined without quoting: a cell that held the separator, a quote or a line break
    // would be read back as something else. Decimal commas are fine because the default separator
    // is a semicolon.
    for (const QStringList &row : rows)
        text += row.join(separator) + QLatin1Char('\n');
    return text.toUtf8();
}

// The text as a spreadsheet program saves "Unicode text": UTF-16, little-endian, with a mark.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    // Goes by UTF-16 code unit, low byte first: 'M' becomes 4D 00 and 'Å' becomes C5 00. A
    // character outside the basic plane comes as two units and is written correctly as well.
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// The semicolon matches the default of sheetText, so the two can be used together; a test that
// wants another separator sets it afterwards. In each column the number after the field is the
// unit index.
SheetMapping mapping(std::initializer_list<ColumnMapping> columns, bool decimalComma = false)
{
    SheetMapping m;
    m.separator = QLatin1Char(';');
    m.decimalComma = decimalComma;
    m.columns = columns;
    return m;
}

} // namespace

void TestSheetImport::guessesColumnFromHeader_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("unit");
    QTest::newRow("fs") << "fs" << Field::Fs << "Hz";
    QTest::newRow("Fs (Hz)") << "Fs (Hz)" << Field::Fs << "Hz";
    QTest::newRow("subscript") << "Fₛ" << Field::Fs << "Hz";
    QTest::newRow("Vas (L)") << "Vas (L)" << Field::Vas << "L";
    QTest::newRow("Vas (cu ft)") << "Vas (cu ft)" << Field::Vas << "cu ft";
    QTest::newRow("Vas [ft³]") << "Vas [ft³]" << Field::Vas << "cu ft";
    QTest::newRow("Vas_m3, own export") << "Vas_m3" << Field::Vas << "m³";
    // A known quantity in an unknown unit is ignored as a whole. Taking it as Vas in some default
    // unit would store a wrong volume without any notice.
    QTest::newRow("Vas in gallons, not offered") << "Vas (gal)" << Field::Ignore << "";
    QTest::newRow("Sd (cm²)") << "Sd (cm²)" << Field::Sd << "cm²";
    QTest::newRow("Sd sq in") << "Sd sq.in" << Field::Sd << "sq in";
    QTest::newRow("Xmax (mm)") << "Xmax (mm)" << Field::Xmax << "mm";
    QTest::newRow("Le (mH)") << "Le (mH)" << Field::Le << "mH";
    QTest::newRow("Le µH") << "Le (µH)" << Field::Le << "µH";
    QTest::newRow("BL (T·m)") << "BL (T·m)" << Field::BL << "T·m";
    QTest::newRow("Mms (g)") << "Mms (g)" << Field::Mms << "g";
    QTest::newRow("mms_kg") << "mms_kg" << Field::Mms << "kg";
    QTest::newRow("Cms (mm/N)") << "Cms (mm/N)" << Field::Cms << "mm/N";
    QTest::newRow("Re (Ω)") << "Re (Ω)" << Field::Re << "Ω";
    QTest::newRow("SPL (dB)") << "SPL (dB)" << Field::Spl << "dB";
    // With no unit in the header, the field's own unit is taken, as for the plain "fs" above.
    QTest::newRow("Sensitivity") << "Sensitivity" << Field::Spl << "dB";
    QTest::newRow("Pe (W RMS)") << "Pe (W RMS)" << Field::Pe << "W";
    QTest::newRow("Diameter (in)") << "Diameter (in)" << Field::Dd << "in";
    QTest::newRow("Brand") << " Brand " << Field::Make << "";
    QTest::newRow("Model") << "Model" << Field::Model << "";
    QTest::newRow("Price") << "Price (€)" << Field::Ignore << "";
}

void TestSheetImport::guessesColumnFromHeader()
{
    QFETCH(QString, header);
    QFETCH(Field, field);
    QFETCH(QString, unit);
    const ColumnMapping m = sheetmapping::guessColumn(header);
    QCOMPARE(m.field, field);
    QCOMPARE(unitLabel(m), unit);
}

void TestSheetImport::detectsFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("decimalComma");
    QTest::newRow("comma, point") << "Make,Model,Fs\nA,B,35.5\n"
                                  << "," << false;
    // The cells 35,5 and 0,38 show the decimal comma; the whole number 40 in the same column says
    // nothing either way and must not upset the result.
    QTest::newRow("semicolon, decimal comma") << "Make;Model;Fs;Qts\nA;B;35,5;0,38\nC;D;40;0,41\n"
                                              << ";" << true;
    QTest::newRow("semicolon, point") << "Make;Model;Fs\nA;B;35.5\n"
                                      << ";" << false;
    QTest::newRow("tab, decimal comma") << "Make\tModel\tFs\nA\tB\t35,5\n"
                                        << "\t" << true;
    QTest::newRow("tab, point") << "Make\tModel\tFs\nA\tB\t35.5\n"
                                << "\t" << false;
    // Neither comma separates cells here: the one in the quoted header is text and the one in 1,5
    // is a decimal mark.
    QTest::newRow("quoted comma in header") << "\"Sd (cm², eff.)\";Make;Model\n1,5;A;B\n"
                                            << ";" << true;
    // With no separator to be found, the result falls back to a comma with a decimal point.
    QTest::newRow("one column") << "Model\nB\n"
                                << "," << false;
}

void TestSheetImport::detectsFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, decimalComma);
    const sheetimport::SheetFormat f = sheetimport::detectFormat(text.toUtf8());
    QCOMPARE(QString(f.separator), separator);
    QCOMPARE(f.decimalComma, decimalComma);
    // The same sheet saved as UTF-16 is the same sheet.
    const sheetimport::SheetFormat wide = sheetimport::detectFormat(utf16le(text));
    QCOMPARE(QString(wide.separator), separator);
    QCOMPARE(wide.decimalComma, decimalComma);
}

void TestSheetImport::recognisesNativeCsv_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("native");
    QTest::newRow("own export header") << "id,make,model,date,Re,fs,Qts,Vas_m3\n" << true;
    QTest::newRow("required columns and an extra") << "make,model,re,fs,qts,price\n" << true;
    // A missing required column does not make the file foreign, as long as the headers are the
    // program's own.
    QTest::newRow("own columns, fs missing") << "make,model,re,qts\n" << true;
    QTest::newRow("foreign headers") << "Brand,Model,Fs (Hz),Qts\n" << false;
    // The names are right but the separator is not, so the sheet needs a mapping.
    QTest::newRow("semicolons") << "make;model;re;fs;qts\n" << false;
    QTest::newRow("empty, reported by the CSV reader") << "\n\n" << true;
}

void TestSheetImport::recognisesNativeCsv()
{
    QFETCH(QString, text);
    QFETCH(bool, native);
    QCOMPARE(sheetimport::isNativeCsv(text.toUtf8()), native);
}

void TestSheetImport::convertsUnitsIntoRecord_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<double>("stored"); // in the record's unit
    // Exact definitions: 1 ft = 0.3048 m, 1 in = 0.0254 m.
    QTest::newRow("Vas 1 cu ft") << "Vas (cu ft)"
                                 << "1" << false << 0.3048 * 0.3048 * 0.3048;
    QTest::newRow("Vas 2,5 cu ft") << "Vas (cu ft)"
                                   << "2,5" << true << 2.5 * 0.3048 * 0.3048 * 0.3048;
    // 28.3 L divided by 1000 is 0.0283 m³; the comma has to be read as the decimal mark first.
    QTest::newRow("Vas 28,3 L") << "Vas (L)"
                                << "28,3" << true << 0.0283;
    QTest::newRow("Sd 220 cm²") << "Sd (cm²)"
                                << "220" << false << 0.022;
    QTest::newRow("Sd 34 sq in") << "Sd (sq in)"
                                 << "34" << false << 34 * 0.0254 * 0.0254;
    QTest::newRow("Le 0,45 mH") << "Le (mH)"
                                << "0,45" << true << 4.5e-4;
    QTest::newRow("Cms 0.9 mm/N") << "Cms (mm/N)"
                                  << "0.9" << false << 9e-4;
    QTest::newRow("Mms 20 g") << "Mms (g)"
                              << "20" << false << 0.02;
    QTest::newRow("Dd 6.5 in") << "Dd (in)"
                               << "6.5" << false << 6.5 * 0.0254;
    // 0.25 times 25.4 is 6.35. Unlike Dd, which is stored in metres, this value must not be
    // divided by 1000 again.
    QTest::newRow("Xmax 0.25 in, kept in mm") << "Xmax (in)"
                                              << "0.25" << false << 6.35;
    QTest::newRow("fs with sign and exponent") << "Fs (Hz)"
                                               << "+3.5e1" << false << 35.0;
}

void TestSheetImport::convertsUnitsIntoRecord()
{
    QFETCH(QString, header);
    QFETCH(QString, cell);
    QFETCH(bool, decimalComma);
    QFETCH(double, stored);
    // The Model column is there because a mapping without a make or model is refused. The space
    // put before the cell checks that numbers are read with blanks around them.
    const QList<QStringList> rows{{QStringLiteral("Model"), header},
                                  {QStringLiteral("X1"), QLatin1Char(' ') + cell}};
    // The unit comes from the header through guessMapping, so a wrong guess fails here just as a
    // wrong conversion factor does.
    SheetMapping m = sheetimport::guessMapping(rows, {QLatin1Char(';'), decimalComma});
    const drivercsv::ImportResult r = sheetimport::importSheet(sheetText(rows), m);
    QVERIFY2(r.success, qPrintable(r.error));
    QVERIFY(r.issues.isEmpty());
    QCOMPARE(r.drivers.size(), 1);
    const sheetmapping::FieldInfo &f = sheetmapping::info(m.columns[1].field);
    // FieldInfo holds a pointer to the record member that the field fills, so one check serves all
    // the rows. It works here because each header in the table names a numeric field.
    const double got = r.drivers[0].*f.member;
    // The tolerance is relative, about 2.8e-14 for 0.0283, and leaves room only for rounding in
    // the last digits. It needs an expected value above zero, as each row has.
    QVERIFY2(std::abs(got - stored) <= 1e-12 * stored,
             qPrintable(
                 QStringLiteral("%1 instead of %2").arg(got, 0, 'g', 17).arg(stored, 0, 'g', 17)));
}

void TestSheetImport::unreadableCellsNamedByHeader()
{
    const QList<QStringList> rows{
        {"Make", "Model", "Fs (Hz)", "Vas (L)"},
        {"A", "ok", "35,5", "20"},
        {"", "", "12", "3"},            // no name: skipped, keeps its row number
        {"A", "bad", "1.234,5", "n/a"}, // a point beside a decimal comma is not a number
        {"A", "short"},                 // missing cells are missing values
    };
    const drivercsv::ImportResult r = sheetimport::importSheet(
        sheetText(rows),
        mapping({{Field::Make, 0}, {Field::Model, 0}, {Field::Fs, 0}, {Field::Vas, 0}}, true));
    QVERIFY(r.success);
    // Four data rows give three drivers: only the nameless one is dropped. The row "bad" stays
    // although neither of its numbers can be read, so an unreadable cell costs its value and not
    // the driver.
    QCOMPARE(r.drivers.size(), 3);
    QCOMPARE(r.drivers[0].fs, 35.5);
    QCOMPARE(r.drivers[1].fs, 0.0);
    QCOMPARE(r.drivers[2].Vas, 0.0);
    // Both issues come from the row "bad". The absent cells of "short" are read as zero and are
    // not reported.
    QCOMPARE(r.issues.size(), 2);
    // Rows are counted from 1 below the header, and the skipped one counts: "ok" is 1, the
    // nameless row 2 and "bad" 3, so the number still leads to the right line of the sheet.
    QCOMPARE(r.issues[0].row, 3);
    QCOMPARE(r.issues[0].column, QStringLiteral("Fs (Hz)"));
    QCOMPARE(r.issues[0].text, QStringLiteral("1.234,5"));
    QCOMPARE(r.issues[1].column, QStringLiteral("Vas (L)"));
    // A spreadsheet of datasheets gives no date of measurement and no test setup.
    QVERIFY(!r.drivers[0].date_measured.isValid());
    QCOMPARE(r.drivers[0].v_meas, 0.0);
    QCOMPARE(r.drivers[0].r_series, 0.0);
}

// Saved as "Unicode text" a sheet is UTF-16 with tabs; read as UTF-8 it would be a NUL after
// every character.
void TestSheetImport::unicodeTextSheetImports()
{
    const QByteArray bytes = utf16le(QStringLiteral("Make\tModel\tFs (Hz)\tVas (L)\r\n"
                                                    "Ångström\tW8\t35,5\t28,3\r\n"));
    const sheetimport::SheetFormat f = sheetimport::detectFormat(bytes);
    QCOMPARE(f.separator, QLatin1Char('\t'));
    QVERIFY(f.decimalComma);
    QVERIFY(!sheetimport::isNativeCsv(bytes));
    // Five is an upper limit: the sheet has two rows, and the line break at its end must not add
    // an empty third.
    const QList<QStringList> rows = sheetimport::firstRows(bytes, f.separator, 5);
    QCOMPARE(rows.size(), 2);
    // An exact match shows that the byte order mark was removed; left in place, it would be part
    // of the first header.
    QCOMPARE(rows[0].first(), QStringLiteral("Make"));
    const drivercsv::ImportResult r =
        sheetimport::importSheet(bytes, sheetimport::guessMapping(rows, f));
    QVERIFY2(r.success, qPrintable(r.error));
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].make, QStringLiteral("Ångström"));
    QCOMPARE(r.drivers[0].model, QStringLiteral("W8"));
    QCOMPARE(r.drivers[0].fs, 35.5);
    QVERIFY(std::abs(r.drivers[0].Vas - 0.0283) <= 1e-15);
}

// A name longer than any the program keeps is a damaged file: refused whole, naming the row and
// the column, rather than carried into every list.
void TestSheetImport::overlongNameRefusesTheFile()
{
    // One character over the limit; the last part of the test cuts it back to exactly the limit,
    // which must be accepted.
    const QString longName(drivercsv::kMaxTextLength + 1, QLatin1Char('x'));
    const drivercsv::ImportResult r =
        sheetimport::importSheet(sheetText({{"Brand", "Fs"}, {"Acme", "30"}, {longName, "40"}}),
                                 mapping({{Field::Make, 0}, {Field::Fs, 0}}));
    // The first row is good, yet it is not returned either: the refusal covers the whole file.
    QVERIFY(!r.success);
    QVERIFY(r.drivers.isEmpty());
    // The limit is written out in this text, so a change of kMaxTextLength has to be made here
    // too. "Row 2" again counts from the first row below the header.
    QCOMPARE(r.error, QStringLiteral("Row 2: the text in column 'Brand' is longer than 10000 "
                                     "characters; nothing was imported."));
    const drivercsv::ImportResult fits =
        sheetimport::importSheet(sheetText({{"Brand", "Fs"}, {longName.chopped(1), "40"}}),
                                 mapping({{Field::Make, 0}, {Field::Fs, 0}}));
    QVERIFY(fits.success);
}

void TestSheetImport::mappingProblems_data()
{
    QTest::addColumn<SheetMapping>("m");
    QTest::addColumn<QString>("problem");
    QTest::newRow("usable") << mapping({{Field::Model, 0}, {Field::Fs, 0}}) << "";
    QTest::newRow("no name") << mapping({{Field::Notes, 0}, {Field::Fs, 0}})
                             << "Choose the column that holds the make or the model.";
    QTest::newRow("no parameter") << mapping({{Field::Make, 0}, {Field::Model, 0}})
                                  << "Choose at least one parameter column.";
    // The two Vas columns differ in unit but would fill the same member of the record, so the
    // field alone decides what counts as a repeat.
    QTest::newRow("Vas twice")
        << mapping({{Field::Model, 0}, {Field::Vas, 0}, {Field::Ignore, 0}, {Field::Vas, 1}})
        << "Vas is chosen for more than one column.";
}

void TestSheetImport::mappingProblems()
{
    QFETCH(SheetMapping, m);
    QFETCH(QString, problem);
    QCOMPARE(sheetmapping::mappingProblem(m), problem);
    // Four columns are enough for the widest mapping in the table, and the cells are all numbers,
    // so the usable mapping has nothing else to fail on. It reads "1" as the model and "2" as fs.
    const drivercsv::ImportResult r =
        sheetimport::importSheet(sheetText({{"a", "b", "c", "d"}, {"1", "2", "3", "4"}}), m);
    QCOMPARE(r.success, problem.isEmpty());
    // importSheet must refuse with the very text that mappingProblem gives, and leave the error
    // empty when the mapping is usable.
    QCOMPARE(r.error, problem);
}

void TestSheetImport::mappingTextRoundTrip()
{
    // Units 1 and 3, the decimal comma and the tab set below differ from what the mapping helper
    // gives by default, so a part lost in the text would show up in the comparison.
    SheetMapping m =
        mapping({{Field::Make, 0}, {Field::Vas, 1}, {Field::Ignore, 0}, {Field::Sd, 3}}, true);
    m.separator = QLatin1Char('\t');
    SheetMapping back;
    // The 4 is the number of columns the caller expects; a text with another number of columns is
    // refused.
    QVERIFY(sheetmapping::fromText(sheetmapping::toText(m), 4, back));
    QCOMPARE(back.separator, m.separator);
    QCOMPARE(back.decimalComma, true);
    QCOMPARE(back.columns.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        QCOMPARE(back.columns[i].field, m.columns[i].field);
        QCOMPARE(back.columns[i].unit, m.columns[i].unit);
    }
}

void TestSheetImport::corruptMappingTextRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // One column where the caller asks for two: a mapping kept for a sheet of another shape must
    // not be applied.
    QTest::newRow("other column count") << "sep=59;dc=0;make:0";
    QTest::newRow("unknown field") << "sep=59;dc=0;make:0;colour:0";
    // A unit is used as an index into the field's unit list, so a number outside that list has to
    // be stopped while the text is read.
    QTest::newRow("unit out of range") << "sep=59;dc=0;make:0;vas:9";
    QTest::newRow("negative unit") << "sep=59;dc=0;make:0;vas:-1";
    // The columns are valid here, so only the separator can cause the refusal.
    QTest::newRow("odd separator") << "sep=124;dc=0;make:0;vas:0";
}

void TestSheetImport::corruptMappingTextRefused()
{
    QFETCH(QString, text);
    // Starts from a filled mapping whose second column is Fs. Some of the texts begin with a valid
    // make column, and a reader that wrote its result piece by piece would leave traces in m
    // before it failed.
    SheetMapping m = mapping({{Field::Model, 0}, {Field::Fs, 0}});
    QVERIFY(!sheetmapping::fromText(text, 2, m));
    QCOMPARE(m.columns[1].field, Field::Fs); // untouched
}

QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
