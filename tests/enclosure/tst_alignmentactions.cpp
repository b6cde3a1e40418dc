// Sizing the current model's box without the page: an alignment is one undoable step that writes
// the closed-box or vented relations' volume and tuning, and a driver it refuses is told why with
// the model left as it was.

#include "enclosure/alignmentactions.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "support/woofers.h"
#include "widgets/prompts.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUndoStack>

#include <cmath>

class TestAlignmentActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void alignmentIsOneStepOrARefusal_data();
    void alignmentIsOneStepOrARefusal();
    void portSizedOnlyAfterAPortWasSized();
};

void TestAlignmentActions::alignmentIsOneStepOrARefusal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("volumeL"); // 0: refused
    QTest::addColumn<double>("fb");      // 0: not written
    QTest::addColumn<QString>("refusal");
    // Closed box: Vb = Vas / ((Qtc/Qts)² − 1), Vas 50 L.
    const auto closed = [](double qtc, double qts) {
        const double r = qtc / qts;
        return 50 / (r * r - 1);
    };
    const int sealed = BoxModel::Sealed;
    QTest::newRow("Butterworth, Qts 0.40")
        << int(AlignmentKind::Butterworth) << sealed << 0.4 << closed(0.7071, 0.4) << 0.0 << "";
    QTest::newRow("Bessel, Qts 0.40")
        << int(AlignmentKind::Bessel) << sealed << 0.4 << closed(0.5774, 0.4) << 0.0 << "";
    QTest::newRow("Butterworth, Qts 0.75: refused")
        << int(AlignmentKind::Butterworth) << sealed << 0.75 << 0.0 << 0.0
        << "Butterworth alignment";
    // The B4 fit equals Vas and fs at Qts 0.4.
    QTest::newRow("B4, Qts 0.40") << int(AlignmentKind::B4) << int(BoxModel::Vented) << 0.4 << 50.0
                                  << 30.0 << "";
    QTest::newRow("C4, Qts 0.20: refused") << int(AlignmentKind::C4) << int(BoxModel::Vented) << 0.2
                                           << 0.0 << 0.0 << "C4 vented alignment";
}

void TestAlignmentActions::alignmentIsOneStepOrARefusal()
{
    QFETCH(int, kind);
    QFETCH(int, encType);
    QFETCH(double, qts);
    QFETCH(double, volumeL);
    QFETCH(double, fb);
    QFETCH(QString, refusal);
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    AlignmentActions alignment(&doc, &actions, nullptr);
    BoxModel m = testdrivers::wooferQts040();
    m.encType = encType;
    m.volumeL = 33;
    m.fb = 41;
    m.Qts = qts;
    m.Qes = qts * m.Qms / (m.Qms - qts);
    actions.append(m, QStringLiteral("Add model"));
    doc.undoStack()->clear();

    prompts::ScriptedPrompts prompts;
    alignment.apply(AlignmentKind(kind));
    if (volumeL == 0) {
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, refusal);
        QVERIFY(!prompts.asked()[0].text.isEmpty());
        QCOMPARE(doc.at(0).volumeL, 33.0);
        QCOMPARE(doc.undoStack()->count(), 0);
        return;
    }
    QVERIFY(prompts.asked().isEmpty());
    QVERIFY2(std::abs(doc.at(0).volumeL - volumeL) < 1e-6 * volumeL,
             qPrintable(QString::number(doc.at(0).volumeL)));
    QCOMPARE(doc.at(0).fb, fb > 0 ? fb : 41.0);
    QCOMPARE(doc.undoStack()->undoText(), QStringLiteral("Apply alignment"));
    doc.undoStack()->undo();
    QCOMPARE(doc.at(0).volumeL, 33.0);
}

// The line under the port follows a port that was sized, never a refusal.
void TestAlignmentActions::portSizedOnlyAfterAPortWasSized()
{
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    AlignmentActions alignment(&doc, &actions, nullptr);
    BoxModel m = testdrivers::wooferQts040();
    m.encType = BoxModel::Vented;
    m.volumeL = 50;
    m.fb = 30;
    m.portWidth_mm = 50;
    m.pe_W = 100;
    // Behind a subsonic filter, so that the cone does not unload under the tuning (which would
    // ask first).
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 21;
    actions.append(m, QStringLiteral("Add model"));
    QSignalSpy sized(&alignment, &AlignmentActions::portSized);
    prompts::ScriptedPrompts prompts;

    alignment.sizePortForXmax(); // no Xmax: refused
    QCOMPARE(sized.count(), 0);
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked()[0].title, QStringLiteral("Size port for Xmax"));

    m = doc.at(0);
    m.xmax_mm = 6;
    doc.setModelAt(0, m);
    alignment.sizePortForXmax();
    QCOMPARE(sized.count(), 1);
    QCOMPARE(doc.undoStack()->undoText(), QStringLiteral("Size port for Xmax"));
    const QString size = QString::number(doc.at(0).portWidth_mm, 'f', 1);
    QVERIFY2(sized[0][0].toString().startsWith(QStringLiteral("Diameter %1 mm: ").arg(size)),
             qPrintable(sized[0][0].toString()));
}

QTEST_MAIN(TestAlignmentActions)
#include "tst_alignmentactions.moc"
