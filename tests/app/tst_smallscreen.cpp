// Everything must be usable on a 1280 × 720 screen: the main window and every dialog need no
// more than the screen's room (less a title bar) and open no larger than the screen they are on.

#include "app/aboutdialog.h"
#include "app/advancedsettingsdialog.h"
#include "app/mainwindow.h"
#include "enclosure/cabinmanagerdialog.h"
#include "screens/impedancefitdialog.h"
#include "screens/tswizard.h"
#include "widgets/plotrangesettings.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fitted_data();
    void fitted();
    void mainWindowFits();
    void dialogsFit_data();
    void dialogsFit();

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

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
