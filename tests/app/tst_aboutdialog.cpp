#include "app/aboutdialog.h"

#include "qarvelversion.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

class TestAboutDialog : public QObject
{
    Q_OBJECT
private slots:
    void threeTabs_data();
    void threeTabs();
    void closeButtonCloses();
};

void TestAboutDialog::threeTabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("about") << 0 << "About"
                           << QStringList{"Qarvel " QARVEL_VERSION, "Driver database",
                                          "Measurement entry", "Enclosure modeller",
                                          "Bugs & feedback:"};
    // The symbols must survive as characters: a lost encoding shows here first.
    QTest::newRow("formulas") << 1 << "Formulas"
                              << QStringList{"Z₁₂ = √(Rₑ·Zmax)",
                                             "Qms = fₛ/(f₂−f₁)·√R₀",
                                             "Vas = Cms·ρ·c²·Sd²",
                                             "(ρ=1.2 kg/m³, c=344 m/s)",
                                             "SPL₂.₈₃ᵥ = SPL₁ᵂ + 10·log₁₀(8/Rₑ)",
                                             "(1/2/4/6/8/16/32 Ω)"};
    // The shortcuts tab lists what it is given, by section; descriptions are text, not markup.
    QTest::newRow("shortcuts") << 2 << "Shortcuts"
                               << QStringList{"Global:",
                                              "Ctrl+5 — Guided wizard",
                                              "F1 — About",
                                              "Enclosure page:",
                                              "Ctrl+Shift+Z or Ctrl+Y — Redo <last>",
                                              "Ctrl+click in the driver list — select several "
                                              "drivers (2–4) to compare"};
}

void TestAboutDialog::threeTabs()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    const QList<ShortcutEntry> shortcuts = {
        {QStringLiteral("Global"), QStringLiteral("Ctrl+5"), QStringLiteral("Guided wizard")},
        {QStringLiteral("Global"), QStringLiteral("F1"), QStringLiteral("About")},
        {QStringLiteral("Enclosure page"), QStringLiteral("Ctrl+Shift+Z or Ctrl+Y"),
         QStringLiteral("Redo <last>")}};
    AboutDialog dialog(nullptr, shortcuts);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Qarvel – About"));
    QCOMPARE(dialog.tabs()->count(), 3);
    QCOMPARE(dialog.tabs()->tabText(tab), title);
    auto *browser = qobject_cast<QTextBrowser *>(dialog.tabs()->widget(tab));
    QVERIFY(browser);
    QVERIFY(browser->openExternalLinks());
    const QString text = browser->toPlainText();
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line));
}

void TestAboutDialog::closeButtonCloses()
{
    AboutDialog dialog;
    dialog.show();
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->buttons().size(), 1);
    buttons->button(QDialogButtonBox::Close)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"

#include "qarvelversion.h"
