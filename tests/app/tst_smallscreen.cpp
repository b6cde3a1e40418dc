// Everything must be usable on a 1280 × 720 screen: the main window and every dialog need no
// more than the screen's room (less a title bar) and open no larger than the screen they are on,
// and the enclosure page shows its texts whole and its DRIVER tab without scrolling.

#include "app/aboutdialog.h"
#include "app/advancedsettingsdialog.h"
#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "enclosure/cabinmanagerdialog.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget.h"
#include "screens/impedancefitdialog.h"
#include "screens/tswizard.h"
#include "widgets/plotrangesettings.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"
#include "widgets/theme.h"

#include "support/woofers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::function<QDialog *()>)

namespace {

const QRect kSmallScreen(0, 0, 1280, 720);

bool fits(const QSize &s, const QSize &room)
{
    return s.width() <= room.width() && s.height() <= room.height();
}

QString text(const QSize &s)
{
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// The program's look for the time of one test: its style sheet (paddings and font sizes decide
// what fits) and its 10 pt font, which falls back to the system's sans serif where the
// program's own family is not installed.
struct ProgramLook
{
    ProgramLook()
    {
        Theme::instance()->applyToApplication(qApp);
        QFont font(QStringLiteral("IBM Plex Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(10);
        QApplication::setFont(font);
    }
    ~ProgramLook()
    {
        qApp->setStyleSheet(QString());
        QApplication::setFont(savedFont);
    }
    QFont savedFont = QApplication::font();
};

// Lets the layouts take in what changed.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The main window on a 1280 × 720 screen, shown, with one stored driver in use on the
// enclosure page.
struct SmallWindow
{
    explicit SmallWindow(const QString &path,
                         DriverRecord r = testdrivers::wooferQts040Record(QStringLiteral("Acme"),
                                                                          QStringLiteral("W8")))
    {
        {
            DriverDatabase db(path);
            if (db.open() && db.saveDriver(r))
                driverId = r.id;
        }
        window = std::make_unique<MainWindow>(path);
        window->resize(screenfit::room(kSmallScreen));
        window->show();
        window->onUseDriverRequested(driverId);
        settle();
    }
    template <class T> T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    ProgramLook look;
    prompts::ScriptedPrompts prompts;
    int driverId = -1;
    std::unique_ptr<MainWindow> window;
};

// A widget asks for no more width than its layout gave it, so its text is shown whole.
bool showsWholeText(const QWidget *w)
{
    return w->sizeHint().width() <= w->width();
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fitted_data();
    void fitted();
    void mainWindowFits();
    void windowSavedOnALargerScreenFitsThisOne();
    void dialogsFit_data();
    void dialogsFit();
    void historyButtonsShowWholeText();
    void insertionPercentShowsWholeText();
    void driverTabNeedsNoScrolling_data();
    void driverTabNeedsNoScrolling();
    void buildTabNeedsNoSidewaysScrolling_data();
    void buildTabNeedsNoSidewaysScrolling();

private:
    QTemporaryDir dir;
};

void TestSmallScreen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_smallscreen"));
    QSettings().clear();
    QVERIFY(dir.isValid());
}

void TestSmallScreen::fitted_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    const QSize room = screenfit::room(kSmallScreen);
    QTest::newRow("fits as it is") << QSize(800, 600) << kSmallScreen << QSize(800, 600);
    QTest::newRow("too tall") << QSize(849, 849) << kSmallScreen << QSize(849, room.height());
    QTest::newRow("too large both ways") << QSize(1440, 900) << kSmallScreen << room;
    QTest::newRow("screen below the panel")
        << QSize(900, 860) << QRect(0, 32, 1366, 736) << QSize(900, 736 - screenfit::kFrameHeight);
    QTest::newRow("no room at all") << QSize(500, 500) << QRect(0, 0, 10, 10) << QSize(1, 1);
}

void TestSmallScreen::fitted()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QCOMPARE(screenfit::fitted(wanted, available), size);
}

// The stack's minimum is the largest of its pages': one look covers every sidebar page.
void TestSmallScreen::mainWindowFits()
{
    prompts::ScriptedPrompts prompts;
    MainWindow w(dir.filePath(QStringLiteral("drivers.db")));
    const QSize room = screenfit::room(kSmallScreen);
    QVERIFY2(fits(w.minimumSize(), room), qPrintable(text(w.minimumSize())));
    QVERIFY2(fits(w.minimumSizeHint(), room), qPrintable(text(w.minimumSizeHint())));
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY2(fits(w.size(), screenfit::room(screen)) || !fits(w.minimumSize(), screen.size()),
             qPrintable(text(w.size())));
}

// Geometry saved on a larger screen (or at a place beyond this one) opens no larger than this
// screen's room (unless the window cannot be that small) and with its top left on the screen.
void TestSmallScreen::windowSavedOnALargerScreenFitsThisOne()
{
    prompts::ScriptedPrompts prompts;
    const QString db = dir.filePath(QStringLiteral("drivers.db"));
    {
        MainWindow big(db);
        big.show();
        big.setGeometry(5000, 4000, 3000, 2000);
        QVERIFY(big.close());
    }
    MainWindow w(db);
    const QRect screen = w.screen()->availableGeometry();
    const QSize room = screenfit::room(screen);
    QVERIFY2(w.width() <= std::max(room.width(), w.minimumWidth()), qPrintable(text(w.size())));
    QVERIFY2(w.height() <= std::max(room.height(), w.minimumHeight()), qPrintable(text(w.size())));
    QVERIFY2(screen.contains(w.pos()), qPrintable(QStringLiteral("%1,%2").arg(w.x()).arg(w.y())));
    QSettings().remove(QStringLiteral("ui/mainGeometry"));
}

void TestSmallScreen::dialogsFit_data()
{
    QTest::addColumn<std::function<QDialog *()>>("make");
    QTest::newRow("Advanced Settings") << std::function<QDialog *()>(
        [] { return new AdvancedSettingsDialog(PlotRangeSettings()); });
    QTest::newRow("About") << std::function<QDialog *()>([] { return new AboutDialog; });
    QTest::newRow("wizard") << std::function<QDialog *()>([] { return new TSWizard; });
    QTest::newRow("impedance fit")
        << std::function<QDialog *()>([] { return new ImpedanceFitDialog; });
    QTest::newRow("cabin manager")
        << std::function<QDialog *()>([] { return new CabinManagerDialog; });
}

// A dialog needs no more than the small screen's room, and opens within the screen it is on.
void TestSmallScreen::dialogsFit()
{
    QFETCH(std::function<QDialog *()>, make);
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<QDialog> dialog(make());
    const QSize room = screenfit::room(kSmallScreen);
    QVERIFY2(fits(dialog->minimumSizeHint().expandedTo(dialog->minimumSize()), room),
             qPrintable(text(dialog->minimumSizeHint())));
    const QSize roomHere = screenfit::room(dialog->screen()->availableGeometry());
    QVERIFY2(fits(dialog->size(), roomHere.expandedTo(dialog->minimumSizeHint())),
             qPrintable(text(dialog->size())));
}

// The left panel's Undo and Redo buttons name the step they take back; the longest field name
// ("radiator added mass") must still be readable in full.
void TestSmallScreen::historyButtonsShowWholeText()
{
    SmallWindow w(dir.filePath(QStringLiteral("history.db")));
    QVERIFY(w.driverId >= 0);
    auto *types = w.child<QComboBox>("encTypeCombo");
    types->setCurrentIndex(types->findData(int(BoxModel::PassiveRadiator)));
    w.child<QDoubleSpinBox>("encPrAddedMass")->setValue(12.5);
    settle();
    auto *undo = w.child<QPushButton>("encUndoButton");
    auto *redo = w.child<QPushButton>("encRedoButton");
    QCOMPARE(undo->text(), QStringLiteral("Undo Edit radiator added mass"));
    QVERIFY2(showsWholeText(undo), qPrintable(QStringLiteral("%1 px wanted, %2 px given")
                                                  .arg(undo->sizeHint().width())
                                                  .arg(undo->width())));
    undo->click();
    settle();
    QCOMPARE(redo->text(), QStringLiteral("Redo Edit radiator added mass"));
    QVERIFY2(showsWholeText(redo), qPrintable(QStringLiteral("%1 px wanted, %2 px given")
                                                  .arg(redo->sizeHint().width())
                                                  .arg(redo->width())));
}

// The port's insertion depth, as a share of the port's length, has room for "100%" in full
// beside its slider.
void TestSmallScreen::insertionPercentShowsWholeText()
{
    SmallWindow w(dir.filePath(QStringLiteral("insertion.db")));
    QVERIFY(w.driverId >= 0);
    auto *types = w.child<QComboBox>("encTypeCombo");
    types->setCurrentIndex(types->findData(int(BoxModel::Vented)));
    settle();
    auto *percent = w.child<QLabel>("encPortInsertPercent");
    const int wanted = percent->fontMetrics().horizontalAdvance(QStringLiteral("100%"));
    QVERIFY2(wanted <= percent->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px wanted, %2 px given")
                            .arg(wanted)
                            .arg(percent->contentsRect().width())));
}

void TestSmallScreen::driverTabNeedsNoScrolling_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("addedMass");
    QTest::addColumn<bool>("pairs");
    QTest::addColumn<QString>("alignButton");
    QTest::addColumn<bool>("disagreeing");
    QTest::newRow("sealed, closed-box hint")
        << int(BoxModel::Sealed) << 0.0 << false << QStringLiteral("encAlignB2") << false;
    QTest::newRow("vented") << int(BoxModel::Vented) << 0.0 << false
                            << QStringLiteral("encAlignVentedMenu") << false;
    QTest::newRow("vented, added mass hint")
        << int(BoxModel::Vented) << 10.0 << false << QStringLiteral("encAlignVentedMenu") << false;
    QTest::newRow("sealed, isobaric pairs, added mass")
        << int(BoxModel::Sealed) << 10.0 << true << QStringLiteral("encAlignBessel") << false;
    QTest::newRow("6th-order bandpass")
        << int(BoxModel::Bandpass6) << 0.0 << false << QStringLiteral("encAlignBP6") << false;
    // Vas, Qes and Qts each disagree with mms and BL: the longest warning there is.
    QTest::newRow("vented, added mass, every T/S pair disagrees")
        << int(BoxModel::Vented) << 10.0 << false << QStringLiteral("encAlignVentedMenu") << true;
}

// Every control of the DRIVER tab, the alignment buttons included, is in view without
// scrolling in a window that fills a 1280 × 720 screen.
void TestSmallScreen::driverTabNeedsNoScrolling()
{
    QFETCH(int, type);
    QFETCH(double, addedMass);
    QFETCH(bool, pairs);
    QFETCH(QString, alignButton);
    QFETCH(bool, disagreeing);
    DriverRecord r = testdrivers::wooferQts040Record(QStringLiteral("Acme"), QStringLiteral("W8"));
    if (disagreeing) {
        r.Vas *= 0.6;
        r.Qes *= 0.75;
        r.Qts *= 0.75;
    }
    SmallWindow w(dir.filePath(QStringLiteral("drivertab.db")), r);
    QVERIFY(w.driverId >= 0);
    auto *types = w.child<QComboBox>("encTypeCombo");
    types->setCurrentIndex(types->findData(type));
    auto *mounting = w.child<QComboBox>("encMounting");
    mounting->setCurrentIndex(
        mounting->findData(pairs ? int(BoxModel::Isobaric) : int(BoxModel::Normal)));
    w.child<QDoubleSpinBox>("encAddedMass")->setValue(addedMass);
    w.child<QTabWidget>("encParamTabs")->setCurrentIndex(0);
    settle();

    auto *tab = w.child<QWidget>("encParamPanel");
    auto *scroll = qobject_cast<QScrollArea *>(tab->parentWidget()->parentWidget());
    QVERIFY(scroll);
    if (disagreeing) {
        auto *warning = w.child<QLabel>("encConsistencyText");
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->text().count(QStringLiteral("implied")), 3);
    }
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    auto *button = w.window->findChild<QPushButton *>(alignButton);
    QVERIFY(button->isVisible());
    const QRect inView(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
    QVERIFY2(scroll->viewport()->rect().contains(inView),
             qPrintable(QStringLiteral("%1 px below the view")
                            .arg(inView.bottom() - scroll->viewport()->height())));
}

void TestSmallScreen::buildTabNeedsNoSidewaysScrolling_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frame");
    QTest::newRow("sealed") << int(BoxModel::Sealed) << 0;
    QTest::newRow("vented, two ports") << int(BoxModel::Vented) << 0;
    QTest::newRow("6th-order bandpass") << int(BoxModel::Bandpass6) << 0;
    QTest::newRow("open baffle, H-frame") << int(BoxModel::OpenBaffle) << int(BoxDesign::HFrame);
}

// The BUILD tab's fields (a field of each column), its figures, the drawing and the cut list
// lie within the width of the tab's view in a window that fills a 1280 × 720 screen; scrolled
// down to, each is wholly in view.
void TestSmallScreen::buildTabNeedsNoSidewaysScrolling()
{
    QFETCH(int, type);
    QFETCH(int, frame);
    SmallWindow w(dir.filePath(QStringLiteral("buildtab.db")));
    QVERIFY(w.driverId >= 0);
    EnclosureDocument *doc = w.window->findChild<EnclosureWidget *>()->document();
    BoxModel m = doc->at(doc->currentIndex());
    m.encType = type;
    m.numPorts = 2;
    m.portWidth_mm = 50;
    m.design.baffleFrame = frame;
    if (type == BoxModel::OpenBaffle) {
        m.design.width_mm = 500;
        m.design.height_mm = 800;
        m.design.wingDepth_mm = 150;
    }
    doc->setModelAt(doc->currentIndex(), m);
    auto *tabs = w.child<QTabWidget>("encParamTabs");
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("BUILD"))
            tabs->setCurrentIndex(i);
    }
    settle();

    auto *tab = w.child<QWidget>("encBuildPanel");
    QVERIFY(tab->isVisible());
    auto *scroll = qobject_cast<QScrollArea *>(tab->parentWidget()->parentWidget());
    QVERIFY(scroll);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    for (const char *name :
         {"encBuildFit", "encBuildBaffle", "encBuildJoint", "encBuildSizes", "encBuildResonances",
          "encBuildView", "encBuildCutList", "encBuildSaveDxf"}) {
        auto *widget = w.child<QWidget>(name);
        QVERIFY2(widget->isVisible(), name);
        scroll->ensureWidgetVisible(widget, 0, 0);
        settle();
        const QRect inView(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
        QVERIFY2(scroll->viewport()->rect().contains(inView),
                 qPrintable(QStringLiteral("%1 at %2, %3 (%4 x %5) in a view of %6 x %7")
                                .arg(QLatin1String(name))
                                .arg(inView.x())
                                .arg(inView.y())
                                .arg(inView.width())
                                .arg(inView.height())
                                .arg(scroll->viewport()->width())
                                .arg(scroll->viewport()->height())));
    }
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
