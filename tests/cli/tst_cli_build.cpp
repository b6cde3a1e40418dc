/*
 * Runs the build command on models saved to a temporary directory and checks its JSON, SVG and DXF
 * output against sizes worked out by hand, then checks the results and curves commands where they
 * depend on the same cabinet. Nearly everything starts from one vented 30 L box, worked(), which
 * initTestCase saves alone, next to an infinite baffle, and as an open baffle without a board
 * width. The expected numbers follow from that box, so changing one of its dimensions changes
 * figures in several tests. Error cases share one test, which expects exit code 2, one line of
 * error text and an unharmed model file.
 */
#include "tst_cli_support.h"

#include "engine/boxmodelio.h"
#include "support/woofers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// 30 L tuned to 40 Hz by a 60 mm port in a 3 mm tube, 300 × 450 mm outside, depth free, a
// doubled baffle, the 8-inch woofer (its cone taken as Sd 132.7 cm²) that takes 1.2 L.
BoxModel worked()
{
    // Fields not set below come from the test woofer and the model's defaults. The 18 mm panels
    // that the expected sizes count on are among them: 300 mm outside less two sides leaves 264
    // mm, and 450 mm leaves 414 mm.
    BoxModel m = testdrivers::wooferQts040();
    m.name = QStringLiteral("Worked");
    m.encType = BoxModel::Vented;
    m.volumeL = 30;
    m.fb = 40;
    m.portWidth_mm = 60;
    m.Sd_cm2 = 132.7;
    m.driverDisplacement_L = 1.2;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 300;
    m.design.height_mm = 450;
    m.design.baffleLayers = 2;
    return m;
}

// For commands that print a single object, as build does; results prints an array, so its test
// reads the JSON itself.
QJsonObject jsonOf(const CliRun &r)
{
    return outputJson(r).object();
}

// A panel's size with the longer side as w, so that a panel turned on the sheet still compares
// equal. The order by w and then h lets two lists be sorted and matched without regard to the
// order the panels were drawn in.
struct Rect
{
    double w, h;
    bool operator<(const Rect &o) const { return w != o.w ? w < o.w : h < o.h; }
    bool operator==(const Rect &o) const { return w == o.w && h == o.h; }
};

// The DXF as a CAD reader sees it: ezdxf prints each circle's radius and the size of each
// outline (four lines) on the PANEL layer, in mm to 0.1 mm.
QString ezdxfScript()
{
    // Takes the PANEL lines four at a time, so the DXF must hold the four lines of each outline
    // together and nothing else on that layer. The width and height come from the extremes of
    // their end points. With -c, the file name is sys.argv[1].
    return QStringLiteral(
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "print(doc.dxfversion)\n"
        "msp = doc.modelspace()\n"
        "for c in msp.query('CIRCLE'): print('C %.1f' % c.dxf.radius)\n"
        "lines = list(msp.query('LINE[layer==\"PANEL\"]'))\n"
        "for i in range(0, len(lines), 4):\n"
        "    xs = [p[0] for l in lines[i:i+4] for p in (l.dxf.start, l.dxf.end)]\n"
        "    ys = [p[1] for l in lines[i:i+4] for p in (l.dxf.start, l.dxf.end)]\n"
        "    a, b = max(xs) - min(xs), max(ys) - min(ys)\n"
        "    print('P %.1f %.1f' % (max(a, b), min(a, b)))\n");
}

} // namespace

class TestCliBuild : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void grossAndNetSideBySide();
    void overridesOfThePlan_data();
    void overridesOfThePlan();
    void svgIsAValidDrawingOfEverySheet();
    void dxfReadsBackInACadReader();
    void frdOnItsBaffle();
    // An open baffle builds as its board and wings, and its results give the dipole's figures.
    void openBaffleBuildsAsBoardAndWings();
    void errors_data();
    void errors();

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir tmp;
    QString model;
    // Two models: index 0 is the worked box, index 1 an infinite baffle. The error rows and the
    // plan's overrides pick them by these indices.
    QString project;
    QString boardless; // an open baffle whose board has no size
};

void TestCliBuild::openBaffleBuildsAsBoardAndWings()
{
    BoxModel ob = worked();
    ob.encType = BoxModel::OpenBaffle;
    ob.design.width_mm = 450;
    ob.design.height_mm = 900;
    ob.design.baffleFrame = BoxDesign::UFrame;
    ob.design.wingDepth_mm = 250;
    ob.design.sideThick_mm = 18;
    const QString path = tmp.filePath(QStringLiteral("ob.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(path, ob));

    const CliRun r = runCli({QStringLiteral("build"), path});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = jsonOf(r);
    const QJsonArray cuts = o.value(QLatin1String("cutList")).toArray();
    // Two baffle layers and two wings reaching 250 mm behind the 36 mm board.
    QCOMPARE(cuts.size(), 4);
    // The two baffle layers come first in the cut list, so index 2 is the first wing: 250 mm
    // behind the board plus the 36 mm beside it.
    QCOMPARE(cuts.at(2).toObject().value(QLatin1String("a_mm")).toDouble(), 286.0);
    const QJsonObject outer = o.value(QLatin1String("outer_mm")).toObject();
    // The board's 450 mm plus an 18 mm wing on each side.
    QCOMPARE(outer.value(QLatin1String("width")).toDouble(), 486.0);
    QCOMPARE(outer.value(QLatin1String("depth")).toDouble(), 286.0);
    // The board's own sizes and the dipole's figures, the hole clear of the board's edges.
    const QJsonObject board = o.value(QLatin1String("board")).toObject();
    QCOMPARE(board.value(QLatin1String("width_mm")).toDouble(), 450.0);
    QCOMPARE(board.value(QLatin1String("thickness_mm")).toDouble(), 36.0);
    // A key that is missing reads as 0, so this also shows that the figure is there.
    QVERIFY(board.value(QLatin1String("fEq")).toDouble() > 0);
    QVERIFY(!o.value(QLatin1String("hints"))
                 .toVariant()
                 .toStringList()
                 .join(u' ')
                 .contains(QStringLiteral("edge")));

    // Moved to 60 mm from the board's left edge, the cut-out runs over it.
    ob.design.driverX_mm = 60;
    // The program reads the model from disk, so each change has to be saved before the next run.
    // The hole is about 143 mm across, and its radius of 71.5 mm is more than the 60 mm to the
    // edge.
    QVERIFY(boxmodelio::saveTsbox(path, ob));
    const QStringList hints = jsonOf(runCli({QStringLiteral("build"), path}))
                                  .value(QLatin1String("hints"))
                                  .toVariant()
                                  .toStringList();
    QVERIFY2(hints.join(u'\n').contains(QStringLiteral("over the board's left edge")),
             qPrintable(hints.join(u'\n')));
    ob.design.driverX_mm = 0;
    QVERIFY(boxmodelio::saveTsbox(path, ob));

    const CliRun res = runCli({QStringLiteral("results"), path});
    QCOMPARE(res.exitCode, 0);
    const QJsonObject dipole =
        outputJson(res).array().at(0).toObject().value(QLatin1String("openBaffle")).toObject();
    QCOMPARE(dipole.value(QLatin1String("frame")).toString(), QStringLiteral("U"));
    // The way round the baffle must be longer than the 250 mm wings alone. This check also keeps a
    // missing value, read as 0, out of the division below.
    const double path_m = dipole.value(QLatin1String("path_m")).toDouble();
    QVERIFY(path_m > 0.25);
    // fEq is the frequency whose half wavelength equals the path, with sound at 344 m/s: a path of
    // 0.5 m would give 344 Hz.
    QVERIFY(std::abs(dipole.value(QLatin1String("fEq")).toDouble() - 344 / (2 * path_m)) < 1e-6);
}

void TestCliBuild::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    model = tmp.filePath(QStringLiteral("worked.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(model, worked()));
    BoxModel ib = worked();
    ib.name = QStringLiteral("Open");
    ib.encType = BoxModel::InfiniteBaffle;
    project = tmp.filePath(QStringLiteral("two.tsproj"));
    QVERIFY(boxmodelio::saveTsproj(project, {worked(), ib}));
    BoxModel ob = worked();
    ob.encType = BoxModel::OpenBaffle;
    // With no width there is no board to cut, which the BOARDLESS error row relies on.
    ob.design.width_mm = 0;
    boardless = tmp.filePath(QStringLiteral("boardless.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(boardless, ob));
}

// The port by hand: Leff = A·c²/(V·ω²), less 0.732·D; behind the 36 mm baffle a 66 mm tube.
void TestCliBuild::grossAndNetSideBySide()
{
    const CliRun r = runCli({QStringLiteral("build"), model});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = jsonOf(r);
    const QJsonObject v = o.value(QLatin1String("volumes_L")).toObject();
    const double omega = 2 * kPi * 40;
    // The effective length is about 0.1766 m; less the end correction of 0.0439 m, the port itself
    // is about 0.1327 m long.
    const double Lp = kPi * 0.03 * 0.03 * 344 * 344 / (0.030 * omega * omega) - 0.732 * 0.06;
    // The tube's outer radius is 33 mm, half of 60 plus the 3 mm wall. Only the part behind the 36
    // mm baffle takes up room in the box: about 96.6 mm of it, or 0.33 L.
    const double port = kPi * 33 * 33 * (Lp * 1000 - 36) / 1e6;
    QVERIFY(std::abs(v.value(QLatin1String("ports")).toDouble() - port) < 1e-6);
    QCOMPARE(v.value(QLatin1String("net")).toDouble(), 30.0);
    QVERIFY(std::abs(v.value(QLatin1String("gross")).toDouble() - (31.2 + port)) < 1e-6);
    // The same net volume reached from the outside in, which ties the external and wall figures to
    // the port and driver. The tolerance is a thousandth of a litre.
    const double byWalls = v.value(QLatin1String("external")).toDouble() -
                           v.value(QLatin1String("walls")).toDouble() -
                           v.value(QLatin1String("drivers")).toDouble() - port;
    QVERIFY(std::abs(byWalls - 30) < 1e-3);
    const QJsonObject outer = o.value(QLatin1String("outer_mm")).toObject();
    QCOMPARE(outer.value(QLatin1String("width")).toDouble(), 300.0);
    // The gross volume in mm³ over the inner cross-section, plus 36 mm of baffle and 18 mm of
    // back: about 288.5 + 54 = 342.5 mm.
    const double depth = (31.2 + port) * 1e6 / (264 * 414) + 54;
    QVERIFY(std::abs(outer.value(QLatin1String("depth")).toDouble() - depth) < 1e-6);
    // A port's pipe resonance is among the resonances, at c / (2·Leff).
    bool pipe = false;
    const QJsonArray resonances =
        o.value(QLatin1String("resonances")).toObject().value(QLatin1String("list")).toArray();
    for (const QJsonValue &x : resonances) {
        const QJsonObject res = x.toObject();
        if (res.value(QLatin1String("name")).toString().contains(QLatin1String("pipe"))) {
            pipe = true;
            // The resonance uses the effective length, so the end correction taken off above is
            // added back; it comes to about 974 Hz.
            const double leff = Lp + 0.732 * 0.06;
            QVERIFY(std::abs(res.value(QLatin1String("frequency_Hz")).toDouble() -
                             344 / (2 * leff)) < 1e-9);
        }
    }
    // Without this, a list with no pipe resonance would pass, as the loop would have compared
    // nothing.
    QVERIFY(pipe);
}

void TestCliBuild::overridesOfThePlan_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("baffleWidth");
    QTest::addColumn<int>("sheets");
    QTest::newRow("the model's plan") << QStringList() << 264.0 << 1;
    // In the default joint the baffle sits between the sides and is 264 mm wide; here it covers
    // their edges and takes the full 300 mm.
    QTest::newRow("baffle over everything")
        << QStringList{QStringLiteral("--joint"), QStringLiteral("baffle-top-sides")} << 300.0 << 1;
    // 600 × 500 mm holds one of the seven panels (each over 300 mm both ways) per sheet.
    QTest::newRow("small sheets") << QStringList{QStringLiteral("--sheet"),
                                                 QStringLiteral("600x500"),
                                                 QStringLiteral("--kerf"), QStringLiteral("0")}
                                  << 264.0 << 7;
}

void TestCliBuild::overridesOfThePlan()
{
    QFETCH(QStringList, options);
    QFETCH(double, baffleWidth);
    QFETCH(int, sheets);
    // The project holds two visible models, so --model is required; without it build refuses to
    // choose.
    const CliRun r = runCli(QStringList{QStringLiteral("build"), project, QStringLiteral("--model"),
                                        QStringLiteral("0")} +
                            options);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = jsonOf(r);
    const QJsonObject baffle = o.value(QLatin1String("cutList")).toArray().at(0).toObject();
    QCOMPARE(baffle.value(QLatin1String("name")).toString(), QStringLiteral("Baffle"));
    QCOMPARE(baffle.value(QLatin1String("a_mm")).toDouble(), baffleWidth);
    const QJsonObject plan = o.value(QLatin1String("sheets")).toObject();
    QCOMPARE(plan.value(QLatin1String("sheets")).toArray().size(), sheets);
}

void TestCliBuild::svgIsAValidDrawingOfEverySheet()
{
    const QString out = tmp.filePath(QStringLiteral("plan.svg"));
    const CliRun r = runCli({QStringLiteral("build"), model, QStringLiteral("--format"),
                             QStringLiteral("svg"), QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    int panels = 0;
    // atEnd is also true after a parse error, so the loop ends on a broken file as well, and
    // hasError has to be asked afterwards. The seven panels are two baffle layers, the back, the
    // top, the bottom and two sides.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.attributes().value(QLatin1String("class")) == QLatin1String("panel"))
            ++panels;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(panels, 7);
}

// The plan as a CAD program reads it: R12, the holes' radii, every panel at its cut size.
void TestCliBuild::dxfReadsBackInACadReader()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess probe;
    // The DXF is checked by another program's reader, and the test is skipped where Python or
    // ezdxf cannot be started.
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("python3-ezdxf is not installed (scripts/install-deps.sh installs it)");

    const QString out = tmp.filePath(QStringLiteral("plan.dxf"));
    QCOMPARE(runCli({QStringLiteral("build"), model, QStringLiteral("--format"),
                     QStringLiteral("dxf"), QStringLiteral("-o"), out})
                 .exitCode,
             0);
    QProcess p;
    p.start(python, {QStringLiteral("-c"), ezdxfScript(), out});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("AC1009"));

    // The JSON of the same model gives the cut sizes and hole diameters that the drawing must
    // hold.
    const QJsonObject o = jsonOf(runCli({QStringLiteral("build"), model}));
    QList<Rect> expected;
    QStringList radii;
    for (const QJsonValue &v : o.value(QLatin1String("cutList")).toArray()) {
        const QJsonObject panel = v.toObject();
        const double a = panel.value(QLatin1String("a_mm")).toDouble();
        const double b = panel.value(QLatin1String("b_mm")).toDouble();
        // Rounded to the 0.1 mm the script prints. A whole number divided by 10 gives the same
        // double as reading that decimal from text, so the exact comparison in Rect can hold.
        expected.append(
            {std::round(std::max(a, b) * 10) / 10, std::round(std::min(a, b) * 10) / 10});
        // Written in the script's own form, so a 66 mm hole becomes C 33.0 and the two lists can
        // be compared as text.
        for (const QJsonValue &h : panel.value(QLatin1String("holes")).toArray())
            radii.append(QStringLiteral("C %1").arg(
                h.toObject().value(QLatin1String("diameter_mm")).toDouble() / 2, 0, 'f', 1));
    }
    QList<Rect> read;
    QStringList circles;
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split(u' ');
        if (f.first() == QLatin1String("C"))
            circles.append(line);
        else
            read.append({f.value(1).toDouble(), f.value(2).toDouble()});
    }
    // Neither side promises an order, so the sizes and the circles are sorted before they are
    // compared.
    std::sort(expected.begin(), expected.end());
    std::sort(read.begin(), read.end());
    QVERIFY(expected == read);
    radii.sort();
    circles.sort();
    QCOMPARE(circles, radii);
    // Two baffle layers, each with the driver's 143 mm hole (1.1 × 130 mm) and the 66 mm tube.
    QCOMPARE(circles.size(), 4);
}

// The FRD of the box standing free: 6 dB under the half-space response far below the baffle
// step (less a little: the edges are 0.15–0.25 m from the driver, the listener 2 m away).
void TestCliBuild::frdOnItsBaffle()
{
    const QStringList frd{QStringLiteral("curves"), model, QStringLiteral("--format"),
                          QStringLiteral("frd")};
    const CliRun half = runCli(frd);
    const CliRun free = runCli(frd + QStringList{QStringLiteral("--on-baffle")});
    QCOMPARE(half.exitCode, 0);
    QCOMPARE(free.exitCode, 0);
    QVERIFY(free.out.contains("* On its baffle, free standing"));
    QVERIFY(!half.out.contains("baffle"));
    // Returns the second column, the level, of the first line that is not a comment. If both
    // outputs held no data the drop would be 0 and fail the range below.
    auto firstLevel = [](const QByteArray &text) {
        for (const QByteArray &line : text.split('\n')) {
            if (!line.startsWith('*') && !line.isEmpty())
                return line.split(' ').value(1).toDouble();
        }
        return 0.0;
    };
    // Going from half space to full space halves the pressure, 20·log10(2) = 6.02 dB; the lower
    // limit leaves room for the edges' small effect at the first frequency.
    const double drop = firstLevel(half.out) - firstLevel(free.out);
    QVERIFY2(drop > 5.7 && drop < 6.05, qPrintable(QString::number(drop)));
}

// MODEL, PROJECT and BOARDLESS stand for files, and errors() puts their paths in. Each message is
// only the part of the error text that must appear.
void TestCliBuild::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString b = QStringLiteral("build");
    QTest::newRow("format") << QStringList{b, "MODEL", "--format", "pdf"} << "json, svg or dxf";
    QTest::newRow("sheet") << QStringList{b, "MODEL", "--sheet", "2440"} << "WIDTHxHEIGHT";
    QTest::newRow("negative kerf") << QStringList{b, "MODEL", "--kerf", "-1"} << "kerf";
    QTest::newRow("joint") << QStringList{b, "MODEL", "--joint", "mitre"} << "top-sides-baffle";
    QTest::newRow("no such model") << QStringList{b, "PROJECT", "--model", "5"} << "no model '5'";
    QTest::newRow("two visible models") << QStringList{b, "PROJECT"} << "2 visible models";
    QTest::newRow("infinite baffle")
        << QStringList{b, "PROJECT", "--model", "1"} << "no box to build";
    QTest::newRow("open baffle without a board")
        << QStringList{b, "BOARDLESS"} << "give the board a width and height";
    const QString c = QStringLiteral("curves");
    QTest::newRow("impedance on a baffle")
        << QStringList{c, "MODEL", "--format", "zma", "--on-baffle"} << "only to --format frd";
    QTest::newRow("infinite baffle standing free")
        << QStringList{c, "PROJECT", "--format", "frd", "--model", "1", "--on-baffle"}
        << "no box to stand";
    // Both words become the same path, so the drawing would land on the model it is made from.
    QTest::newRow("over its own file")
        << QStringList{b, "MODEL", "--format", "svg", "-o", "MODEL"} << "would replace";
}

void TestCliBuild::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Only an argument that matches a word entirely is replaced; args is this run's own copy, so
    // the data row is not changed.
    for (QString &a : args) {
        if (a == QLatin1String("MODEL"))
            a = model;
        else if (a == QLatin1String("PROJECT"))
            a = project;
        else if (a == QLatin1String("BOARDLESS"))
            a = boardless;
    }
    const CliRun r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine() && r.errText().contains(message), qPrintable(r.errText()));
    // Nothing was written over the model.
    QVERIFY(boxmodelio::loadTsboxFile(model).ok);
}

QTEST_GUILESS_MAIN(TestCliBuild)
#include "tst_cli_build.moc"
