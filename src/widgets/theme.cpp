#include "widgets/theme.h"

#include "widgets/themepaper.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

#include <utility>

namespace {

const char *const kModeKey = "ui/themeMode";

// The application style sheet with its colour tokens still in place, read once from the
// resources compiled into this library.
const QString &styleSheetTemplate()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/theme/theme.qss"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

} // namespace

Theme *Theme::instance()
{
    static Theme theme;
    return &theme;
}

// Outside any namespace: the resource initialiser is a global function.
static void initThemeResources()
{
    Q_INIT_RESOURCE(theme);
}

Theme::Theme()
{
    initThemeResources();
    loadFromSettings();
}

QColor Theme::pick(const char *light, const char *dark) const
{
    return QColor(QLatin1String(lightColours() ? light : dark));
}

QColor Theme::pick(const char *paper, const char *light, const char *dark) const
{
    return onPaper() ? QColor(QLatin1String(paper)) : pick(light, dark);
}

QColor Theme::pageBg() const
{
    return pick("#FFFFFF", "#F4EFE3", "#0E1116");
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
    return pick("#FFFFFF", "#FFFDF6", "#14181F");
}
QColor Theme::sidebarBg() const
{
    return pick("#E8E0CB", "#0A0C10");
}
// Behind a sidebar entry under the pointer or checked: a step lighter than the sidebar.
QColor Theme::sidebarHover() const
{
    return lightColours() ? sunkenBg() : panelBg();
}
QColor Theme::border() const
{
    return pick("#CFC6AE", "#262C36");
}
QColor Theme::borderStrong() const
{
    return pick("#A89E83", "#3A4150");
}
// On paper a neutral grey that a printer still lays down, well under the curves' contrast.
QColor Theme::gridLine() const
{
    return pick("#D6D3CC", "#E1D9C2", "#262C36");
}
QColor Theme::textPrimary() const
{
    return pick("#1F1B14", "#E8E1D3");
}
QColor Theme::textSecondary() const
{
    return pick("#5C5448", "#BAB3A4");
}
// Muted and unit texts keep 4.5 : 1 against every background they sit on, the status bar and
// the sunken fields included. Muted text is also the italic of formulas and notes, whose strokes
// are narrower than a pixel and never reach this colour on screen: the dark mode's shade has the
// margin for that (5.6 : 1 named, above 5 : 1 as the slanted glyphs are drawn).
QColor Theme::textMuted() const
{
    return pick("#675F4C", "#979286");
}
QColor Theme::textDisabled() const
{
    return pick("#B5AC95", "#5A5A5A");
}
QColor Theme::textUnit() const
{
    return pick("#6A6150", "#908A7D");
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
    return pick("#9A4507", "#FDBA74");
}
QColor Theme::statusOk() const
{
    return pick("#166534", "#86EFAC");
}
// Values the program calculated or suggested, and neutral notices.
QColor Theme::statusInfo() const
{
    return pick("#1A5F8A", "#7DD3FC");
}
QColor Theme::textOnAccent() const
{
    return pick("#FBF8EE", "#0E1116");
}
QColor Theme::plotAxis() const
{
    return pick("#1F1B14", "#E8E1D3");
}
// Tick labels sit on the page around the plot area: dark enough for 4.5 : 1 there.
QColor Theme::plotTickLabel() const
{
    return pick("#675F4C", "#8A8579");
}
// On paper this colour also writes the right axis's labels and the empty-plot message: text
// contrast there (5.6 : 1 on white).
QColor Theme::plotDimLine() const
{
    return pick("#6F6757", "#A89E83", "#4A4F58");
}
QColor Theme::plotCursorBg() const
{
    return pick("#FFFFFF", "#FBF8EE", "#1A1F28");
}
QColor Theme::plotCursorBorder() const
{
    return pick("#B45309", "#D97706");
}

QList<QColor> Theme::curvePalette() const
{
    if (onPaper())
        return paper::curveColours();
    return screenCurvePalette(lightColours() ? Light : Dark);
}

QList<QColor> Theme::screenCurvePalette(Mode m)
{
    static const QList<QColor> light = {QColor(0xB4, 0x53, 0x09), QColor(0x0F, 0x76, 0x6E),
                                        QColor(0xBE, 0x18, 0x5D), QColor(0x4D, 0x7C, 0x0F),
                                        QColor(0x03, 0x69, 0xA1), QColor(0xB9, 0x1C, 0x1C),
                                        QColor(0x6D, 0x28, 0xD9), QColor(0xC2, 0x41, 0x0C)};
    static const QList<QColor> dark = {QColor(0xF5, 0x9E, 0x0B), QColor(0x5E, 0xEA, 0xD4),
                                       QColor(0xF4, 0x72, 0xB6), QColor(0xA3, 0xE6, 0x35),
                                       QColor(0x7D, 0xD3, 0xFC), QColor(0xFC, 0xA5, 0xA5),
                                       QColor(0xC4, 0xB5, 0xFD), QColor(0xFD, 0xBA, 0x74)};
    return m == Light ? light : dark;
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
        {"%STATUS_ERROR%", statusError()},
        {"%STATUS_WARN%", statusWarn()},
        {"%STATUS_OK%", statusOk()},
        {"%STATUS_INFO%", statusInfo()},
        {"%SIDEBAR_BG%", sidebarBg()},
        {"%SIDEBAR_HOVER%", sidebarHover()},
    };
    QString sheet = styleSheetTemplate();
    for (const auto &[token, colour] : tokens)
        sheet.replace(QLatin1String(token), colour.name());
    return sheet;
}

void Theme::applyToApplication(QApplication *app) const
{
    if (app)
        app->setStyleSheet(globalStylesheet());
}

// Every colour a widget shows comes from the application style sheet (by object name or a
// dynamic property), so one new sheet restyles the whole program; listeners that paint or build
// rich text follow the signal.
void Theme::setMode(Mode m)
{
    if (m == currentMode)
        return;
    currentMode = m;
    saveToSettings();
    emit themeChanged();
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(globalStylesheet());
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
