#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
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

    void liveSwitchRecoloursOwnStyleSheets_data();
    void liveSwitchRecoloursOwnStyleSheets();
    void listenersRestyleAfterTheWalk();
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
    Theme::instance()->setMode(Theme::Dark);
    QSettings().clear();
}

void TestTheme::modeFromStoredSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("mode");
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
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("ui/themeMode")));
}

void TestTheme::switchingSavesTheMode()
{
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
    Theme::instance()->setMode(Theme::Light);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("light"));
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("dark"));
}

void TestTheme::themedReplacesLongerTokensFirst_data()
{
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
                                    << "#b91c1c/#b45309";
    QTest::newRow("grid, page, panel, sunken") << dark << "%grid% %page% %panel% %sunken%"
                                               << "#262c36 #0e1116 #161a21 #14181f";
    QTest::newRow("muted, disabled, unit, onAccent, statusbar")
        << light << "%muted% %disabled% %unit% %onAccent% %statusbar%"
        << "#7c7460 #b5ac95 #8c8270 #fbf8ee #e8e0cb";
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
    const QRegularExpression leftover(QStringLiteral("%[A-Z_]+%"));
    QVERIFY2(!leftover.match(sheet).hasMatch(), qPrintable(leftover.match(sheet).captured()));
}

void TestTheme::liveSwitchRecoloursOwnStyleSheets_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    QTest::newRow("themed secondary text, light to dark") << int(Theme::Light) << "color:%text2%;"
                                                          << "color:#bab3a4;";
    QTest::newRow("themed secondary text, dark to light") << int(Theme::Dark) << "color:%text2%;"
                                                          << "color:#5c5448;";
    // The pressed accent is first mapped to the light accent, which the accent entry maps again.
    QTest::newRow("accent and pressed accent, light to dark")
        << int(Theme::Light) << "color:#b45309; background:#7c3d08;"
        << "color:#d97706; background:#d97706;";
    QTest::newRow("upper-case hex is matched") << int(Theme::Light) << "color:#5C5448;"
                                               << "color:#bab3a4;";
    QTest::newRow("foreign colour untouched") << int(Theme::Light) << "color:#123456;"
                                              << "color:#123456;";
}

void TestTheme::liveSwitchRecoloursOwnStyleSheets()
{
    QFETCH(int, from);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    Theme::instance()->setMode(Theme::Mode(from));
    QWidget window;
    auto *label = new QLabel(QStringLiteral("x"), &window);
    label->setStyleSheet(themed(sheet));
    Theme::instance()->setMode(from == Theme::Light ? Theme::Dark : Theme::Light);
    QCOMPARE(label->styleSheet(), expected);
}

// A widget that restyles itself on themeChanged must end with the new colours: the recolouring
// walk must not map its fresh colours a second time.
void TestTheme::listenersRestyleAfterTheWalk()
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("x"), &window);
    const auto restyle = [label] {
        label->setStyleSheet(themed(QStringLiteral("color:%accent%;")));
    };
    restyle();
    connect(Theme::instance(), &Theme::themeChanged, label, restyle);
    Theme::instance()->setMode(Theme::Light);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#b45309;"));
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#d97706;"));
    QCOMPARE(qApp->styleSheet(), Theme::instance()->globalStylesheet());
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
