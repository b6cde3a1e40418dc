// The enclosure document: each change is one step that its inverse undoes exactly, the views
// hear of it through one signal, and every stored model carries the engine's derived state.

#include "enclosure/documentloads.h"
#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"
#include "engine/modelstate.h"
#include "support/woofers.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <numbers>

class TestEnclosureDocument : public QObject
{
    Q_OBJECT
private slots:
    void inverseRestoresDocument_data();
    void inverseRestoresDocument();
    void changesSignalOnce_data();
    void changesSignalOnce();
    void removingKeepsASensibleCurrent_data();
    void removingKeepsASensibleCurrent();
    void storedModelsCarryDerivedState();
    void loadedProjectDerivesEveryModel();
    void speedOfSoundRecomputesEveryModel();
    void oversizedProjectIsRefusedUnchanged();
};

namespace {

// A vented box of 40 L tuned to 35 Hz with one round 75 mm port, on a 30 Hz woofer.
BoxModel vented(const QString &name, double volumeL = 40, double fb = 35)
{
    BoxModel m = testdrivers::wooferQts040();
    m.name = name;
    m.autoName = false;
    m.encType = BoxModel::Vented;
    m.volumeL = volumeL;
    m.fb = fb;
    m.portWidth_mm = 75;
    return m;
}

// Helmholtz: the port's effective length that tunes V litres to fb with n ports of area A.
double effectiveLength(double area, double volumeL, double fb, double c)
{
    // Compliance of the enclosed air, V / (rho c^2), with the volume converted to cubic metres.
    // The density cancels in the result, leaving A c^2 / (V w^2): 40 L at 35 Hz with the 75 mm
    // port and c = 344 m/s gives about 0.270 m.
    const double cab = volumeL * 0.001 / (1.2 * c * c);
    const double w = 2 * std::numbers::pi * fb;
    return area / (1.2 * cab * w * w);
}

// In square metres, from the 75 mm diameter that vented() sets; the two must change together.
const double kPortArea = std::numbers::pi * 0.075 * 0.075 / 4;

// What a file of the document would hold, plus which model is current.
QByteArray snapshot(const EnclosureDocument &doc)
{
    // The comparison is of serialised text, so a field that tsprojDocument() does not write goes
    // unnoticed here. The index is added to catch a change that restores the models but not the
    // selection.
    return QJsonDocument(boxmodelio::tsprojDocument(doc.models())).toJson() + "current " +
           QByteArray::number(doc.currentIndex());
}

// Leaves A, B and C at 0, 1 and 2 with B current, so that there is a model on each side of the
// current one. The rows below rely on these indices. Appending selects the new model, hence the
// select() at the end.
void fill(EnclosureDocument &doc)
{
    doc.appendModel(vented(QStringLiteral("A")));
    doc.appendModel(vented(QStringLiteral("B"), 60, 30));
    doc.appendModel(vented(QStringLiteral("C"), 25, 45));
    doc.select(1);
}

using Step = std::function<void(EnclosureDocument &)>;

} // namespace

void TestEnclosureDocument::inverseRestoresDocument_data()
{
    // Each row: one change, and its inverse built from what the change returned or what was
    // read before it.
    QTest::addColumn<Step>("change");
    QTest::newRow("set model") << Step([](EnclosureDocument &d) {
        BoxModel m = d.at(1);
        m.volumeL = 75;
        // setModelAt() hands back the model it replaced, which is all the inverse needs.
        const BoxModel old = d.setModelAt(1, m);
        d.setModelAt(1, old);
    });
    // Inserting makes the new model current, so removing it is not enough: the earlier selection
    // has to be put back as well.
    QTest::newRow("insert") << Step([](EnclosureDocument &d) {
        const int previous = d.currentIndex();
        const int index = d.insertModel(0, vented(QStringLiteral("new")));
        d.removeModel(index);
        d.select(previous);
    });
    // No select() is needed here, because the reinserted model becomes current by itself.
    QTest::newRow("remove current") << Step([](EnclosureDocument &d) {
        const int previous = d.currentIndex();
        const BoxModel removed = d.removeModel(previous);
        d.insertModel(previous, removed);
    });
    // The order goes A B C, B C A, A B C. The current index must also end at 1 again, since the
    // snapshot includes it.
    QTest::newRow("move") << Step([](EnclosureDocument &d) {
        d.moveModel(0, 2);
        d.moveModel(2, 0);
    });
    // The whole model is put back instead of the old name, so anything else the rename changes is
    // undone too.
    QTest::newRow("rename") << Step([](EnclosureDocument &d) {
        const BoxModel before = d.at(2);
        d.renameModel(2, QStringLiteral("renamed"));
        d.setModelAt(2, before);
    });
    QTest::newRow("select") << Step([](EnclosureDocument &d) {
        const int previous = d.currentIndex();
        d.select(2);
        d.select(previous);
    });
    // resetModels() returns the old list but not the old selection, which therefore has to be read
    // first.
    QTest::newRow("reset") << Step([](EnclosureDocument &d) {
        const int previous = d.currentIndex();
        const QList<BoxModel> old = d.resetModels({vented(QStringLiteral("only"))}, 0);
        d.resetModels(old, previous);
    });
}

void TestEnclosureDocument::inverseRestoresDocument()
{
    QFETCH(Step, change);
    EnclosureDocument doc;
    fill(doc);
    const QByteArray before = snapshot(doc);
    change(doc);
    QCOMPARE(snapshot(doc), before);
}

void TestEnclosureDocument::changesSignalOnce_data()
{
    QTest::addColumn<Step>("change");
    QTest::addColumn<QStringList>("expected"); // signal name and argument, in order
    // Storing an unchanged model still signals; the document does not compare it with the old one.
    QTest::newRow("set model") << Step([](EnclosureDocument &d) { d.setModelAt(2, d.at(2)); })
                               << QStringList{"changed 2"};
    // With three models present the new one gets index 3 and becomes current.
    QTest::newRow("append") << Step([](EnclosureDocument &d) { d.appendModel(BoxModel()); })
                            << QStringList{"added 3", "current 3"};
    QTest::newRow("insert before current")
        << Step([](EnclosureDocument &d) { d.insertModel(0, BoxModel()); })
        << QStringList{"added 0", "current 0"};
    QTest::newRow("remove other") << Step([](EnclosureDocument &d) { d.removeModel(2); })
                                  << QStringList{"removed 2"};
    // B stays the current model but moves from index 1 to 0, and that alone must be signalled.
    // Removing index 2, as in the row above, leaves the current index as it was, so it is silent.
    QTest::newRow("remove before current") << Step([](EnclosureDocument &d) { d.removeModel(0); })
                                           << QStringList{"removed 0", "current 0"};
    QTest::newRow("move") << Step([](EnclosureDocument &d) { d.moveModel(2, 0); })
                          << QStringList{"moved 2"};
    QTest::newRow("select same") << Step([](EnclosureDocument &d) { d.select(1); })
                                 << QStringList{};
    // Index 7 is out of range with three models, which clears the selection; an edit at an invalid
    // index, by contrast, is ignored.
    QTest::newRow("select none") << Step([](EnclosureDocument &d) { d.select(7); })
                                 << QStringList{"current -1"};
    QTest::newRow("invalid edit") << Step([](EnclosureDocument &d) { d.setModelAt(9, BoxModel()); })
                                  << QStringList{};
    // The selection goes from 1 to none without a currentChanged, so a view has to read the
    // current index again when it hears the reset.
    QTest::newRow("reset") << Step([](EnclosureDocument &d) { d.resetModels({}, -1); })
                           << QStringList{"reset"};
}

void TestEnclosureDocument::changesSignalOnce()
{
    QFETCH(Step, change);
    QFETCH(QStringList, expected);
    EnclosureDocument doc;
    // Filled before the connections are made, so that these appends and the select() are not
    // heard.
    fill(doc);
    QStringList heard;
    // Builds a listener for signals with one index. The returned lambda outlives this call, so it
    // copies the label pointer and refers only to the test's own list.
    auto note = [&heard](const char *what) {
        return [&heard, what](int i) { heard << QStringLiteral("%1 %2").arg(what).arg(i); };
    };
    connect(&doc, &EnclosureDocument::modelAdded, this, note("added"));
    connect(&doc, &EnclosureDocument::modelRemoved, this, note("removed"));
    connect(&doc, &EnclosureDocument::modelChanged, this, note("changed"));
    // This signal carries two indices, so it needs its own listener; only the origin is noted.
    connect(&doc, &EnclosureDocument::modelMoved, this,
            [&heard](int from, int) { heard << QStringLiteral("moved %1").arg(from); });
    connect(&doc, &EnclosureDocument::currentChanged, this, note("current"));
    connect(&doc, &EnclosureDocument::reset, this, [&heard] { heard << QStringLiteral("reset"); });
    change(doc);
    QCOMPARE(heard, expected);
}

void TestEnclosureDocument::removingKeepsASensibleCurrent_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("expectedName"); // empty: no current model
    // Removing B at 1 moves C down to 1, so the index stays and the model changes.
    QTest::newRow("current, the next takes its place") << 1 << 1 << "C";
    // Nothing follows C, so the index falls back from 2 to 1, which is B.
    QTest::newRow("current and last, the one before") << 2 << 2 << "B";
    // C stays current while its index drops from 2 to 1.
    QTest::newRow("before the current") << 2 << 0 << "C";
    QTest::newRow("after the current") << 0 << 2 << "A";
}

void TestEnclosureDocument::removingKeepsASensibleCurrent()
{
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(QString, expectedName);
    EnclosureDocument doc;
    fill(doc);
    doc.select(current);
    doc.removeModel(removed);
    QVERIFY(doc.hasCurrent());
    QCOMPARE(doc.at(doc.currentIndex()).name, expectedName);

    // Does not depend on the row: removing the only model leaves no current one.
    EnclosureDocument single;
    single.appendModel(vented(QStringLiteral("A")));
    single.removeModel(0);
    QCOMPARE(single.currentIndex(), -1);
}

void TestEnclosureDocument::storedModelsCarryDerivedState()
{
    EnclosureDocument doc;
    doc.setSpeedOfSound(344);
    BoxModel m = vented(QStringLiteral("A"));
    // The effective length of 270 mm less the end correction of 0.614 * 75 mm, about 46 mm, leaves
    // a tube of some 224 mm, and the depth is cut to that.
    m.portInsertDepth_mm = 900; // deeper than the port is long
    doc.appendModel(m);

    const double leff = effectiveLength(kPortArea, 40, 35, 344);
    const BoxModel &stored = doc.at(0);
    // The port's harmonic is c / leff, here 344 / 0.270, or about 1273 Hz.
    QVERIFY(std::abs(stored.f2H - 344 / leff) < 1e-9 * stored.f2H);
    QCOMPARE(stored.fc, 35.0);
    QVERIFY(std::abs(stored.alpha - 50.0 / 40.0) < 1e-12);
    // A tube protruding its whole length has an unflanged inner end, and the depth is cut to
    // that length.
    QVERIFY(std::abs(stored.portInsertDepth_mm -
                     (leff - (0.732 - (0.849 - 0.613) / 2) * 0.075) * 1000) < 1e-6);
    // Checked before the next line dereferences it.
    QVERIFY(doc.stateAt(0).mainPort);
    QCOMPARE(doc.stateAt(0).mainPort->geometry.insertDepth_mm, stored.portInsertDepth_mm);

    // A sealed box has no port: no harmonic is left over from the vented model.
    m = doc.at(0);
    m.encType = BoxModel::Sealed;
    doc.setModelAt(0, m);
    QCOMPARE(doc.at(0).f2H, 0.0);
    QVERIFY(!doc.stateAt(0).mainPort);
}

// The fault the page had: after a load only the current model got its port harmonic, so a
// report exported straight away showed "—" for every other model.
void TestEnclosureDocument::loadedProjectDerivesEveryModel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.tsproj"));
    // Saved without passing through a document, and kept as the source of the expected values
    // below.
    const QList<BoxModel> file = {vented(QStringLiteral("A")), vented(QStringLiteral("B"), 60, 30),
                                  vented(QStringLiteral("C"), 25, 45)};
    QVERIFY(boxmodelio::saveTsproj(path, file));

    EnclosureDocument doc;
    doc.setSpeedOfSound(344);
    const boxmodelio::LoadResult r = documentloads::loadProject(
        doc, path, [](int i) { return QColor::fromHsv(i * 40, 200, 200); });
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(doc.count(), 3);
    QCOMPARE(doc.currentIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        const double leff = effectiveLength(kPortArea, file[i].volumeL, file[i].fb, 344);
        QVERIFY2(std::abs(doc.at(i).f2H - 344 / leff) < 1e-9 * doc.at(i).f2H,
                 qPrintable(QStringLiteral("model %1: f2H %2").arg(i).arg(doc.at(i).f2H)));
        // The hues 0, 40 and 80 differ, so a colour given to the wrong index shows up.
        QCOMPARE(doc.at(i).color, QColor::fromHsv(i * 40, 200, 200));
    }
}

void TestEnclosureDocument::speedOfSoundRecomputesEveryModel()
{
    EnclosureDocument doc;
    doc.setSpeedOfSound(344);
    fill(doc);
    // Created after the first speed and the fill, so it counts only the resets that follow.
    QSignalSpy resets(&doc, &EnclosureDocument::reset);
    doc.setSpeedOfSound(300);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(pp::g_C, 300.0);
    // Model B, 60 L at 30 Hz. For a fixed tuning leff grows with c^2, so the harmonic goes as 1 /
    // c: it rises from about 1.40 to 1.61 kHz when c falls from 344 to 300.
    const double leff = effectiveLength(kPortArea, 60, 30, 300);
    QVERIFY(std::abs(doc.at(1).f2H - 300 / leff) < 1e-9 * doc.at(1).f2H);

    // Zero and negative speeds leave the old value in place and cause no further reset.
    for (double ignored : {0.0, -5.0}) {
        doc.setSpeedOfSound(ignored);
        QCOMPARE(doc.speedOfSound(), 300.0);
    }
    QCOMPARE(resets.size(), 1);
    // pp::g_C is global and outlives this document, so 300 would otherwise carry over into later
    // tests.
    doc.setSpeedOfSound(344);
}

void TestEnclosureDocument::oversizedProjectIsRefusedUnchanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tsproj"));
    // One model above the limit, the smallest file that must be refused.
    QVERIFY(boxmodelio::saveTsproj(
        path, QList<BoxModel>(EnclosureDocument::kMaxProjectModels + 1, BoxModel())));
    EnclosureDocument doc;
    fill(doc);
    const QByteArray before = snapshot(doc);
    const boxmodelio::LoadResult r = documentloads::loadProject(doc, path, {});
    QVERIFY(!r.ok);
    // The number is spelled out in the message, so changing kMaxProjectModels means changing it
    // here too.
    QVERIFY(r.error.contains(QStringLiteral("at most 500")));
    QCOMPARE(snapshot(doc), before);
}

// The document needs no widgets, and QColor works without a GUI application.
QTEST_GUILESS_MAIN(TestEnclosureDocument)
#include "tst_enclosure_document.moc"
