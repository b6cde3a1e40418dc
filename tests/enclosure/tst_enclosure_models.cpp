// The model list of the enclosure page: names, colours, the four buttons, the swatch, the colour
// chooser and reordering.

#include "tst_enclosure_support.h"

#include "enclosure/modelnames.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

using namespace enclosuretest;

// Drives the model list of the enclosure page through its own widgets and checks that list, boxes
// and stored models agree. All tests but numberedNames(), which calls the naming function
// directly, build their own Fixture, add models with click() or addDriverModel() and then read
// f.current() or modelList(). A slot ending in _data feeds its rows to the slot of the same name.
// Prompts are answered by a ScriptedPrompts object created before the click that opens them. Tests
// that need item rectangles show the page first, since these depend on a finished layout.
class TestEnclosureModels : public QObject
{
    Q_OBJECT
private slots:
    void automaticNames_data();
    void automaticNames();
    void boundDriverNamesTheModel();
    void nextColorTakesFirstFreeThenReusesByCount();
    void duplicateNeverTakesAUsedColourWhileOneIsFree();
    void numberedNames_data();
    void numberedNames();
    void sameDriverTwiceGetsNumberedNames();
    void duplicateCopiesNameRules_data();
    void duplicateCopiesNameRules();
    void renameRules_data();
    void renameRules();
    void removeKeepsNeighbourAndLastClearsAll();
    void listItemsShowSummaryAndState();
    void swatchClickHidesButKeepsSelection();
    void textClickSelectsWithoutHiding();
    void reorderKeepsCurrentModel();
    void colourChooserStoresPickedColour();
    void nameWithMarkupShowsAsWritten();
};

namespace {

// Looks the list up by its object name on each call, so the name given on the page and the one
// here must stay the same.
QListWidget *list(const Fixture &f)
{
    return f.child<QListWidget>("encModelList");
}

// QPushButton::click() runs directly connected slots before it returns, so checks can follow at
// once and the page need not be shown. On a disabled button it does nothing.
void click(const Fixture &f, const char *button)
{
    f.child<QPushButton>(button)->click();
}

} // namespace

// QTest wants the exact column type, hence 40.0 and not 40 in the double columns. Each row sets
// both volumes, also where the expected name must ignore one of them.
void TestEnclosureModels::automaticNames_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<double>("rear");
    QTest::addColumn<double>("front");
    QTest::addColumn<bool>("isobaric");
    QTest::addColumn<QString>("name");
    QTest::newRow("sealed 40") << kSealed << 40.0 << 40.0 << false << "Driver / 40 L / sealed";
    // Litres are rounded to whole numbers in the name: 55.6 becomes 56. The front volume of 40
    // must not show up for this type.
    QTest::newRow("vented 55.6") << kVented << 55.6 << 40.0 << false << "Driver / 56 L / vented";
    // The name carries no litres for this type, although the volume box holds 40.
    QTest::newRow("ib") << kIB << 40.0 << 40.0 << false << "Driver / IB / IB";
    // The pair reads rear plus front, and the isobaric mounting adds the "iso" suffix.
    QTest::newRow("bp4 iso") << kBP4 << 25.0 << 12.0 << true << "Driver / 25+12 L / BP4 iso";
    QTest::newRow("bp6") << kBP6 << 30.0 << 20.0 << false << "Driver / 30+20 L / BP6";
}

void TestEnclosureModels::automaticNames()
{
    QFETCH(int, typeIndex);
    QFETCH(double, rear);
    QFETCH(double, front);
    QFETCH(bool, isobaric);
    QFETCH(QString, name);
    Fixture f;
    click(f, "encAddModel");
    // The start state of a model without a driver: generic first part, sealed, 40 L. The rows
    // below change it from here.
    QCOMPARE(f.current().name, QStringLiteral("Driver / 40 L / sealed"));
    f.setType(typeIndex);
    f.box("encVolume")->setValue(rear);
    f.box("encFrontVol")->setValue(front);
    f.combo("encMounting")->setCurrentIndex(isobaric ? 1 : 0);
    QCOMPARE(f.current().name, name);
}

void TestEnclosureModels::boundDriverNamesTheModel()
{
    Fixture f;
    f.page->addDriverModel(f.idB);
    QCOMPARE(f.current().name, QStringLiteral("Brand Sub12 / 40 L / sealed"));
    // A driver that is no longer listed falls back to the generic part.
    QVERIFY(f.db->deleteDriver(f.idB));
    f.page->refreshDriverList();
    // The edit makes the page build the name again after the driver is gone. Going to 41 also
    // proves that the text is new and not the old one with its first part replaced.
    f.box("encVolume")->setValue(41);
    QCOMPARE(f.current().name, QStringLiteral("Driver / 41 L / sealed"));
}

// Fills the palette one model at a time and asks for the next colour before each click, so the
// prediction and the colour the model really gets are both checked.
void TestEnclosureModels::nextColorTakesFirstFreeThenReusesByCount()
{
    Fixture f;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    // With two entries or more, row 1 holds palette[1], which the removal at the end relies on.
    QVERIFY(palette.size() >= 2);
    for (int i = 0; i < palette.size(); ++i) {
        QCOMPARE(f.page->nextColor(), palette[i]);
        click(f, "encAddModel");
        QCOMPARE(f.current().color, palette[i]);
    }
    // Every entry in use: the entry at (model count) modulo (palette size).
    QCOMPARE(f.page->nextColor(), palette[palette.size() % palette.size()]);
    // This model shares a colour, and the count becomes size + 1. With 8 entries the steps are 8 %
    // 8 = 0, then 9 % 8 = 1.
    click(f, "encAddModel");
    QCOMPARE(f.page->nextColor(), palette[(palette.size() + 1) % palette.size()]);

    // Removing a model frees its colour for the next one.
    list(f)->setCurrentRow(1);
    // As many models as palette entries remain, so reuse by count would give palette[0]. Expecting
    // palette[1] shows that a free entry wins over the count.
    click(f, "encRemoveModel");
    QCOMPARE(f.page->nextColor(), palette[1]);
}

// Three models use palette[0] to palette[2], so the copy must get palette[3] and not the colour of
// its original. The palette needs at least four entries for this.
void TestEnclosureModels::duplicateNeverTakesAUsedColourWhileOneIsFree()
{
    Fixture f;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    click(f, "encAddModel");
    click(f, "encAddModel");
    click(f, "encAddModel");
    // Adding leaves the newest model current, so the first one is selected again. The copy must
    // then land right behind it at index 1, not at the end.
    list(f)->setCurrentRow(0);
    click(f, "encDuplicateModel");
    QCOMPARE(f.page->currentModelIndex(), 1);
    QCOMPARE(f.current().color, palette[3]);
    QCOMPARE(f.page->modelList().size(), 4);
}

void TestEnclosureModels::numberedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("free") << "Sub" << QStringList{"Other"} << "Sub";
    QTest::newRow("taken once") << "Sub" << QStringList{"Sub"} << "Sub (2)";
    // The gap is filled: 2 and 4 are taken, so the result is 3 and not 5.
    QTest::newRow("first free number")
        << "Sub" << QStringList{"Sub", "Sub (2)", "Sub (4)"} << "Sub (3)";
    // An existing number is taken off before counting, otherwise the result would be "Sub (2)
    // (2)".
    QTest::newRow("copy of a numbered name")
        << "Sub (2)" << QStringList{"Sub", "Sub (2)"} << "Sub (3)";
    // Taking the number off here would leave an empty name, so the text counts as the base and
    // gets a number of its own.
    QTest::newRow("number that is the whole name") << "(2)" << QStringList{"(2)"} << "(2) (2)";
    // A name may contain %1 or %2. Building the result with QString::arg() on the name as a
    // pattern would replace them.
    QTest::newRow("percent signs kept") << "50%1 %2" << QStringList{"50%1 %2"} << "50%1 %2 (2)";
}

void TestEnclosureModels::numberedNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, numbered);
    QCOMPARE(modelnames::numbered(name, taken), numbered);
}

// Two models of one driver and box would read the same in the list, legends and report; the
// second is numbered, keeps its number through an edit and shows its full name as the tooltip.
void TestEnclosureModels::sameDriverTwiceGetsNumberedNames()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idA);
    QCOMPARE(f.page->modelList()[0].name, QStringLiteral("Acme W8 / 40 L / sealed"));
    QCOMPARE(f.current().name, QStringLiteral("Acme W8 / 40 L / sealed (2)"));
    f.box("encVolume")->setValue(41);
    // At 41 L the automatic name no longer clashes with the first model, so the number goes. Back
    // at 40 L it clashes again and "(2)" returns.
    QCOMPARE(f.current().name, QStringLiteral("Acme W8 / 41 L / sealed"));
    f.box("encVolume")->setValue(40);
    QCOMPARE(f.current().name, QStringLiteral("Acme W8 / 40 L / sealed (2)"));
    QVERIFY(list(f)->item(1)->toolTip().startsWith(QStringLiteral("Acme W8 / 40 L / sealed (2)")));
}

void TestEnclosureModels::duplicateCopiesNameRules_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("copyName");
    // The copy would show the same automatic name as its original: it is numbered.
    QTest::newRow("auto-named") << false << "Acme W8 / 40 L / sealed (2)";
    QTest::newRow("named by user") << true << "Mine (copy)";
}

void TestEnclosureModels::duplicateCopiesNameRules()
{
    QFETCH(bool, renamed);
    QFETCH(QString, copyName);
    Fixture f;
    f.page->addDriverModel(f.idA);
    if (renamed) {
        // The answer has to be queued before the click, because the prompt is opened and answered
        // inside it.
        prompts::ScriptedPrompts prompts;
        prompts.answerText(QStringLiteral("Mine"));
        click(f, "encRenameModel");
    }
    // Kept by value: after the duplication f.current() means the copy, and the original would be
    // out of reach.
    const BoxModel original = f.current();
    click(f, "encDuplicateModel");
    const BoxModel &copy = f.current();
    QCOMPARE(copy.name, copyName);
    // The copy inherits the naming mode. A copy of a user-named model stays user-named, so later
    // edits do not replace "Mine (copy)".
    QCOMPARE(copy.autoName, !renamed);
    QCOMPARE(copy.driverId, original.driverId);
    QCOMPARE(copy.fs, original.fs);
    QCOMPARE(copy.fc, original.fc);
    QVERIFY(copy.color != original.color);
}

void TestEnclosureModels::renameRules_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("autoName");
    QTest::newRow("accepted, trimmed") << true << "  Garage sub  "
                                       << "Garage sub" << false;
    // Blanks trim to nothing, which is not taken as a name: the automatic name and the autoName
    // flag both stay.
    QTest::newRow("blanks") << true << "   "
                            << "Driver / 40 L / sealed" << true;
    // The typed text is not handed over in this row. No answer is scripted, and the prompt then
    // counts as cancelled.
    QTest::newRow("cancelled") << false << "Other"
                               << "Driver / 40 L / sealed" << true;
}

void TestEnclosureModels::renameRules()
{
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, autoName);
    Fixture f;
    click(f, "encAddModel");
    {
        prompts::ScriptedPrompts prompts;
        if (accept)
            prompts.answerText(typed);
        // The prompt must open once in all three rows and offer the present name, whatever the
        // answer will be.
        click(f, "encRenameModel");
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Rename Model"));
        QCOMPARE(prompts.asked()[0].text, QStringLiteral("Name:"));
        QCOMPARE(prompts.asked()[0].initialText, QStringLiteral("Driver / 40 L / sealed"));
    }
    QCOMPARE(f.current().name, name);
    QCOMPARE(f.current().autoName, autoName);
    // A user name stays through later edits.
    f.box("encVolume")->setValue(50);
    // An automatic name follows the edit to 50 L, so this tells a kept autoName flag from one that
    // only looks right.
    QCOMPARE(f.current().name, autoName ? QStringLiteral("Driver / 50 L / sealed") : name);
}

void TestEnclosureModels::removeKeepsNeighbourAndLastClearsAll()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    QCOMPARE(f.page->currentModelIndex(), 1);
    click(f, "encRemoveModel");
    QCOMPARE(f.page->modelList().size(), 1);
    QCOMPARE(f.page->currentModelIndex(), 0);
    // 30 Hz is the fs of the first driver: the boxes were loaded from the remaining model, not
    // just the index moved.
    QCOMPARE(f.box("encFs")->value(), 30.0);

    click(f, "encRemoveModel");
    QCOMPARE(f.page->currentModelIndex(), -1);
    // Without a model the boxes fall back to fixed values, the minimum for fs and 40 L for the
    // volume, so no figures of the removed driver stay on screen.
    QCOMPARE(f.box("encFs")->value(), f.box("encFs")->minimum());
    QCOMPARE(f.box("encVolume")->value(), 40.0);
    QVERIFY(!f.child<QTabWidget>("encParamTabs")->isEnabled());
    QVERIFY(f.page->plottedModels().isEmpty());
    click(f, "encRemoveModel"); // nothing left: no crash, nothing changes
    QCOMPARE(f.page->modelList().size(), 0);
}

void TestEnclosureModels::listItemsShowSummaryAndState()
{
    Fixture f;
    f.page->addDriverModel(f.idA); // sealed 40 L: Fc = 30 * sqrt(2.25) = 45, Qtc = 0.6
    QListWidgetItem *item = list(f)->item(0);
    QCOMPARE(item->text(), QStringLiteral("Acme W8 / 40 L / sealed  [Fc=45.0, Qtc=0.600]"));
    QVERIFY(item->toolTip().endsWith(
        QStringLiteral("Visible \u2014 click the swatch to hide from plots")));
    // Each item carries its model index in UserRole. reorderKeepsCurrentModel() checks that it is
    // renumbered after a move.
    QCOMPARE(item->data(Qt::UserRole).toInt(), 0);

    click(f, "encAddModel"); // no driver data yet
    QCOMPARE(list(f)->item(1)->text(),
             QStringLiteral("Driver / 40 L / sealed  [Fc=\u2013, Qtc=\u2013]"));
    // The summary changes with the type. The tuning is an input and known at once, while F3 needs
    // driver data and stays a dash.
    f.setType(kVented);
    QVERIFY(list(f)->item(1)->text().endsWith(QStringLiteral("[fb=35.0, F3=\u2013]")));
}

void TestEnclosureModels::swatchClickHidesButKeepsSelection()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QCOMPARE(f.page->plotHighlight(), 1);

    const QRect rect = list(f)->visualItemRect(list(f)->item(1));
    // 21 pixels from the left edge still hits the swatch; textClickSelectsWithoutHiding() clicks
    // at 22, which no longer does. The two tests together pin the edge of the swatch.
    QTest::mouseClick(list(f)->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(21, 4));
    QVERIFY(!f.page->modelList()[1].visible);
    QCOMPARE(f.page->currentModelIndex(), 1);
    // The highlight needs a visible curve, so it becomes -1 although the hidden model stays
    // current.
    QCOMPARE(f.page->plotHighlight(), -1);
    QCOMPARE(f.page->plottedModels().size(), 1);
    QVERIFY(list(f)->item(1)->font().italic());
    QVERIFY(list(f)->item(1)->toolTip().endsWith(
        QStringLiteral("Hidden \u2014 click the swatch to show on plots")));
    // Still editable.
    f.box("encVolume")->setValue(30);
    QCOMPARE(f.page->modelList()[1].volumeL, 30.0);

    QTest::mouseClick(list(f)->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(3, 4));
    QVERIFY(f.page->modelList()[1].visible);
    QCOMPARE(f.page->plotHighlight(), 1);
}

void TestEnclosureModels::textClickSelectsWithoutHiding()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    const QRect rect = list(f)->visualItemRect(list(f)->item(0));
    // One pixel right of the swatch. The second model is current before the click, so index 0 and
    // its fs of 30 Hz show that the selection really moved.
    QTest::mouseClick(list(f)->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(22, 4));
    QVERIFY(f.page->modelList()[0].visible);
    QCOMPARE(f.page->currentModelIndex(), 0);
    QCOMPARE(f.box("encFs")->value(), 30.0);
}

void TestEnclosureModels::reorderKeepsCurrentModel()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    click(f, "encAddModel");
    list(f)->setCurrentRow(1); // Brand Sub12
    const QList<BoxModel> before = f.page->modelList();

    // What an internal move leaves behind: the first item dropped at the end.
    QListWidget *l = list(f);
    {
        // Signals are blocked so that taking and adding the item does not look like a change of
        // selection. takeItem() hands the item over and addItem() gives it back to the list.
        const QSignalBlocker b(l);
        l->addItem(l->takeItem(0));
    }
    // The drop as the viewport's filters see it (the application routes drops only to the
    // target of a running drag, which a test cannot start).
    QMimeData mime;
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The call goes through QObject, where eventFilter() is public. The result must be false,
    // otherwise the list would not get the drop it has to carry out.
    QVERIFY(!static_cast<QObject *>(f.page.get())->eventFilter(l->viewport(), &drop));
    QCOMPARE(f.page->modelList()[0].name, before[0].name); // not before the list is done
    // The new order is read later from the event loop, which QTRY_COMPARE keeps running. The
    // models go from A, B, C to B, C, A.
    QTRY_COMPARE(f.page->modelList()[2].name, before[0].name);

    const QList<BoxModel> &after = f.page->modelList();
    QCOMPARE(after[0].name, before[1].name);
    QCOMPARE(after[1].name, before[2].name);
    QCOMPARE(after[2].color, before[0].color);
    // The current model is followed by identity, not by row: it was at 1 and is now at 0.
    QCOMPARE(f.page->currentModelIndex(), 0);
    QCOMPARE(f.current().name, QStringLiteral("Brand Sub12 / 40 L / sealed"));
    QCOMPARE(l->item(0)->data(Qt::UserRole).toInt(), 0);
}

void TestEnclosureModels::colourChooserStoresPickedColour()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    const QColor before = f.current().color;
    const QPoint pos = list(f)->visualItemRect(list(f)->item(0)).center();
    prompts::ScriptedPrompts prompts;
    // No answer is queued yet, so the chooser returns as cancelled. It still counts as asked,
    // which is why two prompts are expected further down.
    emit list(f)->customContextMenuRequested(pos); // cancelled: unchanged
    QCOMPARE(f.current().color, before);
    prompts.answerColor(QColor(QStringLiteral("#123456")));
    emit list(f)->customContextMenuRequested(pos);
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked()[1].title, QStringLiteral("Choose plot colour"));
    QCOMPARE(prompts.asked()[1].initialColor, before);
    QCOMPARE(f.current().color, QColor(QStringLiteral("#123456")));
    QCOMPARE(f.page->plottedModels()[0].color, QColor(QStringLiteral("#123456")));
    // Below the last item there is no model: nothing is asked.
    emit list(f)->customContextMenuRequested(QPoint(5, list(f)->viewport()->height() - 2));
    QCOMPARE(prompts.asked().size(), 2);
}

// A tooltip that looks like markup is rendered as rich text: a name that carries tags (typed,
// or from a file) must show as written and never load an image.
void TestEnclosureModels::nameWithMarkupShowsAsWritten()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    // The name holds tags and also a ready-made entity: "&amp;" must come out as these five
    // characters and not as a plain "&".
    const QString name = QStringLiteral("<b>Big</b> <img src='file:///tmp/x.png'> &amp; co");
    prompts::ScriptedPrompts prompts;
    prompts.answerText(name);
    click(f, "encRenameModel");
    QCOMPARE(f.current().name, name);

    const QString tip = list(f)->item(0)->toolTip();
    QVERIFY(!tip.contains(QStringLiteral("<img")));
    QVERIFY(!tip.contains(QStringLiteral("<b>")));
    QTextDocument shown;
    // Renders the tooltip the way rich text is shown. Comparing the plain text proves that
    // escaping keeps the name intact, which the two checks above cannot tell.
    shown.setHtml(tip);
    QVERIFY2(shown.toPlainText().startsWith(name), qPrintable(shown.toPlainText()));
    QVERIFY(shown.toPlainText().endsWith(
        QStringLiteral("Visible \u2014 click the swatch to hide from plots")));
    // The item text itself is always plain.
    QVERIFY(list(f)->item(0)->text().startsWith(name));
}

// Creates the QApplication the widgets need and runs the private slots. The moc include has to
// follow, as the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestEnclosureModels)
#include "tst_enclosure_models.moc"
