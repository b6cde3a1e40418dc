// A plot tab that does not apply to the current model (PORT V for a closed box) looks as
// unavailable as it is, in both themes: its title is drawn fainter than an available one's.

#include "tst_enclosure_support.h"

#include "widgets/theme.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

using namespace enclosuretest;

class TestEnclosureTabLook : public QObject
{
    Q_OBJECT
private slots:
    void unavailableTabLooksUnavailable_data();
    void unavailableTabLooksUnavailable();
};

namespace {

// How far the title's strokes stand out from the tab's background: the largest difference in
// lightness between a pixel of the tab and its most common (background) lightness.
int titleStrength(const QImage &image, const QRect &tab)
{
    QList<int> lightness;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            lightness.append(QColor(image.pixel(x, y)).lightness());
    std::sort(lightness.begin(), lightness.end());
    const int median = lightness.at(lightness.size() / 2);
    int strongest = 0;
    for (int l : std::as_const(lightness))
        strongest = std::max(strongest, std::abs(l - median));
    return strongest;
}

} // namespace

void TestEnclosureTabLook::unavailableTabLooksUnavailable_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

void TestEnclosureTabLook::unavailableTabLooksUnavailable()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    Theme::instance()->applyToApplication(qApp);
    Fixture f;
    f.page->addDriverModel(f.idA); // a sealed box: no port
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QTabWidget *plots = nullptr;
    for (QTabWidget *t : f.page->findChildren<QTabWidget *>()) {
        if (t->count() == 6)
            plots = t;
    }
    QVERIFY(plots);
    QTabBar *bar = plots->tabBar();
    QVERIFY(!bar->isTabEnabled(4));
    QVERIFY(bar->isTabEnabled(1) && bar->currentIndex() != 1);
    const QImage image = bar->grab().toImage();
    const int available = titleStrength(image, bar->tabRect(1));
    const int unavailable = titleStrength(image, bar->tabRect(4));
    QVERIFY2(unavailable < available * 0.75,
             qPrintable(QStringLiteral("%1 against %2").arg(unavailable).arg(available)));
}

QTEST_MAIN(TestEnclosureTabLook)
#include "tst_enclosure_tablook.moc"
