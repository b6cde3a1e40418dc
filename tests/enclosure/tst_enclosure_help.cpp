// Every parameter and plot tab of the enclosure page explains its quantities: on the tab itself
// and for a "What's this?" request anywhere inside it (Shift+F1, or a click in What's-this mode).

#include "enclosure/enclosurewidget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QWhatsThis>

namespace {

// The pop-up Qt shows for a what's-this text, while it is open.
bool whatsThisShown()
{
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == "QWhatsThat")
            return true;
    }
    return false;
}

// A control (or plot) deep inside the tab's page, one the user would point at; a page that is
// a plot by itself is its own.
QWidget *controlIn(QWidget *page)
{
    if (page->inherits("PlotBase"))
        return page;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w) ||
            w->inherits("PlotBase"))
            return w;
    }
    return nullptr;
}

} // namespace

class TestEnclosureHelp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tabExplainsItsQuantities_data();
    void tabExplainsItsQuantities();
};

void TestEnclosureHelp::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosureHelp::tabExplainsItsQuantities_data()
{
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("terms");
    const QString params = QStringLiteral("encParamTabs");
    const QString plots = QStringLiteral("encPlotTabs");
    QTest::newRow("DRIVER") << params << "DRIVER" << QStringList{"f\u209b", "Vas", "Qts", "BL"};
    QTest::newRow("CHAMBERS") << params << "CHAMBERS"
                              << QStringList{"Qtc", "QL", "\u03b1", "fb", "f\u208b\u2083"};
    QTest::newRow("PORT") << params << "PORT" << QStringList{"fb", "Port length", "air"};
    QTest::newRow("RADIATOR") << params << "RADIATOR" << QStringList{"fp", "Mmp", "Xmax"};
    QTest::newRow("LINE") << params << "LINE"
                          << QStringList{"Segments", "Stuffing", "f\u2081", "path length"};
    QTest::newRow("SPL") << plots << "SPL" << QStringList{"1 m", "applied power", "Qtc"};
    QTest::newRow("GROUP DELAY") << plots << "GROUP DELAY" << QStringList{"ms", "late"};
    QTest::newRow("POWER / Z") << plots << "POWER / Z" << QStringList{"impedance", "RMS"};
    QTest::newRow("EXCURSION") << plots << "EXCURSION" << QStringList{"peak", "Xmax", "Xlim"};
    QTest::newRow("PORT V") << plots << "PORT V" << QStringList{"peak air speed", "m/s", "flared"};
    QTest::newRow("MAX SPL") << plots << "MAX SPL" << QStringList{"Xmax", "speed limit", "Pe"};
}

void TestEnclosureHelp::tabExplainsItsQuantities()
{
    QFETCH(QString, tabs);
    QFETCH(QString, tab);
    QFETCH(QStringList, terms);
    EnclosureWidget page(nullptr);
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *tabWidget = page.findChild<QTabWidget *>(tabs);
    QVERIFY(tabWidget);
    int index = -1;
    for (int i = 0; i < tabWidget->count(); ++i) {
        if (tabWidget->tabText(i) == tab)
            index = i;
    }
    QVERIFY2(index >= 0, qPrintable(tab));

    const QString text = tabWidget->tabWhatsThis(index);
    for (const QString &term : terms)
        QVERIFY2(text.contains(term), qPrintable(term));

    // Asked anywhere inside the tab, the request travels up to the tab's text.
    tabWidget->setTabEnabled(index, true);
    tabWidget->setCurrentIndex(index);
    QWidget *control = controlIn(tabWidget->widget(index));
    QVERIFY(control);
    QWidget *holder = control;
    while (holder && holder->whatsThis().isEmpty())
        holder = holder->parentWidget();
    QVERIFY(holder);
    QCOMPARE(holder->whatsThis(), text);
    QVERIFY(!whatsThisShown());
    const QPoint centre = control->rect().center();
    QHelpEvent request(QEvent::WhatsThis, centre, control->mapToGlobal(centre));
    QApplication::sendEvent(control, &request);
    QVERIFY(whatsThisShown());
    QWhatsThis::hideText();
}

QTEST_MAIN(TestEnclosureHelp)
#include "tst_enclosure_help.moc"
