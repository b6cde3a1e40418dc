#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class QApplication;

// The single source of every colour in the program: a dark mode (the default) and a warm light
// mode. Widgets take their colours from the one application style sheet (resources/theme.qss,
// upper-case tokens such as "%PAGE_BG%"), choosing a look by object name or a dynamic property;
// painting code and rich text ask the accessors. themed() resolves lower-case tokens ("%text2%")
// in a text against the current mode.
class Theme : public QObject
{
    Q_OBJECT
public:
    enum Mode { Dark = 0, Light = 1 };

    static Theme *instance();

    Mode mode() const { return currentMode; }

    QColor pageBg() const;
    QColor panelBg() const;
    QColor sunkenBg() const;
    QColor inputBg() const;
    QColor inputBgFocus() const;
    QColor statusBarBg() const;
    QColor plotBg() const;
    QColor sidebarBg() const;
    QColor sidebarHover() const;
    QColor border() const;
    QColor borderStrong() const;
    QColor gridLine() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
    QColor textDisabled() const;
    QColor textUnit() const;
    QColor accent() const;
    QColor accentHover() const;
    QColor accentLight() const;
    QColor accentPressed() const;
    QColor statusError() const;
    QColor statusWarn() const;
    QColor statusOk() const;
    QColor statusInfo() const;
    QColor textOnAccent() const;
    QColor plotAxis() const;
    QColor plotTickLabel() const;
    QColor plotDimLine() const;
    QColor plotCursorBg() const;
    QColor plotCursorBorder() const;

    // Eight distinguishable curve colours; new enclosure models take theirs from this list.
    QList<QColor> curvePalette() const;

    QString globalStylesheet() const;
    void applyToApplication(QApplication *app) const;

    // Switches live: stores and saves the mode, tells listeners, then sets the new application
    // style sheet.
    void setMode(Mode m);

    void loadFromSettings();
    void saveToSettings() const;

    // While on, every colour accessor answers with the light mode's colours (light paper, dark
    // ink) whatever the mode, for output that is printed. Nothing is emitted, stored or
    // restyled: it is meant to be held only while a widget is rendered into a file.
    void setPrintColours(bool on) { printing = on; }
    bool printColours() const { return printing; }

signals:
    void themeChanged();

private:
    Theme();
    QColor pick(const char *light, const char *dark) const;

    Mode currentMode = Dark;
    bool printing = false;
};

// The given style-sheet text with every lower-case colour token replaced by the current colour.
QString themed(const QString &styleSheet);
