#include "engine/boxbuild.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kC = 344.0;

// An 8-inch woofer (Sd 220 cm²: ka = 1 at 651 Hz) in a sealed 30 L box 300 × 450 mm outside.
BoxModel box()
{
    BoxModel m;
    m.name = QStringLiteral("B");
    m.fs = 30;
    m.Qms = 3.6;
    m.Qes = 0.45;
    m.Qts = 0.4;
    m.Vas_L = 50;
    m.Re = 6;
    m.BL = 8;
    m.mms_g = 30;
    m.Sd_cm2 = 220;
    m.volumeL = 30;
    m.driverDisplacement_L = 0.8;
    m.driverCutout_mm = 182;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 300;
    m.design.height_mm = 450;
    return m;
}

bool mentions(const QStringList &hints, const QString &text)
{
    for (const QString &h : hints) {
        if (h.contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestBoxBuild : public QObject
{
    Q_OBJECT
private slots:
    void hints_data();
    void hints();
    void baffleStepScalesWithTheBaffle();
};

void TestBoxBuild::hints_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("said");
    // Inner 264 × 414 mm: the height mode at 344 / 0.828 = 415 Hz is inside the band up to
    // the cone's 651 Hz, and out of one crossed over at 300 Hz.
    QTest::newRow("height mode in the band") << box() << "height standing wave at 415 Hz" << true;
    BoxModel crossed = box();
    crossed.design.bandTop_Hz = 300;
    QTest::newRow("crossed over below it") << crossed << "standing wave" << false;
    BoxModel unknown = box();
    unknown.driverDisplacement_L = 0;
    QTest::newRow("displacement not given") << unknown << "displacement is not given" << true;
    QTest::newRow("displacement given") << box() << "displacement" << false;
    BoxModel guessed = box();
    guessed.driverCutout_mm = 0;
    QTest::newRow("cut-out from the cone") << guessed << "cut-out of 184 mm is 1.10" << true;
    BoxModel crowded = box();
    crowded.numDrivers = 3;
    QTest::newRow("three drivers on a 414 mm front") << crowded << "do not all fit" << true;
    BoxModel vented = box();
    vented.encType = BoxModel::Vented;
    vented.fb = 25;
    vented.portWidth_mm = 80;
    // A 745 mm tube in a box 274 mm deep inside.
    QTest::newRow("port longer than the box is deep")
        << vented << "longer than the box is deep" << true;
    BoxModel near = vented;
    near.fb = 45;
    near.portWidth_mm = 100; // 296 mm behind the baffle, 10 mm short of the back
    QTest::newRow("port end against the back wall") << near << "from the back wall" << true;
    BoxModel tiny = box();
    tiny.design.sheetWidth_mm = 400;
    tiny.design.sheetHeight_mm = 300;
    QTest::newRow("sides larger than the sheet") << tiny << "larger than the sheet" << true;

    // The 182 mm cut-out on the 300 mm front: centred it leaves 59 mm to either side; 100 mm
    // from the left it leaves 9 mm, under the 18 mm side wall; 80 mm from it, it runs 11 mm over.
    QTest::newRow("centred cut-out clear of the edges") << box() << "of wood to the" << false;
    BoxModel offCentre = box();
    offCentre.design.driverX_mm = 100;
    QTest::newRow("cut-out within a wall of the left edge")
        << offCentre << "leaves 9 mm of wood to the front's left edge" << true;
    BoxModel over = box();
    over.design.driverX_mm = 80;
    QTest::newRow("cut-out over the left edge")
        << over << "runs 11 mm over the front's left edge" << true;
    // An open baffle's 400 × 600 mm board: 120 mm from the left the hole leaves 29 mm, enough
    // for one 18 mm layer, not for a doubled 36 mm board.
    BoxModel board = box();
    board.encType = BoxModel::OpenBaffle;
    board.design.width_mm = 400;
    board.design.height_mm = 600;
    board.design.driverX_mm = 120;
    QTest::newRow("board, rim wider than the board") << board << "of wood to the" << false;
    BoxModel doubled = board;
    doubled.design.baffleLayers = 2;
    QTest::newRow("doubled board, rim narrower than it")
        << doubled << "leaves 29 mm of wood to the board's left edge" << true;
    BoxModel guessedBoard = board;
    guessedBoard.driverCutout_mm = 0;
    QTest::newRow("board, cut-out from the cone")
        << guessedBoard << "cut-out of 184 mm is 1.10" << true;
}

void TestBoxBuild::hints()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, text);
    QFETCH(bool, said);
    const boxbuild::Build b = boxbuild::compute(model, kC);
    QVERIFY(b.geometry.ok() || (b.openBaffle() && !b.cuts.panels.isEmpty()));
    QVERIFY2(mentions(b.hints, text) == said, qPrintable(b.hints.join(u'\n')));
}

// Every length of the front doubled, the listener twice as far: the same step an octave
// lower. The scan's 1/96-octave steps bound the error.
void TestBoxBuild::baffleStepScalesWithTheBaffle()
{
    BoxModel small = box();
    small.design.driverX_mm = 120;
    small.design.driverY_mm = 300;
    BoxModel large = small;
    large.volumeL = 8 * small.volumeL;
    large.driverDisplacement_L = 0;
    large.design.width_mm = 600;
    large.design.height_mm = 900;
    large.design.sideThick_mm = large.design.topBottomThick_mm = 36;
    large.design.driverX_mm = 240;
    large.design.driverY_mm = 600;
    large.design.listenDistance_m = 4;
    const boxbuild::BaffleStep s = boxbuild::compute(small, kC).baffle;
    const boxbuild::BaffleStep l = boxbuild::compute(large, kC).baffle;
    QVERIFY(s.computed && l.computed);
    QVERIFY(s.halfStep_Hz > 0 && s.firstPeak_Hz > s.halfStep_Hz);
    QVERIFY2(std::abs(l.halfStep_Hz / s.halfStep_Hz - 0.5) < 0.004,
             qPrintable(QString::number(l.halfStep_Hz / s.halfStep_Hz)));
    QVERIFY(std::abs(l.firstPeak_Hz / s.firstPeak_Hz - 0.5) < 0.01);
    QVERIFY(std::abs(l.firstPeak_dB - s.firstPeak_dB) < 0.05);
}

QTEST_GUILESS_MAIN(TestBoxBuild)
#include "tst_boxbuild.moc"
