/*
 * Checks how box models are written to and read from .tsbox and .tsproj files, both in memory and
 * through real files in a temporary directory. One table, kSavedFields, pairs a JSON key with a
 * setter and a reader, and the round-trip, key-list, default and read-rule tests work from it, so
 * a newly saved field needs an entry there. Further tests cover the file envelope, the format
 * version, the error messages and a save that fails half way. The last ones pin how file names are
 * derived from free text and from driver makes. The tests share one temporary directory but not
 * their files, so they do not depend on running in a given order.
 */
#include "engine/boxmodelio.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <csignal>
#include <sys/resource.h>

using namespace boxmodelio;

// addColumn and QFETCH carry a column's type through Qt's metatype system; this makes a list of
// models usable as one. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<BoxModel>)

namespace {

using Makes = QMap<int, QString>;

// Every field a model file keeps: its key, a setter that gives it a value no default has, and
// a reader. The reader returns colours as their hex name ("invalid" when unset).
struct SavedField
{
    // The JSON key, which is also the row tag and the file name in the round-trip test. For the
    // construction fields it differs from the member: "boxFit" stands for design.fit.
    const char *key;
    // Plain function pointers, so the lambdas in the table cannot capture anything; the value each
    // one sets is written into its body.
    void (*set)(BoxModel &);
    // Wrapping the value in a QVariant lets one comparison serve numbers, strings, flags and lists
    // alike.
    QVariant (*get)(const BoxModel &);
};

// clang-format off
#define FIELD(member, value)                                                                \
    SavedField{#member, [](BoxModel &m) { m.member = value; },                             \
               [](const BoxModel &m) { return QVariant::fromValue(m.member); }}
// A field of the box's construction, saved under its own key.
#define DESIGN(key, member, value)                                                         \
    SavedField{key, [](BoxModel &m) { m.design.member = value; },                          \
               [](const BoxModel &m) { return QVariant::fromValue(m.design.member); }}
// clang-format on

const SavedField kSavedFields[] = {
    FIELD(name, QStringLiteral("Kick \"bin\" / 2")),
    FIELD(autoName, false),
    FIELD(driverId, qint64(4398046510976)), // a row id beyond 32 bits
    FIELD(fs, 27.25),
    FIELD(Vas_L, 81.5),
    FIELD(Qts, 0.377),
    FIELD(Qes, 0.41),
    FIELD(Qms, 4.6),
    FIELD(Re, 3.15),
    FIELD(mms_g, 101.3),
    FIELD(BL, 14.2),
    FIELD(Sd_cm2, 338.0),
    FIELD(Le_mH, 1.35),
    FIELD(fLe, 1000.0),
    FIELD(KLe, 0.0125),
    FIELD(coilModel, 3),
    FIELD(coilN, 0.62),
    FIELD(L2_mH, 0.48),
    FIELD(R2, 7.5),
    FIELD(encType, int(BoxModel::Bandpass6)),
    FIELD(volumeL, 62.5),
    FIELD(fb, 29.5),
    FIELD(QL, 11.0),
    FIELD(volumeFront_L, 21.75),
    FIELD(fbFront, 71.0),
    FIELD(QLFront, 9.5),
    FIELD(portFrontShape, int(BoxModel::Rectangular)),
    FIELD(portFrontWidth_mm, 180.0),
    FIELD(portFrontHeight_mm, 45.0),
    FIELD(portFrontWalls, 2),
    FIELD(numPortsFront, 3),
    FIELD(portFrontWallThick_mm, 18.0),
    FIELD(portFrontInsertDepth_mm, 12.5),
    FIELD(portFrontExtraSurfArea_cm2, 44.0),
    FIELD(portFrontFlare, int(BoxModel::BothEndsFlared)),
    FIELD(portShape, int(BoxModel::Rectangular)),
    FIELD(portWidth_mm, 210.0),
    FIELD(portHeight_mm, 38.0),
    FIELD(portWalls, 3),
    FIELD(numPorts, 2),
    FIELD(portWallThick_mm, 19.0),
    FIELD(portInsertDepth_mm, 7.5),
    FIELD(portExtraSurfArea_cm2, 12.0),
    FIELD(portFlare, int(BoxModel::OneEndFlared)),
    FIELD(numRadiators, 2),
    FIELD(prSp_cm2, 330.0),
    FIELD(prMmp_g, 120.5),
    FIELD(prCmp_mmPerN, 0.42),
    FIELD(prQmp, 6.5),
    FIELD(prAddedMass_g, 35.0),
    FIELD(prXmax_mm, 22.0),
    FIELD(numDrivers, 4),
    FIELD(mounting, int(BoxModel::Isobaric)),
    FIELD(wiringMode, int(BoxModel::Separate)),
    FIELD(isDVC, true),
    FIELD(dvcWiring, 1),
    // One coil's values are kept for a driver with two.
    SavedField{"ReCoil",
               [](BoxModel &m) {
                   // The flag has to be set along with the value: a model without two coils is
                   // written without this key, and the round trip would find it missing.
                   m.isDVC = true;
                   m.ReCoil = 3.7;
               },
               [](const BoxModel &m) { return QVariant::fromValue(m.ReCoil); }},
    SavedField{"LeCoil_mH",
               [](BoxModel &m) {
                   m.isDVC = true;
                   m.LeCoil_mH = 0.62;
               },
               [](const BoxModel &m) { return QVariant::fromValue(m.LeCoil_mH); }},
    SavedField{"BLCoil",
               [](BoxModel &m) {
                   m.isDVC = true;
                   m.BLCoil = 7.9;
               },
               [](const BoxModel &m) { return QVariant::fromValue(m.BLCoil); }},
    FIELD(xmax_mm, 12.7),
    FIELD(xlim_mm, 21.0),
    FIELD(pe_W, 600.0),
    FIELD(addedMass_g, 15.5),
    FIELD(hpfOrder, int(BoxModel::Hpf24dB)),
    FIELD(hpfFreq, 18.5),
    SavedField{"chain",
               [](BoxModel &m) {
                   // Two stages that differ in kind, so that the comparison after loading notices
                   // when their order changes.
                   SignalStage lt;
                   lt.kind = SignalStage::LinkwitzTransform;
                   lt.fp_Hz = 18;
                   SignalStage lp;
                   lp.kind = SignalStage::LowPass;
                   lp.alignment = SignalStage::LinkwitzRiley;
                   lp.order = 4;
                   lp.freq_Hz = 80;
                   lp.enabled = false;
                   m.chain = {lt, lp};
               },
               [](const BoxModel &m) { return QVariant::fromValue(m.chain); }},
    SavedField{"amplifier",
               [](BoxModel &m) {
                   // Four different numbers, so that two of them exchanged on the way through the
                   // file would not compare equal.
                   m.amplifier = {500, 4, 60, 25};
               },
               [](const BoxModel &m) { return QVariant::fromValue(m.amplifier); }},
    FIELD(visible, false),
    FIELD(driverDisplacement_L, 2.25),
    FIELD(driverCutout_mm, 282.0),
    FIELD(radiationSpace, int(BoxModel::QuarterSpace)),
    FIELD(radiationLoad, true),
    DESIGN("boxOuterDims", outerDims, false),
    DESIGN("boxFit", fit, int(BoxDesign::FreeHeight)),
    DESIGN("boxRatio", ratio, int(BoxDesign::UserRatio)),
    DESIGN("boxRatioW", ratioW, 1.5),
    DESIGN("boxRatioH", ratioH, 2.5),
    DESIGN("boxRatioD", ratioD, 0.75),
    DESIGN("boxWidth_mm", width_mm, 310.0),
    DESIGN("boxHeight_mm", height_mm, 520.0),
    DESIGN("boxDepth_mm", depth_mm, 290.0),
    DESIGN("baffleThick_mm", baffleThick_mm, 22.0),
    DESIGN("baffleLayers", baffleLayers, 2),
    DESIGN("backThick_mm", backThick_mm, 15.0),
    DESIGN("sideThick_mm", sideThick_mm, 19.0),
    DESIGN("topBottomThick_mm", topBottomThick_mm, 21.0),
    DESIGN("dividerThick_mm", dividerThick_mm, 25.0),
    DESIGN("braceMode", braces, int(BoxDesign::BraceBars)),
    DESIGN("braceCount", braceCount, 3),
    DESIGN("braceWidth_mm", braceWidth_mm, 44.0),
    DESIGN("braceThick_mm", braceThick_mm, 22.0),
    DESIGN("bracePercent", bracePercent, 4.5),
    DESIGN("boxJoint", joint, int(BoxDesign::BaffleSidesTop)),
    DESIGN("sheetWidth_mm", sheetWidth_mm, 2500.0),
    DESIGN("sheetHeight_mm", sheetHeight_mm, 1250.0),
    DESIGN("kerf_mm", kerf_mm, 2.5),
    DESIGN("driverX_mm", driverX_mm, 120.0),
    DESIGN("driverY_mm", driverY_mm, 400.0),
    DESIGN("bandTop_Hz", bandTop_Hz, 180.0),
    DESIGN("listenDistance_m", listenDistance_m, 3.0),
    SavedField{"color", [](BoxModel &m) { m.color = QColor(0x12, 0xab, 0xef); },
               [](const BoxModel &m) {
                   // An invalid QColor has the name "#000000", the same as black. The separate
                   // word keeps an unset colour from passing as a black one.
                   return QVariant(m.color.isValid() ? m.color.name() : QStringLiteral("invalid"));
               }},
};
#undef FIELD
#undef DESIGN

// Finds the table entry for a key by a linear, case-sensitive search. The reference points into
// the constant table, so it stays valid for the whole run.
const SavedField &savedField(const QString &key)
{
    for (const SavedField &f : kSavedFields)
        if (key == QLatin1String(f.key))
            return f;
    // qFatal does not return, so the function needs no value here. A mistyped key in a data row
    // therefore ends the test program instead of failing a single row.
    qFatal("no saved field %s", qPrintable(key));
}

// Applies the setters in table order to one model. They do not undo one another: the three coil
// setters set isDVC again to the same value. The result holds a chain, an amplifier and coil
// values, so saving it calls for format 3.
BoxModel everyFieldSet()
{
    BoxModel m;
    for (const SavedField &f : kSavedFields)
        f.set(m);
    return m;
}

// Text that is not JSON, or whose top level is not an object, gives an empty object rather than an
// error; callers have to check for that.
QJsonObject parseObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Returns no bytes when the file cannot be opened, so a missing file looks the same as an empty
// one. Tests that compare contents need to know that there was something to read.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. A short write counts as failure, and the file is closed when f
// goes out of scope, so it can be read back at once.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// QARVEL_TEST_DATA has to be defined by the build as a string literal, since it is joined to "/"
// by the preprocessor's neighbouring-literal rule.
QString fixture(const char *name)
{
    return QStringLiteral(QARVEL_TEST_DATA "/") + QLatin1String(name);
}

// Lowers the largest file this process may write, as a full disk would; writes beyond it fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current limits are kept first, because the limit set below starts as a copy of them
        // and the destructor puts them back.
        getrlimit(RLIMIT_FSIZE, &saved);
        // The signal has to be ignored before the limit drops: its default action ends the
        // process, so a write past the limit would kill the test run.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // The soft limit alone is lowered. An unprivileged process may raise that again up to the
        // hard limit, whereas a lowered hard limit could not be undone.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit goes back up first, so that no write can raise
    // the signal once its former handler is in place again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    // The limit applies to the whole process, not to one file, so an object of this class should
    // live just as long as the write it is meant to break.
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

// Qt Test calls the private slots one after another on a single object. A slot whose name ends in
// _data fills a table, and the slot of the same name without the suffix then runs once per row,
// reading its columns with QFETCH.
class TestBoxModelIo : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEverySavedField_data();
    void roundTripKeepsEverySavedField();
    void projectRoundTripKeepsOrderAndClearsResults();
    void writerEmitsExactlyTheFileKeys();
    void fileBeginsWithItsType_data();
    void fileBeginsWithItsType();
    void encTypeIsWrittenWithLegacyFlags_data();
    void encTypeIsWrittenWithLegacyFlags();
    void unsetColourStaysUnset();

    void missingKeysGiveDefaults();
    void readRules_data();
    void readRules();
    void legacyFileLoads();
    void newerFormatLoadsAndIsFlagged();
    void versionFollowsTheFeaturesUsed_data();
    void versionFollowsTheFeaturesUsed();
    void projectElementsThatAreNotObjectsBecomeDefaults();
    void emptyProjectLoads();

    void badEnvelopesAreRejected_data();
    void badEnvelopesAreRejected();
    void missingFileIsReported();

    void failedOpenForWritingIsReported();
    void failedWriteLeavesExistingFileIntact();

    void sanitizeFilename_data();
    void sanitizeFilename();
    void projectBaseName_data();
    void projectBaseName();
    void projectBaseNameLooksUpEachDriverOnce();

private:
    // One directory for the whole run, removed with the test object. Tests that write here need
    // file names of their own, or they would read each other's files.
    QTemporaryDir tmp;
};

void TestBoxModelIo::roundTripKeepsEverySavedField_data()
{
    QTest::addColumn<QString>("key");
    // The row carries just the key, and the test looks the entry up again with savedField. A new
    // entry in the table becomes a new row by itself.
    for (const SavedField &f : kSavedFields)
        QTest::newRow(f.key) << QString::fromLatin1(f.key);
}

// One field at a time away from its default, through a real file and back.
void TestBoxModelIo::roundTripKeepsEverySavedField()
{
    QFETCH(QString, key);
    const SavedField &f = savedField(key);
    BoxModel m;
    f.set(m);
    // Guards the table itself: if the setter gave the default value, the comparison at the end
    // would pass even for a field that is not saved at all.
    QVERIFY(f.get(m) != f.get(BoxModel()));

    // Checks the spelling of the key in the table against the writer, so that a failure here is
    // told apart from one in reading the value back.
    QVERIFY(modelToJson(m).contains(key));
    const QString path = tmp.filePath(key + QStringLiteral(".tsbox"));
    QString error;
    QVERIFY2(saveTsbox(path, m, &error), qPrintable(error));
    const LoadResult r = loadTsboxFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The expected version comes from the model, because it depends on the row: 3 for "chain", for
    // example, but 2 for a field that plain files have too.
    QCOMPARE(r.version, formatVersionFor(m));
    QCOMPARE(r.models.size(), 1);
    QCOMPARE(f.get(r.models.first()), f.get(m));
}

void TestBoxModelIo::projectRoundTripKeepsOrderAndClearsResults()
{
    // The full model sits between two nearly default ones, so values that leak from one element
    // into the next, or a changed order, would show.
    QList<BoxModel> models{BoxModel(), everyFieldSet(), BoxModel()};
    models[0].name = QStringLiteral("first");
    models[2].name = QStringLiteral("third");
    models[2].encType = BoxModel::InfiniteBaffle;
    // Sets the computed results to values other than zero in all three models. Without this the
    // check for zeros after loading would prove nothing.
    for (BoxModel &m : models) {
        m.alpha = 1.5;
        m.fc = 42;
        m.qtc = 0.7;
        m.f3 = 38;
        m.eta0 = 0.004;
        m.splRef = 88;
        m.f2H = 610;
        m.bpFLow = 40;
        m.bpFHigh = 90;
        m.bpRippleDb = 1.2;
        m.bpPeakSpl = 95;
    }

    const QString path = tmp.filePath(QStringLiteral("three.tsproj"));
    QString error;
    QVERIFY2(saveTsproj(path, models, &error), qPrintable(error));
    const LoadResult r = loadTsprojFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.size(), 3);
    QCOMPARE(r.models[0].name, QStringLiteral("first"));
    QCOMPARE(r.models[2].name, QStringLiteral("third"));
    QCOMPARE(r.models[2].encType, int(BoxModel::InfiniteBaffle));
    // Compares the middle model with the one that was saved, field by field, and names the key
    // that differs in the failure message.
    for (const SavedField &f : kSavedFields)
        QVERIFY2(f.get(r.models[1]) == f.get(models[1]), f.key);
    for (const BoxModel &m : r.models) {
        const double results[] = {m.alpha, m.fc,     m.qtc,     m.f3,         m.eta0,     m.splRef,
                                  m.f2H,   m.bpFLow, m.bpFHigh, m.bpRippleDb, m.bpPeakSpl};
        // QCOMPARE on doubles allows a relative error, which is nothing when one side is zero, so
        // just an exact 0.0 passes here.
        for (double v : results)
            QCOMPARE(v, 0.0);
    }
    // Indented text, so that a file can be read and compared by a person.
    QVERIFY(readAll(path).contains("\n    \"models\": ["));
}

// Compares complete key lists, so a key too many fails just like a missing one. A new saved field
// has to go into kSavedFields, and into whenSet as well if a default model is written without it.
void TestBoxModelIo::writerEmitsExactlyTheFileKeys()
{
    // The signal chain, the amplifier and the radiation are written when the model has them
    // (away from the classic half space with its fixed air load), one coil's values when it has
    // two: a model without them is the file older builds wrote.
    const QStringList whenSet{QStringLiteral("chain"),          QStringLiteral("amplifier"),
                              QStringLiteral("radiationSpace"), QStringLiteral("radiationLoad"),
                              QStringLiteral("ReCoil"),         QStringLiteral("LeCoil_mH"),
                              QStringLiteral("BLCoil")};
    // These two flags have no entry in the table: the writer derives them from encType, and the
    // model has no such members of its own.
    QStringList expected{QStringLiteral("isVented"), QStringLiteral("isInfiniteBaffle")};
    for (const SavedField &f : kSavedFields) {
        if (!whenSet.contains(QLatin1String(f.key)))
            expected << QString::fromLatin1(f.key);
    }
    // QJsonObject returns its keys in sorted order, so the expected list has to be sorted the same
    // way before the two can be compared.
    expected.sort();
    QCOMPARE(modelToJson(BoxModel()).keys(), expected);
    // The full model has the conditional keys as well. The list is sorted again because they were
    // appended at the end.
    expected << whenSet;
    expected.sort();
    QCOMPARE(modelToJson(everyFieldSet()).keys(), expected);

    // The two envelopes differ in one member: a model file has an object under "model", a project
    // an array under "models". Neither may carry the other's, as the loaders tell them apart by
    // it.
    const QJsonObject box = tsboxDocument(BoxModel());
    QCOMPARE(box.value(QLatin1String("type")).toString(), QStringLiteral("tsbox"));
    QCOMPARE(box.value(QLatin1String("version")).toInt(), 2);
    QVERIFY(box.value(QLatin1String("model")).isObject());
    QVERIFY(!box.contains(QLatin1String("models")));

    const QJsonObject proj = tsprojDocument({BoxModel(), BoxModel()});
    QCOMPARE(proj.value(QLatin1String("type")).toString(), QStringLiteral("tsproj"));
    QCOMPARE(proj.value(QLatin1String("version")).toInt(), 2);
    QCOMPARE(proj.value(QLatin1String("models")).toArray().size(), 2);
    QVERIFY(!proj.contains(QLatin1String("model")));
}

void TestBoxModelIo::fileBeginsWithItsType_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<int>("models");
    // The count is 1 for a model file too, because the loader returns its single model in the same
    // list that it uses for projects.
    QTest::newRow("model") << false << 1;
    QTest::newRow("empty project") << true << 0;
    // Forty full models make the text far longer than the few kilobytes that are looked at, so a
    // "type" placed after them would be out of reach.
    QTest::newRow("project of forty models") << true << 40;
}

// The desktop tells a project from any JSON by its first few kilobytes: "type" and "version"
// come first however many models follow, and the text still reads back.
void TestBoxModelIo::fileBeginsWithItsType()
{
    QFETCH(bool, project);
    QFETCH(int, models);
    // The name differs by row, so that a save which wrote nothing cannot be hidden by the file of
    // an earlier row.
    const QString path = tmp.filePath(QStringLiteral("typed-%1-%2").arg(project).arg(models));
    QVERIFY(project ? saveTsproj(path, QList<BoxModel>(models, everyFieldSet()))
                    : saveTsbox(path, everyFieldSet()));
    const QByteArray text = readAll(path);
    // Every field set includes a chain: format 3 wherever a model is saved.
    const QByteArray version = models > 0 ? "3" : "2";
    // QJsonObject keeps its keys sorted, which would put "model" and "models" before "type".
    // Saving the plain document as it stands would therefore fail this check; the order of the
    // text has to be arranged by the save functions.
    const QByteArray head = project ? "{\n    \"type\": \"tsproj\",\n    \"version\": " + version
                                    : "{\n    \"type\": \"tsbox\",\n    \"version\": " + version;
    // Prints just the first 80 bytes on failure, enough to see the head without forty models in
    // the log.
    QVERIFY2(text.startsWith(head), text.left(80).constData());
    const LoadResult r = project ? loadTsprojFile(path) : loadTsboxFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.size(), models);
}

void TestBoxModelIo::encTypeIsWrittenWithLegacyFlags_data()
{
    // The rows use bare numbers instead of the enum's names, so a change in the numbering fails
    // here. The text in the file stays the same whatever the numbers are.
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isVented");
    QTest::addColumn<bool>("isInfiniteBaffle");
    QTest::newRow("sealed") << 0 << "sealed" << false << false;
    QTest::newRow("vented") << 1 << "vented" << true << false;
    QTest::newRow("infinite baffle") << 2 << "ib" << false << true;
    // Both bandpass types count as vented in the flags, although their text names a type of its
    // own.
    QTest::newRow("bandpass 4") << 3 << "bandpass4" << true << false;
    QTest::newRow("bandpass 6") << 4 << "bandpass6" << true << false;
    // Not ported: an older reader sees an unknown type, hence a sealed box, not a vented one
    // tuned to whatever fb the model still holds.
    QTest::newRow("passive radiator") << 5 << "passiveRadiator" << false << false;
    // A line's port (mass-loaded) is not a vented box's either.
    QTest::newRow("transmission line") << 7 << "transmissionLine" << false << false;
    QTest::newRow("mass-loaded line") << 8 << "massLoadedLine" << false << false;
    QTest::newRow("tapped horn") << 9 << "tappedHorn" << false << false;
    QTest::newRow("front-loaded horn") << 10 << "frontLoadedHorn" << false << false;
}

void TestBoxModelIo::encTypeIsWrittenWithLegacyFlags()
{
    QFETCH(int, encType);
    QFETCH(QString, text);
    QFETCH(bool, isVented);
    QFETCH(bool, isInfiniteBaffle);
    BoxModel m;
    m.encType = encType;
    const QJsonObject o = modelToJson(m);
    QCOMPARE(o.value(QLatin1String("encType")).toString(), text);
    QCOMPARE(o.value(QLatin1String("isVented")).toBool(), isVented);
    QCOMPARE(o.value(QLatin1String("isInfiniteBaffle")).toBool(), isInfiniteBaffle);
    // Reading back has to go by the text, not by the flags. A passive radiator is written with
    // both flags false, which alone would read as sealed (0) instead of 5.
    QCOMPARE(modelFromJson(o).encType, encType);
}

// An unset colour must not come back black: the page only assigns a palette colour to models
// whose colour is unset.
void TestBoxModelIo::unsetColourStaysUnset()
{
    const QJsonObject o = modelToJson(BoxModel());
    // A missing key would give an empty string here as well; that "color" is present in a default
    // model is checked by writerEmitsExactlyTheFileKeys.
    QCOMPARE(o.value(QLatin1String("color")).toString(), QString());
    QVERIFY(!modelFromJson(o).color.isValid());
}

void TestBoxModelIo::missingKeysGiveDefaults()
{
    // An empty object stands for the extreme case of an old file, in which no key is present.
    const BoxModel read = modelFromJson(QJsonObject());
    const BoxModel fresh;
    for (const SavedField &f : kSavedFields) {
        // The one field whose value for a missing key differs from a new model's: a new model has
        // true, a file without the key gives false.
        if (qstrcmp(f.key, "autoName") == 0)
            QCOMPARE(read.autoName, false); // files from before automatic naming
        else
            QVERIFY2(f.get(read) == f.get(fresh), f.key);
    }
}

void TestBoxModelIo::readRules_data()
{
    // A row is a JSON object with the key under test, the table key to read it by, and the value
    // expected after loading. The rows are grouped by the rule they pin.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    // Values of the wrong JSON type fall back to the default.
    QTest::newRow("number as string") << QByteArray(R"({"fs":"32"})") << "fs" << QVariant(0.0);
    // The default volume is 40, not 0, so this row shows that a value of the wrong type gives the
    // model's default rather than zero. The string "50" is not converted.
    QTest::newRow("volume as string")
        << QByteArray(R"({"volumeL":"50"})") << "volumeL" << QVariant(40.0);
    // A fraction is not rounded or cut off: 2.5 gives the default 1, not 2.
    QTest::newRow("integer with fraction")
        << QByteArray(R"({"numDrivers":2.5})") << "numDrivers" << QVariant(1);
    // 1e12 does not fit an int. It counts as unreadable and gives the default, unlike a number
    // that fits but lies outside a field's range, which is clamped.
    QTest::newRow("integer beyond int")
        << QByteArray(R"({"numDrivers":1e12})") << "numDrivers" << QVariant(1);
    // Database row ids are 64-bit: one beyond 32 bits binds that very row.
    QTest::newRow("driver id beyond 32 bits") << QByteArray(R"({"driverId":4398046510976})")
                                              << "driverId" << QVariant(qlonglong(4398046510976));
    // The largest signed 64-bit number is about 9.22e18, so 1e19 cannot be a row id and the model
    // is left without a driver.
    QTest::newRow("driver id beyond 64 bits")
        << QByteArray(R"({"driverId":1e19})") << "driverId" << QVariant(-1);
    QTest::newRow("driver id with fraction")
        << QByteArray(R"({"driverId":7.5})") << "driverId" << QVariant(-1);
    // -1 stands for no driver. Other negative ids are turned into it, so that code after loading
    // has a single value to test for.
    QTest::newRow("negative driver id")
        << QByteArray(R"({"driverId":-12})") << "driverId" << QVariant(-1);
    QTest::newRow("driver id as string")
        << QByteArray(R"({"driverId":"7"})") << "driverId" << QVariant(-1);
    // Flags have to be JSON booleans. 0 is not taken as false, so the default true stays.
    QTest::newRow("visible as number")
        << QByteArray(R"({"visible":0})") << "visible" << QVariant(true);
    QTest::newRow("name as number") << QByteArray(R"({"name":5})") << "name" << QVariant(QString());
    // An explicit null is treated like a value of the wrong type and gives the default of 20, not
    // 0.
    QTest::newRow("null number") << QByteArray(R"({"hpfFreq":null})") << "hpfFreq"
                                 << QVariant(20.0);

    // Ranged integers are clamped; counts are at least one.
    QTest::newRow("front shape high")
        << QByteArray(R"({"portFrontShape":5})") << "portFrontShape" << QVariant(1);
    // Clamping works at both ends: 5 becomes the highest shape, 1, and -1 becomes 0.
    QTest::newRow("front shape low")
        << QByteArray(R"({"portFrontShape":-1})") << "portFrontShape" << QVariant(0);
    QTest::newRow("front walls") << QByteArray(R"({"portFrontWalls":7})") << "portFrontWalls"
                                 << QVariant(3);
    QTest::newRow("port walls low")
        << QByteArray(R"({"portWalls":-2})") << "portWalls" << QVariant(0);
    QTest::newRow("front flare") << QByteArray(R"({"portFrontFlare":9})") << "portFrontFlare"
                                 << QVariant(2);
    QTest::newRow("flare low") << QByteArray(R"({"portFlare":-1})") << "portFlare" << QVariant(0);
    // 3 is one above the highest wiring mode and comes back as 2, the nearest valid number, not as
    // the default.
    QTest::newRow("wiring") << QByteArray(R"({"wiringMode":3})") << "wiringMode" << QVariant(2);
    QTest::newRow("mounting") << QByteArray(R"({"mounting":2})") << "mounting" << QVariant(1);
    QTest::newRow("no ports") << QByteArray(R"({"numPorts":0})") << "numPorts" << QVariant(1);
    QTest::newRow("negative front ports")
        << QByteArray(R"({"numPortsFront":-3})") << "numPortsFront" << QVariant(1);
    QTest::newRow("no drivers") << QByteArray(R"({"numDrivers":0})") << "numDrivers" << QVariant(1);
    QTest::newRow("no radiators") << QByteArray(R"({"numRadiators":0})") << "numRadiators"
                                  << QVariant(1);
    QTest::newRow("radiator mass as string")
        << QByteArray(R"({"prMmp_g":"120"})") << "prMmp_g" << QVariant(0.0);
    // Unlike portFrontShape, where 5 becomes 1, this value passes through as it is. Code that uses
    // portShape or dvcWiring after loading can therefore meet numbers outside the known ones.
    QTest::newRow("port shape unclamped")
        << QByteArray(R"({"portShape":5})") << "portShape" << QVariant(5);
    QTest::newRow("dvc wiring unclamped")
        << QByteArray(R"({"dvcWiring":7})") << "dvcWiring" << QVariant(7);

    // How the box is built: every number within reach of a real box, sheet or driver.
    QTest::newRow("a million braces")
        << QByteArray(R"({"braceCount":1000000})") << "braceCount" << QVariant(100);
    // Two is the upper bound for layers, so 3 comes back as 2.
    QTest::newRow("triple baffle")
        << QByteArray(R"({"baffleLayers":3})") << "baffleLayers" << QVariant(2);
    // The lower bound for a sheet side is 100 mm, so 5 is raised to 100 instead of falling back to
    // the default size.
    QTest::newRow("sheet a few mm wide")
        << QByteArray(R"({"sheetWidth_mm":5})") << "sheetWidth_mm" << QVariant(100.0);
    QTest::newRow("kerf of a chainsaw")
        << QByteArray(R"({"kerf_mm":50})") << "kerf_mm" << QVariant(20.0);
    QTest::newRow("negative wall")
        << QByteArray(R"({"sideThick_mm":-18})") << "sideThick_mm" << QVariant(0.0);
    // The floor is 0.01 and not 0, so a ratio read from a file is above zero. The listening
    // distance has a floor of 0.1 for the same kind of value.
    QTest::newRow("ratio side zero")
        << QByteArray(R"({"boxRatioD":0})") << "boxRatioD" << QVariant(0.01);
    QTest::newRow("listening at the cone")
        << QByteArray(R"({"listenDistance_m":0})") << "listenDistance_m" << QVariant(0.1);
    QTest::newRow("fit mode unknown") << QByteArray(R"({"boxFit":9})") << "boxFit" << QVariant(3);
    // The joint is kept as a name in the file. A name that is not known gives 0, whereas the fit
    // mode above is a number and is clamped, so that 9 becomes 3.
    QTest::newRow("joint unknown")
        << QByteArray(R"({"boxJoint":"dovetail"})") << "boxJoint" << QVariant(0);
    QTest::newRow("joint by name")
        << QByteArray(R"({"boxJoint":"sides-baffle-top"})") << "boxJoint" << QVariant(3);

    // The coil network: a model number this build does not know is the plain coil; an exponent
    // outside (0, 1] is unset and derived from Le at fLe.
    QTest::newRow("coil model 3") << QByteArray(R"({"coilModel":3})") << "coilModel" << QVariant(3);
    // 4 gives 0 and not 3: a network number is not a scale, so the nearest known one would be as
    // wrong as any other.
    QTest::newRow("coil model unknown")
        << QByteArray(R"({"coilModel":4})") << "coilModel" << QVariant(0);
    QTest::newRow("coil model negative")
        << QByteArray(R"({"coilModel":-1})") << "coilModel" << QVariant(0);
    QTest::newRow("coil model as string")
        << QByteArray(R"({"coilModel":"2"})") << "coilModel" << QVariant(0);
    // The upper end of the range belongs to it, so 1 is kept, while 1.5 in the next row becomes 0,
    // meaning unset, and is not clamped to 1.
    QTest::newRow("coil exponent 1") << QByteArray(R"({"coilN":1})") << "coilN" << QVariant(1.0);
    QTest::newRow("coil exponent above 1")
        << QByteArray(R"({"coilN":1.5})") << "coilN" << QVariant(0.0);
    QTest::newRow("coil exponent negative")
        << QByteArray(R"({"coilN":-0.5})") << "coilN" << QVariant(0.0);

    // The high-pass order is one of off, 12 and 24 dB/oct.
    QTest::newRow("hpf 3") << QByteArray(R"({"hpfOrder":3})") << "hpfOrder" << QVariant(2);
    // Orders between the known ones go down to the next lower one: 5 becomes 4, 3 becomes 2 and 1
    // becomes 0. Negative numbers count as off.
    QTest::newRow("hpf 5") << QByteArray(R"({"hpfOrder":5})") << "hpfOrder" << QVariant(4);
    QTest::newRow("hpf 1") << QByteArray(R"({"hpfOrder":1})") << "hpfOrder" << QVariant(0);
    QTest::newRow("hpf -4") << QByteArray(R"({"hpfOrder":-4})") << "hpfOrder" << QVariant(0);
    QTest::newRow("hpf 2") << QByteArray(R"({"hpfOrder":2})") << "hpfOrder" << QVariant(2);

    // Enclosure type: the string wins when present, the legacy flags decide otherwise.
    QTest::newRow("enc vented") << QByteArray(R"({"encType":"vented"})") << "encType"
                                << QVariant(1);
    // The names are compared exactly. A text that does not match gives sealed, here as in the next
    // row.
    QTest::newRow("enc case-sensitive")
        << QByteArray(R"({"encType":"Vented"})") << "encType" << QVariant(0);
    QTest::newRow("enc unknown") << QByteArray(R"({"encType":"horn"})") << "encType" << QVariant(0);
    // 3 is the number of a bandpass type inside the program, but the file holds names, so a number
    // is not accepted as a type.
    QTest::newRow("enc as number") << QByteArray(R"({"encType":3})") << "encType" << QVariant(0);
    // If the flags were looked at here the result would be 2, since they claim an infinite baffle.
    QTest::newRow("enc string beats flags")
        << QByteArray(R"({"encType":"sealed","isVented":true,"isInfiniteBaffle":true})")
        << "encType" << QVariant(0);
    QTest::newRow("legacy vented")
        << QByteArray(R"({"isVented":true})") << "encType" << QVariant(1);
    // Both flags set is a contradiction in an old file; the infinite baffle is tested first and
    // wins.
    QTest::newRow("legacy ib beats vented")
        << QByteArray(R"({"isVented":true,"isInfiniteBaffle":true})") << "encType" << QVariant(2);
    QTest::newRow("legacy not vented")
        << QByteArray(R"({"isVented":false})") << "encType" << QVariant(0);

    // Port walls: the older boolean counts only when "portWalls" is absent.
    QTest::newRow("shared wall") << QByteArray(R"({"portSharedWall":true})") << "portWalls"
                                 << QVariant(1);
    QTest::newRow("no shared wall")
        << QByteArray(R"({"portSharedWall":false})") << "portWalls" << QVariant(0);
    // With both keys present the result is 2 from the newer key; the boolean alone would have
    // given 1.
    QTest::newRow("walls beat shared wall")
        << QByteArray(R"({"portWalls":2,"portSharedWall":true})") << "portWalls" << QVariant(2);

    // A radiation space this build does not know is the classic half space.
    QTest::newRow("radiation space beyond the corner")
        << QByteArray(R"({"radiationSpace":4})") << "radiationSpace" << QVariant(1);
    // -1 gives 1, the half space, and is not clamped to 0, because 0 is a valid choice of its own,
    // as the next row shows.
    QTest::newRow("negative radiation space")
        << QByteArray(R"({"radiationSpace":-1})") << "radiationSpace" << QVariant(1);
    QTest::newRow("full space") << QByteArray(R"({"radiationSpace":0})") << "radiationSpace"
                                << QVariant(0);
    // As with the other flags, the number 1 does not count as true.
    QTest::newRow("radiation load as number")
        << QByteArray(R"({"radiationLoad":1})") << "radiationLoad" << QVariant(false);

    // A stored true is honoured; it is just a missing key that turns automatic naming off.
    QTest::newRow("auto name kept")
        << QByteArray(R"({"autoName":true})") << "autoName" << QVariant(true);
    // The reader returns QColor's own name, which is in lower case, so the letters of the expected
    // text differ from those in the file.
    QTest::newRow("colour hex") << QByteArray(R"({"color":"#D97706"})") << "color"
                                << QVariant(QStringLiteral("#d97706"));
    QTest::newRow("colour by name")
        << QByteArray(R"({"color":"red"})") << "color" << QVariant(QStringLiteral("#ff0000"));
    QTest::newRow("colour empty") << QByteArray(R"({"color":""})") << "color"
                                  << QVariant(QStringLiteral("invalid"));
    // "#12" has too few digits for any hex form that QColor knows, so the colour stays unset, as
    // it does for an empty string.
    QTest::newRow("colour nonsense")
        << QByteArray(R"({"color":"#12"})") << "color" << QVariant(QStringLiteral("invalid"));
}

void TestBoxModelIo::readRules()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    const QJsonObject o = parseObject(json);
    // A typing error in a row's JSON would parse to an empty object, and the rows that expect a
    // default would then pass without testing anything.
    QVERIFY(!o.isEmpty());
    // The expected value may have another number type than the field, such as an int for the
    // 64-bit driver id; QVariant compares numbers by value.
    QCOMPARE(savedField(key).get(modelFromJson(o)), expected);
}

void TestBoxModelIo::legacyFileLoads()
{
    const LoadResult r = loadTsboxFile(fixture("legacy_v1_keys.tsbox"));
    QVERIFY2(r.ok, qPrintable(r.error));
    // The version in the result is the file's own, not the one this build would write, so an old
    // file can be recognised after loading.
    QCOMPARE(r.version, 1);
    // The check for newer formats works in one direction: a version below the build's own does not
    // set it off.
    QVERIFY(!isNewerFormat(r));
    QCOMPARE(r.models.size(), 1);
    const BoxModel &m = r.models.first();
    QCOMPARE(m.name, QStringLiteral("Garage sub"));
    QCOMPARE(m.driverId, 12);
    QCOMPARE(m.encType, int(BoxModel::Vented));
    QCOMPARE(m.portWalls, 1);
    QCOMPARE(m.numPorts, 2);
    QCOMPARE(m.hpfOrder, 2);
    QCOMPARE(m.fb, 31.0);
    QCOMPARE(m.portWidth_mm, 100.0);
    QCOMPARE(m.hpfFreq, 20.0);
    // No radiator in a file from before radiators were modelled.
    QCOMPARE(m.numRadiators, 1);
    QCOMPARE(m.prSp_cm2, 0.0);
    QCOMPARE(m.prMmp_g, 0.0);
    QCOMPARE(m.prAddedMass_g, 0.0);
    // Loading a whole file follows the same rules for missing settings as modelFromJson: the name
    // is not automatic, the colour is unset and the model is visible.
    QVERIFY(!m.autoName);
    QVERIFY(!m.color.isValid());
    QVERIFY(m.visible);
}

void TestBoxModelIo::newerFormatLoadsAndIsFlagged()
{
    const LoadResult r = loadTsprojFile(fixture("newer_format_v4.tsproj"));
    QVERIFY2(r.ok, qPrintable(r.error));
    // A higher version is no error. The load succeeds, and the caller decides with isNewerFormat
    // whether to show the warning.
    QCOMPARE(r.version, 4);
    QVERIFY(isNewerFormat(r));
    QCOMPARE(newerFormatTitle(), QStringLiteral("Newer file format"));
    // The text names both versions, the file's from the argument and the build's own. Raising the
    // build's format changes this text, and at 4 the fixture would no longer count as newer, so
    // both have to be revised together.
    QCOMPARE(newerFormatText(r.version),
             QStringLiteral("This file was saved by a newer Qarvel (format v4; this build reads "
                            "v3). Unknown settings were ignored."));
    QCOMPARE(r.models.size(), 2);
    QCOMPARE(r.models[0].encType, int(BoxModel::Bandpass6));
    QCOMPARE(r.models[0].color, QColor(0x3b, 0x82, 0xf6));
    QCOMPARE(r.models[0].volumeL, 30.0);
    QCOMPARE(r.models[1].name, QStringLiteral("Front R"));
    QCOMPARE(r.models[1].encType, int(BoxModel::Sealed));
    QCOMPARE(r.models[1].numDrivers, 2);
    QVERIFY(!r.models[1].color.isValid());

    // The counterpart: a document that this build has just made must not set off the warning.
    QVERIFY(!isNewerFormat(loadTsproj(QJsonDocument(tsprojDocument({})).toJson())));
}

void TestBoxModelIo::versionFollowsTheFeaturesUsed_data()
{
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<int>("version");
    BoxModel chained;
    // A single stage with its default values is enough: what counts is that the chain is not
    // empty.
    chained.chain = {SignalStage{}};
    BoxModel amplified;
    amplified.amplifier.maxVoltage_Vrms = 40;
    // The flag and the wiring are keys that a default model is written with too, so they alone
    // need no higher version. The copy below adds one coil value, and that takes it to 3.
    BoxModel flaggedDual;
    flaggedDual.isDVC = true;
    flaggedDual.dvcWiring = 1;
    BoxModel coils = flaggedDual;
    coils.BLCoil = 6;
    // The high-pass order has a plain key of its own and is separate from the signal chain, so it
    // stays within format 2.
    BoxModel subsonic;
    subsonic.hpfOrder = BoxModel::Hpf24dB;
    BoxModel openBaffle;
    openBaffle.encType = BoxModel::OpenBaffle;
    QTest::newRow("plain model") << QList<BoxModel>{BoxModel()} << 2;
    QTest::newRow("subsonic high-pass alone") << QList<BoxModel>{subsonic} << 2;
    QTest::newRow("dual coils described only") << QList<BoxModel>{flaggedDual} << 2;
    QTest::newRow("signal chain") << QList<BoxModel>{chained} << 3;
    QTest::newRow("amplifier") << QList<BoxModel>{amplified} << 3;
    QTest::newRow("one coil's values") << QList<BoxModel>{coils} << 3;
    BoxModel horn;
    horn.encType = BoxModel::TappedHorn;
    QTest::newRow("open baffle") << QList<BoxModel>{openBaffle} << 3;
    QTest::newRow("tapped horn") << QList<BoxModel>{horn} << 3;
    BoxModel corner;
    corner.radiationSpace = BoxModel::EighthSpace;
    BoxModel loaded;
    loaded.radiationLoad = true;
    QTest::newRow("radiation space") << QList<BoxModel>{corner} << 3;
    QTest::newRow("piston radiation load") << QList<BoxModel>{loaded} << 3;
    // With no model there is nothing that calls for format 3, so the lower version is written.
    QTest::newRow("empty project") << QList<BoxModel>{} << 2;
    // One model is enough to raise the version of the whole project, wherever it stands; here it
    // lies between two plain ones.
    QTest::newRow("project, one model with a chain")
        << QList<BoxModel>{BoxModel(), chained, BoxModel()} << 3;
}

// A build that reads format 2 would drop a chain, an amplifier or one coil's values without a
// word: files that use them say format 3, so that it warns; others stay format 2, byte for
// byte the file it wrote, and this build reads both as its own.
void TestBoxModelIo::versionFollowsTheFeaturesUsed()
{
    QFETCH(QList<BoxModel>, models);
    QFETCH(int, version);
    // The row's tag becomes the file name, so a tag must not contain a slash or anything else the
    // file system refuses.
    const QString path = tmp.filePath(QStringLiteral("%1.tsproj").arg(QTest::currentDataTag()));
    QString error;
    QVERIFY2(saveTsproj(path, models, &error), qPrintable(error));
    const LoadResult r = loadTsprojFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.version, version);
    QVERIFY(!isNewerFormat(r));
    // Rows with one model are also checked as a model file, which has to reach the same version as
    // the project. Comparing the complete JSON of the model before and after shows whether a
    // setting was lost or changed.
    if (models.size() == 1) {
        QCOMPARE(tsboxDocument(models.first()).value(QLatin1String("version")).toInt(), version);
        QCOMPARE(modelToJson(r.models.first()), modelToJson(models.first()));
    }
}

void TestBoxModelIo::projectElementsThatAreNotObjectsBecomeDefaults()
{
    // The odd elements are a number, a string and a null, between two proper models.
    const LoadResult r = loadTsproj(
        R"({"type":"tsproj","version":2,"models":[{"name":"a"},7,"x",null,{"name":"b"}]})");
    QVERIFY2(r.ok, qPrintable(r.error));
    // An element that cannot be read still takes its place in the list. If it were dropped, "b"
    // would move from position 4 to 1.
    QCOMPARE(r.models.size(), 5);
    QCOMPARE(r.models[0].name, QStringLiteral("a"));
    QCOMPARE(r.models[4].name, QStringLiteral("b"));
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(r.models[i].name, QString());
        // 40 is the default volume, which shows that the element became a default model and not
        // one filled with zeros.
        QCOMPARE(r.models[i].volumeL, 40.0);
    }
}

void TestBoxModelIo::emptyProjectLoads()
{
    // The text has no "version" on purpose: a missing version is read as 1. An empty array is a
    // valid project, in contrast to a missing "models".
    const LoadResult r = loadTsproj(R"({"type":"tsproj","models":[]})");
    QVERIFY(r.ok);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.version, 1);
    QVERIFY(r.models.isEmpty());
}

void TestBoxModelIo::badEnvelopesAreRejected_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // Text that parses but has the wrong type or content gives one fixed message per file kind;
    // text that does not parse gives the parser's own message instead.
    const QString box = QStringLiteral("Not a valid .tsbox file.");
    const QString proj = QStringLiteral("Not a valid .tsproj file.");
    // Takes the expected wording from Qt's parser by running it on the same bytes, so the rows do
    // not depend on how a given Qt release phrases its errors.
    const auto jsonError = [](const QByteArray &bytes) {
        QJsonParseError e;
        QJsonDocument::fromJson(bytes, &e);
        return QStringLiteral("Not valid JSON: ") + e.errorString();
    };

    // The content would fit a model file, but the type decides: the "model" object does not make
    // up for it.
    QTest::newRow("model file typed as project")
        << false << QByteArray(R"({"type":"tsproj","version":2,"model":{}})") << box;
    QTest::newRow("model file without model")
        << false << QByteArray(R"({"type":"tsbox","version":2,"models":[{}]})") << box;
    QTest::newRow("model file type in capitals")
        << false << QByteArray(R"({"type":"TSBOX","model":{}})") << box;
    QTest::newRow("model file without type") << false << QByteArray(R"({"model":{}})") << box;
    QTest::newRow("model that is not an object")
        << false << QByteArray(R"({"type":"tsbox","model":[{"fs":30}]})") << box;
    // An array is valid JSON, so this is reported as a wrong file and not as a parse error.
    QTest::newRow("model file that is an array")
        << false << QByteArray(R"([{"type":"tsbox"}])") << box;
    QTest::newRow("project typed as model file")
        << true << QByteArray(R"({"type":"tsbox","models":[{"name":"a"}]})") << proj;
    QTest::newRow("project without models")
        << true << QByteArray(R"({"type":"tsproj","model":{"name":"a"}})") << proj;
    QTest::newRow("project models not an array")
        << true << QByteArray(R"({"type":"tsproj","models":{"name":"a"}})") << proj;
    QTest::newRow("project type as number")
        << true << QByteArray(R"({"type":2,"models":[{"name":"a"}]})") << proj;

    // The text breaks off inside the second model while the first is complete, so a loader that
    // kept what it had read so far would be caught.
    const QByteArray truncated = R"({"type":"tsproj","models":[{"name":"a"},{"na)";
    QTest::newRow("truncated project") << true << truncated << jsonError(truncated);
    // Zero bytes are a parse error too, not an empty model.
    QTest::newRow("empty model file") << false << QByteArray() << jsonError(QByteArray());
    const QByteArray trailingComma = R"({"type":"tsbox","model":{},})";
    QTest::newRow("trailing comma") << false << trailingComma << jsonError(trailingComma);
}

// A rejected file yields its message and no models at all, never part of a project.
void TestBoxModelIo::badEnvelopesAreRejected()
{
    QFETCH(bool, project);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const LoadResult r = project ? loadTsproj(bytes) : loadTsbox(bytes);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    QVERIFY(r.models.isEmpty());
    // A rejected file must not bring up the warning about newer formats on top of its error
    // message.
    QVERIFY(!isNewerFormat(r));
    // The prefix is 16 characters long, so a longer text means that the parser's reason really
    // follows it.
    if (error.startsWith(QLatin1String("Not valid JSON: ")))
        QVERIFY(error.size() > 16);
}

void TestBoxModelIo::missingFileIsReported()
{
    // No other test makes a file of this name in the shared directory.
    const LoadResult r = loadTsboxFile(tmp.filePath(QStringLiteral("nowhere.tsbox")));
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("Cannot open file."));
    QVERIFY(r.models.isEmpty());
}

void TestBoxModelIo::failedOpenForWritingIsReported()
{
    // A path below a regular file cannot be created, whoever runs the test.
    const QString blocker = tmp.filePath(QStringLiteral("blocker"));
    QVERIFY(writeAll(blocker, "x"));
    QString error;
    QVERIFY(!saveTsbox(blocker + QStringLiteral("/model.tsbox"), BoxModel(), &error));
    QCOMPARE(error, QStringLiteral("Cannot open file for writing."));
    // The error pointer may be null: the failure then shows in the return value alone.
    QVERIFY(!saveTsproj(blocker + QStringLiteral("/p.tsproj"), {BoxModel()}, nullptr));
    // The file in the way has to keep its content; the failed saves must neither replace nor empty
    // it.
    QCOMPARE(readAll(blocker), QByteArray("x"));
}

// The disk fills up mid-save: the save reports it, and the project saved before is untouched
// with no stray temporary file beside it.
void TestBoxModelIo::failedWriteLeavesExistingFileIntact()
{
    // A directory of its own, because the test lists its complete contents at the end and the
    // shared one holds files of other tests.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.tsproj"));
    QVERIFY(saveTsproj(path, {BoxModel()}));
    const QByteArray before = readAll(path);
    // readAll gives no bytes on failure, so without this check the comparison at the end could
    // pass on two empty results.
    QVERIFY(before.size() > 100);

    // Forty full models are far longer than the 512 bytes allowed below, so the write is bound to
    // hit the limit.
    const QList<BoxModel> bigger(40, everyFieldSet());
    QString error;
    // Starts as true, so that the check for false below can pass through the result of the save
    // alone.
    bool saved = true;
    {
        // The inner block ends the limit right after the save. It holds for the whole process, so
        // a test log written to a file would run into it too.
        const FileSizeLimit limit(512);
        saved = saveTsproj(path, bigger, &error);
    }
    QVERIFY(!saved);
    QVERIFY2(error.startsWith(QLatin1String("Cannot write file: ")), qPrintable(error));
    // The prefix has 19 characters; anything beyond it is the reason given for the failure.
    QVERIFY(error.size() > 19);
    QCOMPARE(readAll(path), before);
    // Hidden files are listed as well, since a temporary file whose name starts with a dot would
    // otherwise go unnoticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("project.tsproj")});
    QVERIFY(loadTsprojFile(path).ok);
}

void TestBoxModelIo::sanitizeFilename_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Slashes are dropped, spaces become underscores, and the double underscores left where a
    // slash stood are joined into one.
    QTest::newRow("automatic name") << "Driver / 40 L / sealed"
                                    << "Driver_40_L_sealed";
    QTest::newRow("empty") << ""
                           << "enclosure";
    // Letters outside ASCII are dropped like the punctuation. Nothing remains here, and an empty
    // result is replaced by the fixed name "enclosure".
    QTest::newRow("only disallowed") << "äöü/\\:*?\"<>|"
                                     << "enclosure";
    // The spaces turn into underscores and those at the edges are removed, so this text ends up
    // empty as well.
    QTest::newRow("only underscores and spaces") << " _ _ "
                                                 << "enclosure";
    QTest::newRow("underscore runs and edges") << "__a___b__"
                                               << "a_b";
    QTest::newRow("allowed punctuation") << "A-b+c.d_e"
                                         << "A-b+c.d_e";
    // The dots stay and the slashes go, so the result is one file name and cannot lead into
    // another directory.
    QTest::newRow("path separators") << "../../etc/passwd"
                                     << "....etcpasswd";
    QTest::newRow("spaces") << "My  big   box"
                            << "My_big_box";
    QTest::newRow("separator at edges") << " / x / "
                                        << "x";
    QTest::newRow("umlaut and quote") << "Wöofer 12\""
                                      << "Wofer_12";
    // Just the space character becomes an underscore; other white space is dropped, which joins
    // the letters around it.
    QTest::newRow("tab and newline") << "a\tb\nc"
                                     << "abc";
}

void TestBoxModelIo::sanitizeFilename()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(boxmodelio::sanitizeFilename(text), expected);
}

void TestBoxModelIo::projectBaseName_data()
{
    QTest::addColumn<QList<int>>("driverIds");
    QTest::addColumn<Makes>("makes");
    QTest::addColumn<QString>("expected");
    const Makes two{{1, QStringLiteral("Acme")}, {2, QStringLiteral("Other-Audio")}};

    // The number in front counts the models, the one without a driver included. The makes are
    // sorted, and the hyphen inside "Other-Audio" becomes an underscore because a hyphen separates
    // the makes.
    QTest::newRow("two makes and an unbound model")
        << QList<int>{2, -1, 1} << two << "3x_Acme-Other_Audio";
    // The make appears once although two models use it, while the count stays 2.
    QTest::newRow("same driver twice") << QList<int>{1, 1} << two << "2x_Acme";
    // Without any make to name, the count is left out too and the fixed name is used.
    QTest::newRow("no bound model") << QList<int>{-1, -1} << two << "enclosure";
    QTest::newRow("no models") << QList<int>{} << two << "enclosure";
    QTest::newRow("driver not in database") << QList<int>{9} << two << "enclosure";
    // A driver with an empty make adds nothing to the name, yet its model is still counted.
    QTest::newRow("empty make") << QList<int>{5, 1} << Makes{{5, QString()}, {1, "Acme"}}
                                << "2x_Acme";
    // Makes that differ just in case are taken as one, in the spelling of the first model.
    QTest::newRow("makes equal but for case")
        << QList<int>{1, 2} << Makes{{1, "acme"}, {2, "ACME"}} << "2x_acme";
    QTest::newRow("sorted without case")
        << QList<int>{1, 2, 3} << Makes{{1, "gamma"}, {2, "Alpha"}, {3, "beta"}}
        << "3x_Alpha-beta-gamma";
    // The make goes through the same kind of clean-up as other text: the slash disappears, the
    // spaces become single underscores and the dot stays.
    QTest::newRow("make with spaces and slash")
        << QList<int>{4} << Makes{{4, "Big / Loud Co."}} << "1x_Big_Loud_Co.";
}

void TestBoxModelIo::projectBaseName()
{
    QFETCH(QList<int>, driverIds);
    QFETCH(Makes, makes);
    QFETCH(QString, expected);
    QList<BoxModel> models;
    for (int id : driverIds) {
        BoxModel m;
        m.driverId = id;
        models.append(m);
    }
    // QMap::value returns an empty string for an id it does not hold, which is how the row with
    // driver 9 plays a driver missing from the database.
    const DriverMakeLookup lookup = [&makes](int id) { return makes.value(id); };
    QCOMPARE(deriveProjectFileBaseName(models, lookup), expected);
}

// A closed database gives no lookup; each bound driver is read at most once.
void TestBoxModelIo::projectBaseNameLooksUpEachDriverOnce()
{
    // Four default models, of which three get a driver below; the last stays unbound, so it must
    // be counted but not looked up.
    QList<BoxModel> models(4);
    models[0].driverId = 3;
    models[1].driverId = 3;
    models[2].driverId = 8;
    QCOMPARE(deriveProjectFileBaseName(models, DriverMakeLookup()), QStringLiteral("enclosure"));

    QList<int> asked;
    // The list is captured by reference, so the calls are recorded here even if the lookup object
    // is copied on the way.
    const DriverMakeLookup lookup = [&asked](int id) {
        asked.append(id);
        return QStringLiteral("M%1").arg(id);
    };
    QCOMPARE(deriveProjectFileBaseName(models, lookup), QStringLiteral("4x_M3-M8"));
    // Driver 3 is used twice and asked for once, in the order of the models. The extra parentheses
    // keep the macro from taking the comma in the list as the end of an argument.
    QCOMPARE(asked, (QList<int>{3, 8}));
}

// Starts the tests with a QCoreApplication, so they run without a display; QColor does not need a
// GUI application. The moc file is included below because the class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestBoxModelIo)
#include "tst_boxmodelio.moc"
