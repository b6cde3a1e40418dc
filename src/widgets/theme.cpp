#include "widgets/theme.h"

#include "widgets/themestylesheet.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>

#include <utility>

namespace {

const char *const kModeKey = "ui/themeMode";

// Replaces every occurrence of old by new in text, ignoring letter case; true if any was found.
bool replaceColour(QString &text, const QString &oldName, const QString &newName)
{
    if (!text.contains(oldName, Qt::CaseInsensitive))
        return false;
    text.replace(oldName, newName, Qt::CaseInsensitive);
    return true;
}

// Walks the palette snapshots pairwise over one widget's own style sheet. Later entries see the
// text as already changed by earlier ones, so a colour may be mapped twice on purpose.
void recolourWidget(QWidget *w, const QList<QColor> &oldColours, const QList<QColor> &newColours)
{
    QString sheet = w->styleSheet();
    if (sheet.isEmpty())
        return;
    bool changed = false;
    for (int i = 0; i < oldColours.size(); ++i) {
        const QString oldName = oldColours.at(i).name();
        const QString newName = newColours.at(i).name();
        if (oldName == newName)
            continue;
        changed = replaceColour(sheet, oldName, newName) || changed;
    }
    if (changed)
        w->setStyleSheet(sheet);
}

} // namespace

Theme *Theme::instance()
{
    static Theme theme;
    return &theme;
}

Theme::Theme()
{
    loadFromSettings();
}

QColor Theme::pick(const char *light, const char *dark) const
{
    return QColor(QLatin1String(currentMode == Light ? light : dark));
}

QColor Theme::pageBg() const
{
    return pick("#F4EFE3", "#0E1116");
}
QColor Theme::panelBg() const
{
    return pick("#FBF8EE", "#161A21");
}
QColor Theme::sunkenBg() const
{
    return pick("#ECE5D2", "#14181F");
}
QColor Theme::inputBg() const
{
    return pick("#FFFDF6", "#1A1F28");
}
QColor Theme::inputBgFocus() const
{
    return pick("#FFFFFF", "#1E2530");
}
QColor Theme::statusBarBg() const
{
    return pick("#E8E0CB", "#0A0C10");
}
QColor Theme::plotBg() const
{
    return pick("#FFFDF6", "#14181F");
}
QColor Theme::sidebarBg() const
{
    return pick("#E8E0CB", "#0A0C10");
}
QColor Theme::border() const
{
    return pick("#CFC6AE", "#262C36");
}
QColor Theme::borderStrong() const
{
    return pick("#A89E83", "#3A4150");
}
QColor Theme::gridLine() const
{
    return pick("#E1D9C2", "#262C36");
}
QColor Theme::textPrimary() const
{
    return pick("#1F1B14", "#E8E1D3");
}
QColor Theme::textSecondary() const
{
    return pick("#5C5448", "#BAB3A4");
}
QColor Theme::textMuted() const
{
    return pick("#7C7460", "#8A8579");
}
QColor Theme::textDisabled() const
{
    return pick("#B5AC95", "#5A5A5A");
}
QColor Theme::textUnit() const
{
    return pick("#8C8270", "#6E6960");
}
QColor Theme::accent() const
{
    return pick("#B45309", "#D97706");
}
QColor Theme::accentHover() const
{
    return pick("#D97706", "#F59E0B");
}
// Darker than the accent on the light page and lighter on the dark one: accent text on the page.
QColor Theme::accentLight() const
{
    return pick("#8C3F06", "#F5C887");
}
QColor Theme::accentPressed() const
{
    return pick("#7C3D08", "#B45309");
}
QColor Theme::statusError() const
{
    return pick("#B91C1C", "#FCA5A5");
}
QColor Theme::statusWarn() const
{
    return pick("#B45309", "#FDBA74");
}
QColor Theme::textOnAccent() const
{
    return pick("#FBF8EE", "#0E1116");
}
QColor Theme::plotAxis() const
{
    return pick("#1F1B14", "#E8E1D3");
}
QColor Theme::plotTickLabel() const
{
    return pick("#7C7460", "#8A8579");
}
QColor Theme::plotDimLine() const
{
    return pick("#A89E83", "#4A4F58");
}
QColor Theme::plotCursorBg() const
{
    return pick("#FBF8EE", "#1A1F28");
}
QColor Theme::plotCursorBorder() const
{
    return pick("#B45309", "#D97706");
}

QList<QColor> Theme::curvePalette() const
{
    return {pick("#B45309", "#F59E0B"), pick("#0F766E", "#5EEAD4"), pick("#BE185D", "#F472B6"),
            pick("#4D7C0F", "#A3E635"), pick("#0369A1", "#7DD3FC"), pick("#B91C1C", "#FCA5A5"),
            pick("#6D28D9", "#C4B5FD"), pick("#C2410C", "#FDBA74")};
}

// The order matters to the live recolouring: it decides which of two entries that share a
// colour in one mode wins, and that a colour mapped by an early entry may be mapped again.
QList<QColor> Theme::paletteSnapshot() const
{
    return {pageBg(),      panelBg(),      sunkenBg(),      inputBgFocus(), inputBg(),
            statusBarBg(), borderStrong(), border(),        gridLine(),     textSecondary(),
            textPrimary(), textMuted(),    textDisabled(),  textUnit(),     textOnAccent(),
            accentHover(), accentLight(),  accentPressed(), accent(),       statusError(),
            statusWarn()};
}

QString Theme::globalStylesheet() const
{
    // Longer tokens that begin like a shorter one are replaced first.
    const std::pair<const char *, QColor> tokens[] = {
        {"%PAGE_BG%", pageBg()},
        {"%PANEL_BG%", panelBg()},
        {"%SUNKEN_BG%", sunkenBg()},
        {"%INPUT_BG_FOCUS%", inputBgFocus()},
        {"%INPUT_BG%", inputBg()},
        {"%STATUSBAR_BG%", statusBarBg()},
        {"%BORDER_STRONG%", borderStrong()},
        {"%BORDER%", border()},
        {"%TEXT_PRIMARY%", textPrimary()},
        {"%TEXT_SECONDARY%", textSecondary()},
        {"%TEXT_DISABLED%", textDisabled()},
        {"%TEXT_MUTED%", textMuted()},
        {"%TEXT_UNIT%", textUnit()},
        {"%TEXT_ON_ACCENT%", textOnAccent()},
        {"%ACCENT_PRESSED%", accentPressed()},
        {"%ACCENT_HOVER%", accentHover()},
        {"%ACCENT_LIGHT%", accentLight()},
        {"%ACCENT%", accent()},
    };
    QString sheet = themeStylesheetTemplate();
    for (const auto &[token, colour] : tokens)
        sheet.replace(QLatin1String(token), colour.name());
    return sheet;
}

void Theme::applyToApplication(QApplication *app) const
{
    if (app)
        app->setStyleSheet(globalStylesheet());
}

void Theme::setMode(Mode m)
{
    if (m == currentMode)
        return;
    const QList<QColor> oldColours = paletteSnapshot();
    currentMode = m;
    saveToSettings();
    const QList<QColor> newColours = paletteSnapshot();

    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        app->setStyleSheet(globalStylesheet());
        const QList<QWidget *> tops = QApplication::topLevelWidgets();
        for (QWidget *top : tops) {
            recolourWidget(top, oldColours, newColours);
            const QList<QWidget *> children = top->findChildren<QWidget *>();
            for (QWidget *child : children)
                recolourWidget(child, oldColours, newColours);
        }
    }
    // Listeners restyle last: the walk above would otherwise map their fresh colours again
    // (the light accent is the dark pressed accent, the dark accent the light hover colour).
    emit themeChanged();
}

void Theme::loadFromSettings()
{
    const QString stored =
        QSettings().value(QLatin1String(kModeKey), QStringLiteral("dark")).toString();
    currentMode = stored.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0 ? Light : Dark;
}

void Theme::saveToSettings() const
{
    QSettings().setValue(QLatin1String(kModeKey),
                         currentMode == Light ? QStringLiteral("light") : QStringLiteral("dark"));
}

QString themed(const QString &styleSheet)
{
    const Theme *t = Theme::instance();
    // Longer tokens that begin like a shorter one ("%inputFocus%", "%border2%", "%text2%",
    // "%accentHov%") are replaced before it.
    const std::pair<const char *, QColor> tokens[] = {
        {"%page%", t->pageBg()},           {"%panel%", t->panelBg()},
        {"%sunken%", t->sunkenBg()},       {"%inputFocus%", t->inputBgFocus()},
        {"%input%", t->inputBg()},         {"%statusbar%", t->statusBarBg()},
        {"%border2%", t->borderStrong()},  {"%border%", t->border()},
        {"%grid%", t->gridLine()},         {"%text2%", t->textSecondary()},
        {"%text%", t->textPrimary()},      {"%muted%", t->textMuted()},
        {"%disabled%", t->textDisabled()}, {"%unit%", t->textUnit()},
        {"%onAccent%", t->textOnAccent()}, {"%accentHov%", t->accentHover()},
        {"%accentLt%", t->accentLight()},  {"%accentPr%", t->accentPressed()},
        {"%accent%", t->accent()},         {"%error%", t->statusError()},
        {"%warn%", t->statusWarn()},
    };
    QString out = styleSheet;
    if (!out.contains(QLatin1Char('%')))
        return out;
    for (const auto &[token, colour] : tokens)
        out.replace(QLatin1String(token), colour.name());
    return out;
}
