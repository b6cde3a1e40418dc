/*
 * Follows the Theme singleton from the stored mode to the colours widgets show: loading and saving
 * the mode, filling in colour tokens, building the application style sheet and restyling widgets
 * that already exist. The singleton keeps its mode between tests, so init() puts it back to Dark
 * and empties the settings before each function and data row. Tests that look at widgets call
 * applyToApplication first, because the colours reach widgets through the application's sheet.
 */
#include "widgets/theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void modeFromStoredSetting_data();
    void modeFromStoredSetting();
    void settingModeAgainEmitsAndSavesNothing();
    void switchingSavesTheMode();

    void themedReplacesLongerTokensFirst_data();
    void themedReplacesLongerTokensFirst();
    void globalStylesheetResolvesEveryToken_data();
    void globalStylesheetResolvesEveryToken();

    void liveSwitchRestylesByRole_data();
    void liveSwitchRestylesByRole();
    void switchSetsTheApplicationSheetOnce();
    void unitsKeepTheirCase_data();
    void unitsKeepTheirCase();
};

void TestTheme::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_theme"));
    QSettings().clear();
}

void TestTheme::init()
{
    // The order matters: after a test that ended in Light, setMode saves "dark", and clear() then
    // removes it. settingModeAgainEmitsAndSavesNothing relies on the key being absent.
    Theme::instance()->setMode(Theme::Dark);
    QSettings().clear();
}

void TestTheme::modeFromStoredSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("mode");
    // An invalid QVariant stands for a missing key. Letter case is ignored but spaces are not
    // trimmed, so "LIGHT" gives Light while " light" counts as unknown and gives Dark.
    QTest::newRow("absent") << QVariant() << int(Theme::Dark);
    QTest::newRow("light") << QVariant(QStringLiteral("light")) << int(Theme::Light);
    QTest::newRow("Light, capital") << QVariant(QStringLiteral("Light")) << int(Theme::Light);
    QTest::newRow("LIGHT") << QVariant(QStringLiteral("LIGHT")) << int(Theme::Light);
    QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << int(Theme::Dark);
    QTest::newRow("bright") << QVariant(QStringLiteral("bright")) << int(Theme::Dark);
    QTest::newRow("light with spaces") << QVariant(QStringLiteral(" light")) << int(Theme::Dark);
}

void TestTheme::modeFromStoredSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, mode);
    // Starts from the opposite mode, so loading has to change something to pass. This call saves
    // as well, so the stored value is set up after it: for "absent", "light" has just been written
    // and must be removed again.
    Theme::instance()->setMode(Theme::Light == mode ? Theme::Dark : Theme::Light);
    QSettings settings;
    if (stored.isValid())
        settings.setValue(QStringLiteral("ui/themeMode"), stored);
    else
        settings.remove(QStringLiteral("ui/themeMode"));
    Theme::instance()->loadFromSettings();
    QCOMPARE(int(Theme::instance()->mode()), mode);
}

void TestTheme::settingModeAgainEmitsAndSavesNothing()
{
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
    // init() has already left the mode at Dark, so this is a repeat and not a switch.
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("ui/themeMode")));
}

void TestTheme::switchingSavesTheMode()
{
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
    // Each real switch emits once and saves the mode as a lower-case word.
    Theme::instance()->setMode(Theme::Light);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("light"));
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("dark"));
}

void TestTheme::themedReplacesLongerTokensFirst_data()
{
    // Names such as text and text2, or input and inputFocus, begin alike, so each token must be
    // resolved by its full name. In Light, "%text% %text2%" becomes "#1f1b14 #5c5448"; neither
    // colour may end up in the other's place.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const int light = Theme::Light;
    const int dark = Theme::Dark;
    QTest::newRow("text2 light") << light << "color:%text2%;"
                                 << "color:#5c5448;";
    QTest::newRow("text2 dark") << dark << "color:%text2%;"
                                << "color:#bab3a4;";
    QTest::newRow("text then text2") << light << "%text% %text2%"
                                     << "#1f1b14 #5c5448";
    QTest::newRow("inputFocus before input") << dark << "%inputFocus%|%input%"
                                             << "#1e2530|#1a1f28";
    QTest::newRow("border2 before border") << light << "%border2%|%border%"
                                           << "#a89e83|#cfc6ae";
    QTest::newRow("accent family") << dark << "%accentHov% %accentLt% %accentPr% %accent%"
                                   << "#f59e0b #f5c887 #b45309 #d97706";
    QTest::newRow("status colours") << light << "%error%/%warn%"
                                    << "#b91c1c/#9a4507";
    QTest::newRow("grid, page, panel, sunken") << dark << "%grid% %page% %panel% %sunken%"
                                               << "#262c36 #0e1116 #161a21 #14181f";
    QTest::newRow("muted, disabled, unit, onAccent, statusbar")
        << light << "%muted% %disabled% %unit% %onAccent% %statusbar%"
        << "#675f4c #b5ac95 #6a6150 #fbf8ee #e8e0cb";
    // Text that is not a known token passes through unchanged: an unknown name, a name in
    // capitals, or the lone percent sign of "width:50%".
    QTest::newRow("unknown token stays") << dark << "color:%foo%;"
                                         << "color:%foo%;";
    QTest::newRow("upper-case token stays") << dark << "%ACCENT%"
                                            << "%ACCENT%";
    QTest::newRow("no tokens") << light << "font-weight:bold; width:50%;"
                               << "font-weight:bold; width:50%;";
}

void TestTheme::themedReplacesLongerTokensFirst()
{
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    Theme::instance()->setMode(Theme::Mode(mode));
    QCOMPARE(themed(input), expected);
}

void TestTheme::globalStylesheetResolvesEveryToken_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fragment");
    // The fragments are searched for literally, so spacing and the order of declarations in the
    // sheet count as well as the colours.
    QTest::newRow("dark page") << int(Theme::Dark)
                               << "QMainWindow, QDialog { background: #0e1116; }";
    QTest::newRow("light page") << int(Theme::Light)
                                << "QMainWindow, QDialog { background: #f4efe3; }";
    QTest::newRow("dark focus input") << int(Theme::Dark) << "background: #1e2530;";
    QTest::newRow("dark strong border") << int(Theme::Dark) << "border: 1px solid #3a4150;";
    QTest::newRow("light pressed default")
        << int(Theme::Light)
        << "QPushButton:default:pressed { background: #7c3d08; border-color: #7c3d08; }";
    QTest::newRow("dark status bar") << int(Theme::Dark) << "background: #0a0c10;";
}

void TestTheme::globalStylesheetResolvesEveryToken()
{
    QFETCH(int, mode);
    QFETCH(QString, fragment);
    Theme::instance()->setMode(Theme::Mode(mode));
    const QString sheet = Theme::instance()->globalStylesheet();
    QVERIFY2(sheet.contains(fragment), qPrintable(fragment));
    // Finds an upper-case name still standing between two percent signs. The failure message
    // prints the token that was found.
    const QRegularExpression leftover(QStringLiteral("%[A-Z_]+%"));
    QVERIFY2(!leftover.match(sheet).hasMatch(), qPrintable(leftover.match(sheet).captured()));
}

void TestTheme::liveSwitchRestylesByRole_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expected");
    // "from" is the mode before the switch, and "expected" belongs to the other one. Starting in
    // Light, the secondary label must end with #bab3a4, the colour that %text2% has in Dark.
    QTest::newRow("secondary text, light to dark") << int(Theme::Light) << "secondary"
                                                   << ""
                                                   << "#bab3a4";
    QTest::newRow("secondary text, dark to light") << int(Theme::Dark) << "secondary"
                                                   << ""
                                                   << "#5c5448";
    QTest::newRow("unit, dark to light") << int(Theme::Dark) << "unit"
                                         << ""
                                         << "#6a6150";
    // A status colour wins over the colour of the label's role.
    QTest::newRow("error value, light to dark") << int(Theme::Light) << "value"
                                                << "error"
                                                << "#fca5a5";
    QTest::newRow("ok value, dark to light") << int(Theme::Dark) << "value"
                                             << "ok"
                                             << "#166534";
}

// A label styled by role shows the new mode's colour after a switch without being rebuilt.
void TestTheme::liveSwitchRestylesByRole()
{
    QFETCH(int, from);
    QFETCH(QString, role);
    QFETCH(QString, status);
    QFETCH(QString, expected);
    Theme::instance()->setMode(Theme::Mode(from));
    Theme::instance()->applyToApplication(qApp);
    QWidget window;
    auto *label = new QLabel(QStringLiteral("x"), &window);
    // Style sheet selectors on dynamic properties are evaluated when the widget is polished.
    // Setting role and status before show() lets the first polish see them; a later change would
    // need the widget to be polished again.
    label->setProperty("role", role);
    if (!status.isEmpty())
        label->setProperty("status", status);
    window.show();
    // By now the label has been polished in the old mode, so the switch below has to restyle a
    // live widget.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Theme::instance()->setMode(from == Theme::Light ? Theme::Dark : Theme::Light);
    // Qt puts a style sheet's text colour into the widget's palette, which is why it can be read
    // here. name() returns lower-case "#rrggbb", so the expected strings must be lower case too.
    QCOMPARE(label->palette().color(QPalette::WindowText).name(), expected);
    // The label has no sheet of its own, so its colour came from the application's sheet.
    QVERIFY(label->styleSheet().isEmpty());
}

// Listeners run before the new sheet is set, and the sheet they see afterwards is the new one.
void TestTheme::switchSetsTheApplicationSheetOnce()
{
    Theme::instance()->applyToApplication(qApp);
    int changes = 0;
    QWidget watcher;
    // The watcher is the connection's context object. It is declared after the counter and
    // destroyed before it, so the connection ends while the captured reference is still valid.
    connect(Theme::instance(), &Theme::themeChanged, &watcher, [&changes] { ++changes; });
    Theme::instance()->setMode(Theme::Light);
    QCOMPARE(changes, 1);
    // applyToApplication is not called again: setMode alone must have replaced the sheet.
    QCOMPARE(qApp->styleSheet(), Theme::instance()->globalStylesheet());
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("background: #f4efe3;")));
    const QRegularExpression leftover(QStringLiteral("%[A-Z_]+%"));
    QVERIFY(!leftover.match(qApp->styleSheet()).hasMatch());
}

// Headers and result captions show unit symbols; the style sheet must not upper-case them
// ("mH" would read as megahenry, "η₀" as "Η₀"). Rendered once as written and once in capitals:
// the two pictures differ only when the text keeps its case.
void TestTheme::unitsKeepTheirCase_data()
{
    // An empty object name selects the table header in the test; any other name is given to a
    // label.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::newRow("result caption") << "ResultLabel"
                                    << "η₀:";
    QTest::newRow("result caption, alpha") << "ResultLabel"
                                           << "α:";
    QTest::newRow("table header") << ""
                                  << "Le (mH)";
}

void TestTheme::unitsKeepTheirCase()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    Theme::instance()->applyToApplication(qApp);
    // Both pictures are taken at the same fixed size, so a difference comes from the drawn text
    // and not from the widget's dimensions.
    const auto picture = [&](const QString &shown) {
        if (!objectName.isEmpty()) {
            QLabel label(shown);
            label.setObjectName(objectName);
            label.resize(160, 40);
            // The label is never shown, so it is polished explicitly to have the sheet's rules
            // applied before the grab.
            label.ensurePolished();
            return label.grab().toImage();
        }
        QTableWidget table(1, 1);
        table.setHorizontalHeaderLabels({shown});
        table.resize(240, 120);
        // Wide enough to leave room for the whole header text, so that it is not cut short.
        table.horizontalHeader()->resizeSection(0, 200);
        table.show();
        return table.horizontalHeader()->grab().toImage();
    };
    // For "Le (mH)" the second picture shows "LE (MH)". If the sheet forced capitals, the first
    // would show the same and the images would be equal.
    QVERIFY(picture(text) != picture(text.toUpper()));
}

// The widgets and qApp used above need a full QApplication.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
