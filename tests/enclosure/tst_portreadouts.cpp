// The words of the port panel's read-outs: numbers to the panel's decimals, dashes where no
// tube was computed, and the too-large warning in the theme's error colour.

#include "enclosure/portreadouts.h"

#include "engine/portgeometry.h"
#include "support/portinputs.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTest>

using portgeometry::PortInput;
using portgeometry::PortSection;
using portgeometry::PortShape;

// The meta-type system carries PortInput and PortSection through addColumn, newRow and QFETCH. The
// macro specialises a template, so it has to stand at global scope and ahead of the first table
// that uses the types.
Q_DECLARE_METATYPE(PortInput)
Q_DECLARE_METATYPE(PortSection)

namespace {

using portinputs::roundPort;
using portinputs::slot;

// An en dash, not a hyphen. The texts are compared whole, so a look-alike character would fail.
const QString kDash = QStringLiteral("\u2013");

QString warning(const char *words)
{
    // The colour is read from the theme at each call, so the same words give a different string
    // after a mode switch. The two-argument arg() fills both places in one pass, so the words are
    // not searched again for place markers.
    return QStringLiteral("<span style='color:%1;'>%2</span>")
        .arg(Theme::instance()->statusError().name(QColor::HexRgb), QLatin1String(words));
}

} // namespace

class TestPortReadouts : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void warningFollowsTheTheme();
};

void TestPortReadouts::texts_data()
{
    QTest::addColumn<PortInput>("input");
    QTest::addColumn<PortSection>("section");
    QTest::addColumn<QStringList>("texts"); // area, surface, air, in box, length, per port, f2H
    QTest::addColumn<bool>("inBoxVisible");
    QTest::addColumn<bool>("perPortVisible");

    const auto main = PortSection::Main;
    QTest::newRow("round 75 mm, 40 L, 35 Hz")
        << roundPort(40, 35, 75) << main
        << QStringList{"44.2 cm²", "507.4 cm²", "0.951 L", "0 L", "<b>215 mm</b>", "", "1272.9 Hz"}
        << true << false;
    // The tube's wall counts in the box: 0.515 L over 10 cm is 51.5 cm², more than the 44.2 cm²
    // bore.
    QTest::newRow("round port protruding 100 mm")
        << roundPort(40, 35, 75, 100) << main
        << QStringList{"44.2 cm²",      "517.1 cm²", "0.970 L",  "0.515 L",
                       "<b>219 mm</b>", "",          "1272.9 Hz"}
        << true << false;
    // Area is that of one bore while the air counts both: 2 x 44.2 cm² x 48.6 cm gives about 4.29
    // L.
    QTest::newRow("two ports with bracing surface") <<
        [] {
            PortInput in = roundPort(40, 35, 75, 0, 2);
            in.extraSurface_cm2 = 12.5;
            return in;
        }() << main << QStringList{"44.2 cm²",      "1156.7 cm² (+12.5)", "4.291 L", "0 L",
                                   "<b>486 mm</b>", "486 mm each",        "636.4 Hz"}
                                                    << true << true;
    QTest::newRow("slot 200 x 25 mm, two walls")
        << slot(40, 35, 200, 25, 2) << main
        << QStringList{"50.0 cm²", "1062.9 cm²", "1.181 L", kDash, "<b>236 mm</b>", "", "1124.7 Hz"}
        << false << false;
    // Only the length and what depends on it are lost: the area (pi x 5² / 4 = 19.6 cm²) and the
    // harmonic keep their numbers. The per-port text stays hidden despite two ports.
    QTest::newRow("too large, main section")
        << roundPort(200, 60, 50, 0, 2) << main
        << QStringList{"19.6 cm²", kDash,       kDash, kDash, warning("Dimensions too large"),
                       "",         "21041.4 Hz"}
        << true << false;
    // The front section uses shorter words and keeps the per-port text visible, as a dash.
    QTest::newRow("too large, front section")
        << roundPort(200, 60, 50, 0, 2) << PortSection::Front
        << QStringList{"19.6 cm²", kDash, kDash, kDash, warning("Too large"), kDash, "21041.4 Hz"}
        << true << true;
    // Without a tuning there is nothing to call too large, so the length is a plain dash and no
    // warning.
    QTest::newRow("no tuning") << roundPort(40, 0, 75) << main
                               << QStringList{kDash, kDash, kDash, kDash, kDash, kDash, kDash}
                               << true << false;
    QTest::newRow("no chamber, front")
        << slot(0, 60, 100, 50, 0, 2) << PortSection::Front
        << QStringList{kDash, kDash, kDash, kDash, kDash, kDash, kDash} << false << false;
    // A zero area is still printed as a number; the harmonic turns into a dash.
    QTest::newRow("zero bore: no air column")
        << roundPort(40, 35, 0) << main
        << QStringList{"0.0 cm²", kDash, kDash, kDash, warning("Dimensions too large"), "", kDash}
        << true << false;
}

void TestPortReadouts::texts()
{
    QFETCH(PortInput, input);
    QFETCH(PortSection, section);
    QFETCH(QStringList, texts);
    QFETCH(bool, inBoxVisible);
    QFETCH(bool, perPortVisible);
    const PortReadoutTexts t = PortReadouts::texts(portgeometry::compute(input, section));
    QCOMPARE(t.area, texts[0]);
    QCOMPARE(t.surface, texts[1]);
    QCOMPARE(t.airVolume, texts[2]);
    QCOMPARE(t.volumeInBox, texts[3]);
    QCOMPARE(t.length, texts[4]);
    // Hidden per-port text is not compared, so the entry in such rows is only a filler that keeps
    // the list at seven. The in-box text is compared even when hidden, as in the slot row.
    if (t.perPortVisible)
        QCOMPARE(t.perPort, texts[5]);
    QCOMPARE(t.harmonic, texts[6]);
    QCOMPARE(t.volumeInBoxVisible, inBoxVisible);
    QCOMPARE(t.perPortVisible, perPortVisible);
}

// A panel showing the warning rewords it in the new theme's error colour on a switch.
void TestPortReadouts::warningFollowsTheTheme()
{
    // Has to come before the first setMode, so that whatever is stored under the standard paths
    // lands in test folders and not among the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    Theme::instance()->setMode(Theme::Dark);
    // Taken while the dark mode is active; a later call would give the light colour.
    const QString dark = warning("Dimensions too large");
    PortReadouts panel(QStringLiteral("encPort"), true);
    panel.showGeometry(portgeometry::compute(roundPort(200, 60, 50, 0, 2)));
    auto *length = panel.findChild<QLabel *>(QStringLiteral("encPortLength"));
    // Stops here on a missing label, before the pointer is used.
    QVERIFY(length);
    QCOMPARE(length->text(), dark);
    // showGeometry is not called again and no event loop runs before the comparison, so the panel
    // has to reword its label by itself, during the switch.
    Theme::instance()->setMode(Theme::Light);
    // Without a real difference between the two error colours, a label left unchanged would pass
    // the next check.
    QVERIFY(warning("Dimensions too large") != dark);
    QCOMPARE(length->text(), warning("Dimensions too large"));
}

QTEST_MAIN(TestPortReadouts)
#include "tst_portreadouts.moc"
