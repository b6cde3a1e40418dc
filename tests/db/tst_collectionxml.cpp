/*
 * Feeds XML texts, most of them built in the test itself, to the collection reader and checks the
 * import result that comes back. Two outcomes are kept apart throughout: a file refused as a whole
 * gives an error and no drivers, while a single unreadable value leaves its field at zero, adds an
 * issue and keeps the driver. Several tests start from one fixture of three speakers and depend on
 * their order and names. The round trip carries the result on through two databases and a CSV
 * text; otherwise the tests share no state.
 */
#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using drivercsv::ImportResult;

// Driver collections in the peer program's XML: exact units, missing and unreadable values,
// damaged and hostile files, and a round trip through the store and the CSV exchange.
class TestCollectionXml : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryAttributeInRecordUnits();
    void missingAttributesStayZero();
    void plausibilityFlagsListed();
    void unreadableValuesReportedPerRow();
    void refusedFiles_data();
    void refusedFiles();
    void hugeValuesAreShortenedInReports();
    void overlongNamesRefused_data();
    void overlongNamesRefused();
    void crowdedElementRefusedBeforeParsing_data();
    void crowdedElementRefusedBeforeParsing();
    void diameterUnits_data();
    void diameterUnits();
    void recognisedByContent_data();
    void recognisedByContent();
    void unicodeEncodingsReadAlike_data();
    void unicodeEncodingsReadAlike();
    void roundTripThroughStoreAndCsvKeepsValues();
    void installedCollectionFound();
};

namespace {

QByteArray fixture()
{
    // Read afresh on each call, so a test may change its copy freely. qFatal stops the whole run,
    // because QVERIFY returns without a value and cannot be used in a function that returns one.
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/collection_three_speakers.xml"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return f.readAll();
}

const DriverRecord *byModel(const QList<DriverRecord> &drivers, const QString &model)
{
    // The first match wins, and null means there is none. The pointer leads into the caller's
    // list, so that list must outlive it and stay unchanged; a temporary list would leave it
    // dangling.
    for (const DriverRecord &d : drivers)
        if (d.model == model)
            return &d;
    return nullptr;
}

// The text in UTF-16 or UTF-32 of either byte order, with or without a byte-order mark.
QByteArray encoded(const QString &text, int unitBytes, bool bigEndian, bool mark)
{
    QByteArray out;
    // Writes one unit byte by byte. Of 0xFEFF in two bytes, big-endian order shifts by 8 and then
    // 0 and gives FE FF; little-endian order shifts by 0 and then 8 and gives FF FE. With four
    // bytes the shifts run over 24, 16, 8 and 0.
    const auto put = [&](char32_t c) {
        for (int i = 0; i < unitBytes; ++i) {
            const int shift = 8 * (bigEndian ? unitBytes - 1 - i : i);
            out += char((c >> shift) & 0xFF);
        }
    };
    // The mark goes through the same lambda as the text, so it has the text's width and byte
    // order.
    if (mark)
        put(0xFEFF);
    // UTF-16 takes the QChar units as they are, surrogate pairs included. UTF-32 needs whole code
    // points, hence the conversion to UCS-4.
    if (unitBytes == 2) {
        for (const QChar c : text)
            put(c.unicode());
    } else {
        for (const char32_t c : text.toUcs4())
            put(c);
    }
    return out;
}

// Relative comparison for converted values; the factors are exact decimals, so a few ulps.
bool near(double a, double b)
{
    // The tolerance scales with the larger value, so it suits litres and henries alike. Two zeros
    // pass because of the <=, but an expected zero accepts nothing except zero: for a = 0.001 and
    // b = 0 the difference is 1e-3 and the bound 1e-15.
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

} // namespace

void TestCollectionXml::readsEveryAttributeInRecordUnits()
{
    const ImportResult r = collectionxml::readCollection(fixture());
    QVERIFY2(r.success, qPrintable(r.error));
    QCOMPARE(r.drivers.size(), 3);
    QVERIFY(r.issues.isEmpty());
    const DriverRecord &w = r.drivers[0];
    QCOMPARE(w.make, QStringLiteral("Acme"));
    QCOMPARE(w.model, QStringLiteral("W8"));
    QCOMPARE(w.id, -1);
    QVERIFY(!w.date_measured.isValid()); // not the day of the import
    // The name serves only the failure message. Expected values are in the record's units: 74.5
    // litres become 0.0745 and 0.6 mH become 0.0006, while Xmax stays in millimetres.
    struct Expected
    {
        const char *name;
        double value;
        double expected;
    };
    // The file's units on the right: litres, m^2, m, mm, mH, g, mm/N.
    const Expected expected[] = {
        {"fs", w.fs, 35},        {"qts", w.Qts, 0.38},    {"qes", w.Qes, 0.42},
        {"qms", w.Qms, 4},       {"vas", w.Vas, 74.5e-3}, {"sd", w.Sd, 0.0215},
        {"dia", w.Dd, 0.165},    {"re", w.Re, 5.6},       {"z", w.Znom, 8},
        {"xmax", w.Xmax, 6.5},   {"pe", w.Pe, 80},        {"spl", w.spl, 88.5},
        {"bl", w.BL, 7.3},       {"le", w.Le, 0.6e-3},    {"mms", w.mms, 18.2e-3},
        {"cms", w.Cms, 1.14e-3}, {"rms", w.Rms, 1.3},
    };
    // Printed with 17 significant digits, enough to tell any two doubles apart, so a difference in
    // the last bits is visible in the message.
    for (const Expected &e : expected)
        QVERIFY2(near(e.value, e.expected), qPrintable(QStringLiteral("%1: %2 instead of %3")
                                                           .arg(QLatin1String(e.name))
                                                           .arg(e.value, 0, 'g', 17)
                                                           .arg(e.expected, 0, 'g', 17)));
    QVERIFY(w.notes.isEmpty()); // one voice coil is the usual case
    QVERIFY(!w.is_dvc);
    // The make and model contain & and a double quote, so they come out right only if the XML
    // escapes are decoded. Two voice coils set the flag and the note, but no resistance per coil
    // is invented.
    const DriverRecord &sub = r.drivers[2];
    QCOMPARE(sub.make, QStringLiteral("Bolt & Co"));
    QCOMPARE(sub.model, QStringLiteral("15\" sub"));
    QCOMPARE(sub.notes, QStringLiteral("Voice coils: 2"));
    QVERIFY(sub.is_dvc);
    QCOMPARE(sub.Re_coil, 0.0);
}

void TestCollectionXml::missingAttributesStayZero()
{
    const ImportResult r = collectionxml::readCollection(fixture());
    // T1 gives little more than fs and Re. Both are checked first, so the zeros below cannot come
    // from a speaker that was not read at all.
    const DriverRecord *t = byModel(r.drivers, QStringLiteral("T1"));
    QVERIFY(t);
    QCOMPARE(t->fs, 800.0);
    QCOMPARE(t->Re, 4.8);
    // QCOMPARE treats doubles as equal within a relative margin, which shrinks to nothing at zero,
    // so these values must be exactly 0.
    for (double v : {t->Qts, t->Qes, t->Qms, t->Vas, t->Sd, t->Dd, t->Znom, t->Xmax, t->Pe, t->spl,
                     t->BL, t->Le, t->mms, t->Cms, t->Rms})
        QCOMPARE(v, 0.0);
    // A collection holds datasheets: no test voltage, no series resistor, no date is made up.
    QCOMPARE(t->v_meas, 0.0);
    QCOMPARE(t->r_series, 0.0);
    QVERIFY(!t->date_measured.isValid());
}

void TestCollectionXml::plausibilityFlagsListed()
{
    // W8's values agree with each other and T1 has too few to disagree; the sub has no Re
    // and a volume a thousand times too small for its mass and area.
    const ImportResult r = collectionxml::readCollection(fixture());
    // The index is a position in the list of drivers, counted from 0, so 2 is the sub. A flagged
    // driver is still imported.
    QCOMPARE(r.flagged.size(), 1);
    QCOMPARE(r.flagged[0].index, 2);
    QCOMPARE(r.flagged[0].name(), QStringLiteral("Bolt & Co 15\" sub"));
    // The count is held apart from the texts, and the two must agree. The order of the warnings is
    // part of the check.
    const QStringList warnings = r.flagged[0].warnings();
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(r.flagged[0].warningCount, 2);
    QVERIFY(warnings[0].startsWith(QStringLiteral("Rₑ is missing")));
    QVERIFY(warnings[1].startsWith(QStringLiteral("Vas 0.1 L disagrees")));
}

void TestCollectionXml::unreadableValuesReportedPerRow()
{
    // The second speaker spoils one attribute after another: not a number, a foreign unit, plain
    // text, infinity, a value beyond the range of a double, an empty string, a lone sign and a
    // decimal comma.
    const QByteArray xml = R"(<speakers>
        <speaker vendor="A" model="ok" fs="40"/>
        <speaker vendor="A" model="bad" fs="nan" vas="12 cu ft" qts="abc" re="inf" bl="1e999"
                 spl="" pe="-" le="0,5"/>
        <speaker fs="30"/>
        <speaker vendor="B" qts="0.4"/>
    </speakers>)";
    const ImportResult r = collectionxml::readCollection(xml);
    QVERIFY(r.success);
    // The speaker without vendor or model has nothing to be filed under.
    QCOMPARE(r.drivers.size(), 3);
    const DriverRecord *bad = byModel(r.drivers, QStringLiteral("bad"));
    QVERIFY(bad);
    // The speaker keeps its place and its name; only the fields that could not be read stay at
    // zero.
    for (double v : {bad->fs, bad->Vas, bad->Qts, bad->Re, bad->BL, bad->spl, bad->Pe, bad->Le})
        QCOMPARE(v, 0.0);
    QStringList seen;
    for (const drivercsv::ParseIssue &i : r.issues) {
        // Rows count speakers from 1, so 2 is the one named bad. The speaker dropped for want of a
        // name adds no issue of its own.
        QCOMPARE(i.row, 2);
        seen << i.column + QLatin1Char('=') + i.text;
    }
    // An empty attribute is missing, not unreadable; a unit other than the attribute's own is.
    QCOMPARE(seen, (QStringList{"fs=nan", "vas=12 cu ft", "qts=abc", "re=inf", "bl=1e999", "pe=-",
                                "le=0,5"}));
    // A null QString equals an empty one, so this finds the speaker of vendor B: a vendor alone is
    // enough to be kept, with an empty model.
    QCOMPARE(byModel(r.drivers, QString())->Qts, 0.4);
}

void TestCollectionXml::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "not a driver collection";
    QTest::newRow("not XML") << QByteArray("<<< make;model\n") << "not a driver collection";
    // Well-formed, and it even holds a speaker, but the root element decides. The message names
    // the element that was found.
    QTest::newRow("another XML document")
        << QByteArray("<?xml version='1.0'?><project><speaker vendor='a' model='b'/></project>")
        << "its first element is <project>, not <speakers>";
    // The first speaker is complete here and in the next two rows, yet it must not be imported: a
    // damaged file gives nothing rather than a part.
    QTest::newRow("cut off in a speaker")
        << QByteArray("<speakers><speaker vendor='a' model='b' fs='3'/><speaker vendor=")
        << "could not be read";
    QTest::newRow("unclosed root")
        << QByteArray("<speakers><speaker vendor='a' model='b' fs='3'/>") << "could not be read";
    QTest::newRow("attribute twice")
        << QByteArray("<speakers><speaker vendor='a' model='b' fs='3' fs='4'/></speakers>")
        << "could not be read";
    // Each entity repeats the one before it ten times. a0 has 10 characters, a1 has 100 and a9
    // would have 10 to the power of 10, so the reader has to give up before expanding it.
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE speakers [<!ENTITY a0 'hahahahaha'>";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 '&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;"
                                 "&a%2;'>")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "]><speakers><speaker vendor='&a9;' model='x'/></speakers>";
    QTest::newRow("entity expansion bomb") << laughs << "could not be read";
    QByteArray many = "<speakers>";
    // The <= makes one speaker more than the limit. They have neither vendor nor model and would
    // not be kept as drivers, but they count all the same. The expected message spells the limit
    // out, so it changes together with the constant.
    for (int i = 0; i <= collectionxml::kMaxSpeakers; ++i)
        many += "<speaker/>";
    many += "</speakers>";
    QTest::newRow("too many speakers") << many << "more than 200000 speakers";
}

void TestCollectionXml::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // A refusal is complete: besides the error there are no drivers, and no issues about single
    // values either.
    const ImportResult r = collectionxml::readCollection(bytes);
    QVERIFY(!r.success);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    QVERIFY(r.drivers.isEmpty());
    QVERIFY(r.issues.isEmpty());
}

void TestCollectionXml::hugeValuesAreShortenedInReports()
{
    // About a million characters in one value. The report keeps 60, the last of them the ellipsis,
    // so that one bad value cannot swell the list of issues.
    const QByteArray junk(1 << 20, 'x');
    const ImportResult r = collectionxml::readCollection(
        "<speakers><speaker vendor='A' model='B' fs='" + junk + "'/></speakers>");
    QVERIFY(r.success);
    QCOMPARE(r.issues.size(), 1);
    QCOMPARE(r.issues[0].text.size(), 60);
    QVERIFY(r.issues[0].text.endsWith(QChar(0x2026)));
}

// A vendor or model longer than any name the program keeps is a damaged or hostile file: it
// would be carried into every list, choice and report.
void TestCollectionXml::overlongNamesRefused_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    // The bound itself is still allowed: 10000 characters pass and 10001 are refused.
    QTest::newRow("vendor at the bound") << "vendor" << drivercsv::kMaxTextLength << true;
    QTest::newRow("vendor over it") << "vendor" << drivercsv::kMaxTextLength + 1 << false;
    QTest::newRow("model over it") << "model" << drivercsv::kMaxTextLength + 1 << false;
}

void TestCollectionXml::overlongNamesRefused()
{
    QFETCH(QString, attribute);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    const QByteArray name(length, 'v');
    // The first speaker is in order, so the refused rows show that one overlong name rejects the
    // whole file and that the message counts speakers from 1.
    const QByteArray xml = "<speakers><speaker vendor='A' model='B' fs='30'/><speaker " +
                           attribute.toLatin1() + "='" + name + "' fs='40'/></speakers>";
    const ImportResult r = collectionxml::readCollection(xml);
    QCOMPARE(r.success, accepted);
    if (accepted) {
        QCOMPARE(r.drivers.size(), 2);
        QCOMPARE(r.drivers[1].make.size(), length);
        return;
    }
    QVERIFY(r.drivers.isEmpty());
    // The number is written out here, so a change of kMaxTextLength has to be made in this text as
    // well.
    QCOMPARE(r.error, QStringLiteral("Speaker 2: the %1 is longer than 10000 characters; nothing "
                                     "was imported.")
                          .arg(attribute));
}

// The XML reader compares every attribute of an element with every other: an element with
// more attributes than any speaker has is refused before it sees the file.
void TestCollectionXml::crowdedElementRefusedBeforeParsing_data()
{
    QTest::addColumn<QByteArray>("head"); // what comes before the speakers
    QTest::addColumn<int>("extra");       // attributes beyond vendor and model
    QTest::addColumn<bool>("accepted");
    // Vendor and model count towards the cap. With a cap of 1000, 998 extra attributes make
    // exactly 1000 and pass, while 999 make 1001 and are refused.
    const int cap = collectionxml::kMaxAttributes;
    QTest::newRow("at the cap") << QByteArray() << cap - 2 << true;
    QTest::newRow("one over") << QByteArray() << cap - 1 << false;
    // Quoted '=' and '>' in values, comments and the document type do not count.
    QTest::newRow("at the cap, odd values")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE speakers [<!ENTITY e 'a=b>c'> <!-- x=\"> "
                      "-->]><!-- a=1 b=2 -->")
        << cap - 2 << true;
}

void TestCollectionXml::crowdedElementRefusedBeforeParsing()
{
    QFETCH(QByteArray, head);
    QFETCH(int, extra);
    QFETCH(bool, accepted);
    QByteArray xml = head + "<speakers>\n<speaker vendor='A' model='x=>y'";
    // Each name is different, since a repeated attribute would be refused for another reason. Each
    // value holds an = and a > inside its quotes: at the cap a plain count of = signs would find
    // 1999 for 1000 attributes.
    for (int a = 0; a < extra; ++a)
        xml += " x" + QByteArray::number(a) + "='1=2>'";
    xml += "/>\n</speakers>";
    const ImportResult r = collectionxml::readCollection(xml);
    QVERIFY2(r.success == accepted, qPrintable(r.error));
    if (accepted) {
        QCOMPARE(r.drivers.size(), 1);
        QCOMPARE(r.drivers[0].model, QStringLiteral("x=>y"));
    } else {
        QCOMPARE(r.error, QStringLiteral("The collection could not be read: an element on line 2 "
                                         "has more than 1000 attributes. Nothing was imported."));
    }
}

// Diameters in metres as the format has them, with a unit, or as the plain millimetres files
// written by hand often give; a number that could be centimetres or inches as well is not
// guessed.
void TestCollectionXml::diameterUnits_data()
{
    QTest::addColumn<QString>("dia");
    QTest::addColumn<double>("metres"); // 0: unreadable
    QTest::newRow("metres") << "0.165" << 0.165;
    // Too large to be metres, so it is taken as millimetres: 94 becomes 0.094. The 5 further down
    // fits more than one unit and stays unread, and 1200 would be a driver of 1.2 m.
    QTest::newRow("94 plain, millimetres") << "94" << 0.094;
    QTest::newRow("93.6 plain, millimetres") << "93.6" << 0.0936;
    QTest::newRow("with mm") << "165 mm" << 0.165;
    QTest::newRow("with cm") << "16.5 cm" << 0.165;
    QTest::newRow("with in") << "6.5 in" << 6.5 * 0.0254;
    QTest::newRow("5: centimetres or inches?") << "5" << 0.0;
    QTest::newRow("over the largest driver") << "1200" << 0.0;
    QTest::newRow("unknown unit") << "6.5 ft" << 0.0;
}

void TestCollectionXml::diameterUnits()
{
    QFETCH(QString, dia);
    QFETCH(double, metres);
    const ImportResult r = collectionxml::readCollection(
        "<speakers><speaker vendor='A' model='B' dia='" + dia.toUtf8() + "'/></speakers>");
    QVERIFY(r.success);
    QCOMPARE(r.drivers.size(), 1);
    // For the unreadable rows the expected value is 0, which near accepts only when the field is
    // exactly zero.
    QVERIFY2(near(r.drivers[0].Dd, metres), qPrintable(QString::number(r.drivers[0].Dd)));
    // A diameter that is not understood must also be reported; a zero without an issue would look
    // like a missing attribute.
    QCOMPARE(r.issues.size(), metres > 0 ? 0 : 1);
}

void TestCollectionXml::recognisedByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("xml");
    QTest::newRow("collection") << fixture() << true;
    // The mark and the blank space before the first element must be skipped, not taken for
    // content.
    QTest::newRow("byte-order mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\n\r\n <speakers/>") << true;
    QTest::newRow("UTF-16 with a mark")
        << encoded(QStringLiteral("\n<speakers/>"), 2, false, true) << true;
    // Without a mark only the bytes themselves tell: the opening < arrives as 00 3C.
    QTest::newRow("UTF-16 big-endian, no mark")
        << encoded(QStringLiteral("<speakers/>"), 2, true, false) << true;
    QTest::newRow("UTF-32 with a mark")
        << encoded(QStringLiteral("<speakers/>"), 4, false, true) << true;
    // A byte-order mark alone does not make a file XML. The text behind it decides, and here it is
    // a table.
    QTest::newRow("UTF-16 spreadsheet")
        << encoded(QStringLiteral("Make\tModel\n"), 2, false, true) << false;
    QTest::newRow("driver CSV") << QByteArray("id,make,model\n") << false;
    QTest::newRow("spreadsheet") << QByteArray("Make;Model;Fs (Hz)\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCollectionXml::recognisedByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, xml);
    QCOMPARE(collectionxml::looksLikeXml(bytes), xml);
}

// A well-formed collection saved by a Windows editor as "Unicode": the same drivers as in UTF-8,
// never a spreadsheet with a NUL after every character.
void TestCollectionXml::unicodeEncodingsReadAlike_data()
{
    QTest::addColumn<int>("unitBytes");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<bool>("mark");
    QTest::newRow("UTF-16 LE, mark") << 2 << false << true;
    QTest::newRow("UTF-16 BE, mark") << 2 << true << true;
    QTest::newRow("UTF-16 LE, no mark") << 2 << false << false;
    QTest::newRow("UTF-32 LE, mark") << 4 << false << true;
}

void TestCollectionXml::unicodeEncodingsReadAlike()
{
    QFETCH(int, unitBytes);
    QFETCH(bool, bigEndian);
    QFETCH(bool, mark);
    QString text = QString::fromUtf8(fixture());
    // The UTF-32 row gets this declaration too, although its bytes are not UTF-16, so the reader
    // has to go by the bytes and not by what the file says of itself.
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    // Å fits in one byte of UTF-16 and 音 needs both, so a reader that dropped every other byte
    // would lose the second character.
    text.replace(QStringLiteral("vendor=\"Acme\""), QStringLiteral("vendor=\"Åcme 音\""));
    const QByteArray bytes = encoded(text, unitBytes, bigEndian, mark);
    QVERIFY(collectionxml::looksLikeXml(bytes));
    const ImportResult r = collectionxml::readCollection(bytes);
    QVERIFY2(r.success, qPrintable(r.error));
    // Works on a copy, because replace changes the string in place. The UTF-8 version of the same
    // text is the yardstick for the values below.
    const ImportResult plain = collectionxml::readCollection(
        QString(text).replace(QStringLiteral("UTF-16"), QStringLiteral("UTF-8")).toUtf8());
    QVERIFY(plain.success);
    QCOMPARE(r.drivers.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        QCOMPARE(r.drivers[i].make, plain.drivers[i].make);
        QCOMPARE(r.drivers[i].model, plain.drivers[i].model);
        QCOMPARE(r.drivers[i].fs, plain.drivers[i].fs);
        QCOMPARE(r.drivers[i].Vas, plain.drivers[i].Vas);
    }
    // Compared with the literal as well, since both readings could be wrong in the same way. It
    // also shows that the replacement of the vendor took effect.
    QCOMPARE(r.drivers[0].make, QStringLiteral("Åcme 音"));
}

void TestCollectionXml::roundTripThroughStoreAndCsvKeepsValues()
{
    const ImportResult read = collectionxml::readCollection(fixture());
    QVERIFY(read.success);
    QTemporaryDir dir;
    // Two separate stores: the second sees only what came through the CSV text, so a value lost on
    // the way cannot be supplied by the first.
    DriverDatabase first(dir.filePath(QStringLiteral("first.db")));
    DriverDatabase second(dir.filePath(QStringLiteral("second.db")));
    QVERIFY(first.open() && second.open());
    // The store is given a copy, so read.drivers stays as it was imported for the comparison at
    // the end.
    QList<DriverRecord> drivers = read.drivers;
    QCOMPARE(first.addDrivers(drivers), 3);

    const ImportResult back = drivercsv::importCsv(drivercsv::exportCsv(first.allDrivers()));
    QVERIFY(back.success);
    QVERIFY(back.issues.isEmpty());
    QList<DriverRecord> again = back.drivers;
    QCOMPARE(second.addDrivers(again), 3);

    const QList<DriverRecord> stored = second.allDrivers();
    // Drivers are matched by model, so neither their order nor their ids in the store matter, but
    // the fixture's models must differ. Rounding to 15 digits shifts a value by at most 5e-15 of
    // its size, within the 1e-14 allowed below; a zero must come back as exactly zero.
    for (const DriverRecord &in : read.drivers) {
        const DriverRecord *out = byModel(stored, in.model);
        QVERIFY2(out, qPrintable(in.model));
        QCOMPARE(out->make, in.make);
        QCOMPARE(out->notes, in.notes);
        QCOMPARE(out->date_measured, in.date_measured);
        // Written with 15 significant digits.
        for (auto f :
             {&DriverRecord::fs, &DriverRecord::Qts, &DriverRecord::Qes, &DriverRecord::Qms,
              &DriverRecord::Vas, &DriverRecord::Sd, &DriverRecord::Dd, &DriverRecord::Re,
              &DriverRecord::Znom, &DriverRecord::Xmax, &DriverRecord::Pe, &DriverRecord::BL,
              &DriverRecord::Le, &DriverRecord::mms, &DriverRecord::Cms, &DriverRecord::Rms})
            QVERIFY(std::abs(out->*f - in.*f) <= 1e-14 * std::abs(in.*f));
    }
}

void TestCollectionXml::installedCollectionFound()
{
    QTemporaryDir a;
    QTemporaryDir b;
    // The folder has to exist first, because opening a file for writing does not create it.
    QVERIFY(QDir(b.path()).mkpath(QStringLiteral("qspeakers")));
    const QString path = b.filePath(QStringLiteral("qspeakers/qspeakers_db.xml"));
    QFile f(path);
    // Opening and closing leaves an empty file. That is enough here: the search goes by the file's
    // presence, not by its content.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The first directory has no collection and must be passed over, not end the search. With that
    // directory alone the answer is an empty string.
    QCOMPARE(collectionxml::installedCollection({a.path(), b.path()}), path);
    QCOMPARE(collectionxml::installedCollection({a.path()}), QString());
}

// A core application is enough, as these tests show no window. The moc file belongs to the
// Q_OBJECT class declared above.
QTEST_GUILESS_MAIN(TestCollectionXml)
#include "tst_collectionxml.moc"
