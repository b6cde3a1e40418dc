/*
 * Builds a dialog of three read-only HTML pages in tabs above a Close button. The constructor
 * takes each page's markup from a static function and puts it through one helper, so the pages
 * share link colour and behaviour. The markup is fixed text put together at compile time: nothing
 * here evaluates a formula, so a change to a calculation elsewhere has to be carried over by hand.
 */
#include "app/aboutdialog.h"

#include "widgets/screenfit.h"
#include "widgets/theme.h"

#include "qarvelversion.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QTextBrowser *makeBrowser(const QString &html, QWidget *parent)
{
    auto *browser = new QTextBrowser(parent);
    browser->setFrameShape(QFrame::NoFrame);
    // Without this a click on a web or mail link would make the browser try to load the target as
    // a page of its own; with it the desktop opens the link.
    browser->setOpenExternalLinks(true);
    // Links in the accent colour for text: the default blue is unreadable on the dark page.
    browser->document()->setDefaultStyleSheet(themed(QStringLiteral("a { color: %accentLt%; }")));
    // The style sheet has to be set first: QTextDocument applies its default sheet while it parses
    // HTML, and text already loaded keeps its old look.
    browser->setHtml(html);
    return browser;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Qarvel – About"));
    screenfit::resizeToScreen(this, QSize(580, 540));

    tabWidget = new QTabWidget(this);
    // The tabs are added in the order of the Tab enum (0, 1, 2), so a page inserted between them
    // needs its enum value moved as well.
    tabWidget->addTab(makeBrowser(aboutHtml(), tabWidget), QStringLiteral("About"));
    tabWidget->addTab(makeBrowser(formulasHtml(), tabWidget), QStringLiteral("Formulas"));
    tabWidget->addTab(makeBrowser(shortcutsHtml(), tabWidget), QStringLiteral("Shortcuts"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so the box emits rejected() and not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget);
    layout->addWidget(buttons);
}

QString AboutDialog::aboutHtml()
{
    // The version is joined to its neighbours as a string literal, so QARVEL_VERSION must be a
    // quoted macro and not a number or a variable.
    return QStringLiteral(
        "<h3>Qarvel " QARVEL_VERSION "</h3>"
        "<p>Loudspeaker Thiele/Small parameter management and enclosure-modelling tool.</p>"
        "<p><b>What it does:</b></p>"
        "<ul>"
        "<li><b>Driver database</b> &mdash; capture raw impedance and added-mass measurements "
        "and compute the full small- and large-signal parameter set; keep every driver in a "
        "local SQLite database with CSV import/export and side-by-side compare.</li>"
        "<li><b>Measurement entry</b> &mdash; a full datasheet form, a minimal quick-entry form "
        "and a step-by-step wizard for the impedance and delta-mass procedure.</li>"
        "<li><b>Enclosure modeller</b> &mdash; simultaneous comparison of sealed, vented, "
        "infinite-baffle and bandpass designs with SPL, group delay, power, excursion, "
        "port-velocity, impedance and max-SPL plots, and a port calculator for round and "
        "rectangular ports.</li>"
        "</ul>"
        "<hr>"
        "<p><b>Support the project:</b> Qarvel is free to use. If it helped you build a "
        "speaker, a voluntary <a href=\"https://qarvel.example/donate\">donation</a> keeps it "
        "going.</p>"
        "<p><b>Bugs &amp; feedback:</b> write to "
        "<a href=\"mailto:feedback@qarvel.example\">feedback@qarvel.example</a>.</p>");
}

QString AboutDialog::formulasHtml()
{
    // Adjacent literals join with nothing between them, so a space at a break must stay inside the
    // quotes. To check an edit, take Rₑ = 6, Zmax = 54, fₛ = 30, f₁ = 20 and f₂ = 45: Z₁₂ = 18, R₀
    // = 9, Qms = 30/25·3 = 3.6, Qes = 3.6/8 = 0.45 and Qts = 1.62/4.05 = 0.4.
    return QStringLiteral(
        "<p><b>Formulae implemented:</b><br>Z₁₂ = √(Rₑ·Zmax)<br>R₀ = Zmax/Rₑ<br>Qms = "
        "fₛ/(f₂−f₁)·√R₀<br>Qes = Qms/(R₀−1)<br>Qts = Qms·Qes/(Qms+Qes)<br>mms = "
        "Δm/((fₛ/f₀)²−1)<br>Rms = 2π·fₛ·mms/Qms<br>BL  = √((Zmax−Rₑ)·Rms)<br>Cms = "
        "1/((2π·fₛ)²·mms)<br>Sd  = π·(Dd/2)²<br>Vas = Cms·ρ·c²·Sd²  (ρ=1.2 kg/m³, c=344 "
        "m/s)<br>Lₑ  = (√(2·Zmin² − (Rₑ + Re Zₘ)²) − Im Zₘ)/(2π·f₃),  Zₘ = "
        "(Zmax−Rₑ)/(1 + j·Qms·(f₃/fₛ − fₛ/f₃))  (|Z| = √2·Zmin at f₃)<br>Targets through "
        "the divider: V·|Z|/|Rₛ + Z|, with Z = Z₁₂ at ±φ for f₁/f₂ (tan φ = "
        "(R₀−1)/(2√R₀)) and √2·Zmin at 45° for f₃<br>η₀  = 4π²·fₛ³·Vas/(c³·Qes),  SPL = "
        "10·log₁₀(η₀) + 10·log₁₀(ρ·c/(2π·p₀²))  (1 W / 1 m, half space, p₀ = 20 µPa: "
        "112.155 dB at c = 344 m/s; the enclosure models use the speed of sound of the air "
        "conditions)<br>SPL₂.₈₃ᵥ = SPL₁ᵂ + 10·log₁₀(8/Rₑ)<br>fLe = f₃  "
        "(frequency the Lₑ figure applies at)<br>Znom ≈ Rₑ/0.75 → nearest standard rating  "
        "(1/2/4/6/8/16/32 Ω)</p>");
}

QString AboutDialog::shortcutsHtml()
{
    return QStringLiteral(
        "<p><b>Global:</b></p><p>Ctrl+1 &mdash; Enclosure model<br>Ctrl+2 &mdash; Driver "
        "database<br>Ctrl+3 &mdash; Quick measurement<br>Ctrl+4 &mdash; Datasheet "
        "entry<br>Ctrl+5 &mdash; Guided wizard<br>Ctrl+, &mdash; Advanced settings<br>F1 "
        "&mdash; About<br>Ctrl+Q &mdash; Quit</p><p><b>Enclosure page:</b></p><p>Ctrl+S "
        "&mdash; save project<br>Ctrl+Shift+S &mdash; save project as<br>Ctrl+O &mdash; load "
        "project<br>Ctrl+Shift+O &mdash; recent files<br>Ctrl+Z &mdash; undo<br>Ctrl+Y or "
        "Ctrl+Shift+Z &mdash; redo</p><p><b>Database page:</b></p><p>Ctrl+F "
        "&mdash; focus search<br>Ctrl+click &mdash; select multiple drivers (2&ndash;4) to "
        "compare</p>");
}
