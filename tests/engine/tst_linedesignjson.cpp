// The line of a line or horn enclosure in model files: every key back as it was saved for each
// kind, the bounds the reader puts on what a file may carry, the refusal of an over-long line,
// and the files of every other box left exactly as they were.

#include "engine/boxmodelio.h"
#include "engine/linedesignjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace boxmodelio;

namespace {

// The defaults also serve as expected values: the rows of segmentReadRules that leave out the
// flare, filling and aspect keys compare against them, so changing one changes what the reader
// must fill in.
LineSegment segment(int profile, double a1, double a2, double length, double t = 1.0,
                    double stuffing = 0, double resistivity = 0, double aspect = 1.0)
{
    LineSegment s;
    s.profile = profile;
    s.area1_cm2 = a1;
    s.area2_cm2 = a2;
    s.length_cm = length;
    s.flareT = t;
    s.stuffing_kgm3 = stuffing;
    s.flowResistivity = resistivity;
    s.aspectRatio = aspect;
    return s;
}

// A line whose every field holds a value no default has.
LineDesign everyLineFieldSet()
{
    // Every value lies inside the reader's bounds, so a round trip must return it unchanged. A
    // field added to LineDesign needs a value here, or its loss on saving would go unseen.
    LineDesign d;
    // One segment of each profile, and between them each optional field leaves the helper's
    // default at least once: filling in the first and last, resistivity in the second, aspect in
    // the third, flare in the fourth.
    d.segments = {segment(LineSegment::Cylindrical, 310.5, 310.5, 42.25, 1.0, 8.5),
                  segment(LineSegment::Conical, 310.5, 622.0, 120.0, 1.0, 0, 4500),
                  segment(LineSegment::Exponential, 180.0, 900.0, 75.5, 1.0, 0, 0, 3.5),
                  segment(LineSegment::Hyperbolic, 200.0, 1500.0, 88.0, 0.6, 2.0)};
    d.driverTap_cm = 31.5;
    d.driverTap2_cm = 187.25;
    d.rearChamber_L = 18.5;
    d.throatChamber_L = 2.75;
    // Negative on purpose: unlike the taps and chambers, this distance keeps its sign, and a
    // reader that stopped it at zero would fail the round trip.
    d.mouthDistance_cm = -12.5;
    return d;
}

QByteArray modelFile(const QJsonObject &model)
{
    // The envelope loadTsbox is given around a model, built in memory so that a test can feed the
    // loader content without first saving a file.
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("tsbox")},
                                     {QStringLiteral("version"), 2},
                                     {QStringLiteral("model"), model}})
        .toJson();
}

// The profile is a double so that a row can pass a fraction such as 1.5. The optional keys are
// left out, and rows that need them insert them afterwards.
QJsonObject segmentObject(double profile, double a1, double a2, double length)
{
    return QJsonObject{{QStringLiteral("profile"), profile},
                       {QStringLiteral("area1_cm2"), a1},
                       {QStringLiteral("area2_cm2"), a2},
                       {QStringLiteral("length_cm"), length}};
}

QByteArray fileText(const QString &path)
{
    // A file that won't open reads as empty, so callers must check that the save succeeded before
    // comparing two texts.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Needed for LineSegment to be a column of the test table; the macro has to stand at global scope,
// hence after the unnamed namespace closes.
Q_DECLARE_METATYPE(LineSegment)

class TestLineDesignJson : public QObject
{
    Q_OBJECT
private slots:
    void everyKeyRoundTrips_data();
    void everyKeyRoundTrips();
    void otherBoxesWriteNoLineKeys_data();
    void otherBoxesWriteNoLineKeys();
    void segmentReadRules_data();
    void segmentReadRules();
    void positionsAndChambersAreBounded();
    void lineLengthIsBounded_data();
    void lineLengthIsBounded();

private:
    // One directory for all the tests, removed with this object. File names carry the row's type
    // so that rows don't overwrite each other.
    QTemporaryDir tmp;
};

void TestLineDesignJson::everyKeyRoundTrips_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("typeKey");
    QTest::newRow("transmission line") << int(BoxModel::TransmissionLine) << "transmissionLine";
    QTest::newRow("mass-loaded line") << int(BoxModel::MassLoadedLine) << "massLoadedLine";
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn) << "tappedHorn";
    QTest::newRow("front-loaded horn") << int(BoxModel::FrontLoadedHorn) << "frontLoadedHorn";
}

// Through a real file and back: the kind, every segment in order with all its fields, the taps,
// the chambers and the mouth's distance.
void TestLineDesignJson::everyKeyRoundTrips()
{
    QFETCH(int, encType);
    QFETCH(QString, typeKey);
    BoxModel m;
    m.name = QStringLiteral("line");
    m.encType = encType;
    m.line = everyLineFieldSet();
    const QJsonObject o = modelToJson(m);
    QCOMPARE(o.value(QLatin1String("encType")).toString(), typeKey);
    // The fallback of true makes a missing or non-boolean key fail as well: the key must be there
    // and be false.
    QVERIFY(!o.value(QLatin1String("isVented")).toBool(true));
    const QStringList keys{
        QStringLiteral("lineSegments"),        QStringLiteral("lineDriverTap_cm"),
        QStringLiteral("lineDriverTap2_cm"),   QStringLiteral("lineRearChamber_L"),
        QStringLiteral("lineThroatChamber_L"), QStringLiteral("lineMouthDistance_cm")};
    // Checked by name because a key misspelt alike in writer and reader would still survive the
    // round trip below.
    for (const QString &key : keys)
        QVERIFY2(o.contains(key), qPrintable(key));

    const QString path = tmp.filePath(typeKey + QStringLiteral(".tsbox"));
    QVERIFY(saveTsbox(path, m));
    const LoadResult r = loadTsboxFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.first().encType, encType);
    QCOMPARE(r.models.first().line, m.line);
}

void TestLineDesignJson::otherBoxesWriteNoLineKeys_data()
{
    QTest::addColumn<int>("encType");
    // The kinds are listed by hand, so a new kind without a line gets no check until it is added
    // here.
    for (int t : {BoxModel::Sealed, BoxModel::Vented, BoxModel::InfiniteBaffle, BoxModel::Bandpass4,
                  BoxModel::Bandpass6, BoxModel::PassiveRadiator})
        QTest::addRow("type %d", t) << t;
}

// A box of any other kind writes the file it always wrote, byte for byte, whatever line it
// holds from an earlier choice of type.
void TestLineDesignJson::otherBoxesWriteNoLineKeys()
{
    QFETCH(int, encType);
    BoxModel plain;
    plain.encType = encType;
    // The two models differ in nothing but the line, so any difference between the files comes
    // from it.
    BoxModel withLine = plain;
    withLine.line = everyLineFieldSet();
    const QString a = tmp.filePath(QStringLiteral("plain-%1.tsbox").arg(encType));
    const QString b = tmp.filePath(QStringLiteral("with-line-%1.tsbox").arg(encType));
    QVERIFY(saveTsbox(a, plain));
    QVERIFY(saveTsbox(b, withLine));
    QCOMPARE(fileText(b), fileText(a));
    // Equal files could still both hold the same line keys; this rules that out. It searches the
    // whole text, so any other key or value containing these letters would fail too.
    QVERIFY(!fileText(a).contains("line"));
}

void TestLineDesignJson::segmentReadRules_data()
{
    // A bare JSON value rather than an object, so that the last row can pass a string.
    QTest::addColumn<QJsonValue>("element");
    QTest::addColumn<int>("segments"); // how many the reader keeps
    QTest::addColumn<LineSegment>("expected");

    QTest::newRow("cylinder without a second area keeps its one area")
        << QJsonValue(QJsonObject{{QStringLiteral("profile"), 0},
                                  {QStringLiteral("area1_cm2"), 250.0},
                                  {QStringLiteral("length_cm"), 180.0}})
        << 1 << segment(LineSegment::Cylindrical, 250, 250, 180);
    // The floors differ: an area of -20 becomes 0.1, never zero, while a length of -3 becomes 0.
    // The valid second area stays 500.
    QTest::newRow("negative length and area are pulled to their least")
        << QJsonValue(segmentObject(1, -20, 500, -3)) << 1
        << segment(LineSegment::Conical, 0.1, 500, 0);
    QTest::newRow("absurd sizes are pulled to their most")
        << QJsonValue(segmentObject(2, 1e12, 1e12, 1e9)) << 1
        << segment(LineSegment::Exponential, 1e6, 1e6, 1e4);
    // Four faults in one segment, each mended on its own: flare 4 becomes 1, filling -8 becomes 0,
    // the text resistivity becomes 0 and aspect 0 becomes 0.01. The segment itself is kept.
    QJsonObject flare = segmentObject(3, 100, 900, 60);
    flare.insert(QStringLiteral("flareT"), 4.0);
    flare.insert(QStringLiteral("stuffing_kgm3"), -8.0);
    flare.insert(QStringLiteral("flowResistivity"), QStringLiteral("dense"));
    flare.insert(QStringLiteral("aspectRatio"), 0.0);
    QTest::newRow("flare parameter held to [0, 1], bad filling empty, slot held to 1:100")
        << QJsonValue(flare) << 1
        << segment(LineSegment::Hyperbolic, 100, 900, 60, 1.0, 0, 0, 0.01);
    QTest::newRow("unknown profile is left out")
        << QJsonValue(segmentObject(7, 100, 100, 50)) << 0 << LineSegment();
    // Catches a reader that truncates 1.5 to 1 and so takes the segment for a conical one.
    QTest::newRow("fractional profile is left out")
        << QJsonValue(segmentObject(1.5, 100, 100, 50)) << 0 << LineSegment();
    // A missing profile must not fall back to 0, which is the cylinder.
    QTest::newRow("segment without a profile is left out")
        << QJsonValue(QJsonObject{{QStringLiteral("length_cm"), 50.0}}) << 0 << LineSegment();
    QTest::newRow("element that is not an object is left out")
        << QJsonValue(QStringLiteral("pipe")) << 0 << LineSegment();
}

void TestLineDesignJson::segmentReadRules()
{
    QFETCH(QJsonValue, element);
    QFETCH(int, segments);
    QFETCH(LineSegment, expected);
    const QJsonObject o{{QStringLiteral("encType"), QStringLiteral("transmissionLine")},
                        {QStringLiteral("lineSegments"), QJsonArray{element}}};
    const BoxModel m = modelFromJson(o);
    QCOMPARE(m.line.segments.size(), segments);
    // Rows that keep nothing carry a default segment only to fill the column; it is not compared.
    if (segments > 0)
        QCOMPARE(m.line.segments.first(), expected);
}

void TestLineDesignJson::positionsAndChambersAreBounded()
{
    const QJsonObject o{{QStringLiteral("encType"), QStringLiteral("frontLoadedHorn")},
                        {QStringLiteral("lineDriverTap_cm"), -5.0},
                        {QStringLiteral("lineDriverTap2_cm"), QStringLiteral("far")},
                        {QStringLiteral("lineRearChamber_L"), 1e9},
                        {QStringLiteral("lineThroatChamber_L"), -1.0},
                        {QStringLiteral("lineMouthDistance_cm"), -1e7}};
    const LineDesign d = modelFromJson(o).line;
    QCOMPARE(d.driverTap_cm, 0.0);
    QCOMPARE(d.driverTap2_cm, 0.0);
    QCOMPARE(d.rearChamber_L, 1e5);
    QCOMPARE(d.throatChamber_L, 0.0);
    // The lower bound here is -1e4, so -1e7 is pulled to that and not to zero.
    QCOMPARE(d.mouthDistance_cm, -1e4);
}

void TestLineDesignJson::lineLengthIsBounded_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("loads");
    // The limit itself and one above it pin the comparison: an off-by-one in either direction
    // fails a row.
    QTest::newRow("the most a line may have") << kMaxLineSegments << true;
    QTest::newRow("one more") << kMaxLineSegments + 1 << false;
    QTest::newRow("ten thousand") << 10000 << false;
}

// A line longer than any the program draws refuses the whole file, with a message that says why.
void TestLineDesignJson::lineLengthIsBounded()
{
    QFETCH(int, count);
    QFETCH(bool, loads);
    QJsonArray segments;
    // Each segment is valid by itself, so only their number can cause a refusal.
    for (int i = 0; i < count; ++i)
        segments.append(segmentObject(0, 200, 200, 10));
    // Goes through loadTsbox because the refusal is reported in the result's ok and error;
    // modelFromJson hands back just a model.
    const LoadResult r =
        loadTsbox(modelFile(QJsonObject{{QStringLiteral("encType"), QStringLiteral("tappedHorn")},
                                        {QStringLiteral("lineSegments"), segments}}));
    QCOMPARE(r.ok, loads);
    if (loads) {
        QCOMPARE(r.models.first().line.segments.size(), count);
    } else {
        QVERIFY(r.models.isEmpty());
        // The number is written out while the rows follow kMaxLineSegments, so a change of that
        // limit must reach this text too.
        QVERIFY2(r.error.contains(QStringLiteral("more than 64 segments")), qPrintable(r.error));
    }
}

QTEST_GUILESS_MAIN(TestLineDesignJson)
#include "tst_linedesignjson.moc"
