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

    // While one exists, the colours are those of white paper whatever mode is chosen, with no
    // signal and nothing stored: pictures meant for print or another program (the PDF report,
    // saved plot images) look the same in both themes. The page and the plot area are white, the
    // curves take the paper palette (themepaper.h) and the texts the light mode's colours, which
    // read on white. Create it on the stack around the painting.
    class PrintColours
    {
    public:
        PrintColours() { ++Theme::instance()->printColours; }
        ~PrintColours() { --Theme::instance()->printColours; }
        PrintColours(const PrintColours &) = delete;
        PrintColours &operator=(const PrintColours &) = delete;
    };

    Mode mode() const { return currentMode; }
    // Painting for paper (a PrintColours exists): plots then draw every model as the current one.
    bool onPaper() const { return printColours > 0; }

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

    // Eight distinguishable curve colours; new enclosure models take theirs from this list. On
    // paper, the paper palette.
    QList<QColor> curvePalette() const;
    // The screen palette of a mode.
    static QList<QColor> screenCurvePalette(Mode m);

    QString globalStylesheet() const;
    void applyToApplication(QApplication *app) const;

    // Switches live: stores and saves the mode, tells listeners, then sets the new application
    // style sheet.
    void setMode(Mode m);

    void loadFromSettings();
    void saveToSettings() const;

signals:
    void themeChanged();

private:
    Theme();
    QColor pick(const char *light, const char *dark) const;
    QColor pick(const char *paper, const char *light, const char *dark) const;

    bool lightColours() const { return currentMode == Light || printColours > 0; }

    Mode currentMode = Dark;
    int printColours = 0;
};

// The given style-sheet text with every lower-case colour token replaced by the current colour.
QString themed(const QString &styleSheet);
