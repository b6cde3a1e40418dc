/*
 * Checks the About dialog through its public accessors. Every data row names a tab position, the
 * title expected there and lines its text must contain, and threeTabs() builds a fresh dialog for
 * that row. A separate case presses the Close button and looks at the final state of the dialog.
 * The cases share no state, so their order does not matter.
 */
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
    // The number is the position in the tab widget, so moving a tab breaks its row even when the
    // content is unchanged.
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
    QTest::newRow("shortcuts") << 2 << "Shortcuts"
                               << QStringList{"Ctrl+5 — Guided wizard",
                                              "F1 — About",
                                              "Ctrl+Q — Quit",
                                              "Ctrl+Z — undo",
                                              "Ctrl+Y or Ctrl+Shift+Z — redo",
                                              "Ctrl+Shift+O — recent files",
                                              "Ctrl+Shift+S — save project as",
                                              "Ctrl+click — select multiple drivers (2–4) to "
                                              "compare"};
}

void TestAboutDialog::threeTabs()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Qarvel – About"));
    QCOMPARE(dialog.tabs()->count(), 3);
    QCOMPARE(dialog.tabs()->tabText(tab), title);
    // A page of another type gives a null pointer here, which the next check turns into a failure
    // instead of a crash.
    auto *browser = qobject_cast<QTextBrowser *>(dialog.tabs()->widget(tab));
    QVERIFY(browser);
    QVERIFY(browser->openExternalLinks());
    // toPlainText() drops the markup, so the expected lines are matched as substrings of what the
    // reader sees.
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
    // Close has the reject role in a QDialogButtonBox, hence Rejected below. The dialog was shown
    // first because one that was never shown would pass the visibility check anyway.
    buttons->button(QDialogButtonBox::Close)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"

#include "qarvelversion.h"
