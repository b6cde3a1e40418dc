#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

// One navigation button of the main window's sidebar.
struct NavEntry
{
    QPushButton *button = nullptr; // owned by the sidebar widget
    QString iconKey;               // "box", "db", "pencil", "gear", "book", "info" or "help"
    QString label;                 // text shown while the sidebar is expanded
};

// The main window's navigation strip: the product title (a click collapses or expands it), the
// page entries, the "New Entry" menu, the plain actions and the database line. It only asks
// for pages and actions through its signals; the window decides and tells it which section is
// active.
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ExpandedWidth = 210;
    static constexpr int CollapsedWidth = 48;

    // The entry that shows the current page as checked.
    enum class Section { None, Enclosure, Database, NewEntry };

    explicit Sidebar(QWidget *parent = nullptr);

    const QList<NavEntry> &entries() const { return navEntries; }
    QMenu *newEntryMenu() const { return entryMenu; }
    QMenu *helpMenu() const { return helpEntryMenu; }
    bool isExpanded() const { return expanded; }

    void setActiveSection(Section section);
    // The line about the driver database at the foot of the strip (plain text).
    void setDatabaseText(const QString &text);
    // Takes the state at once, without the animation (a restored window).
    void setExpanded(bool expand);
    // Collapses or expands with an animation; the width changes at once and the window's
    // splitter follows animatedWidthChanged.
    void toggle();

signals:
    void enclosureRequested();
    void databaseRequested();
    void quickMeasurementRequested();
    void datasheetRequested();
    void wizardRequested();
    void impedanceFitRequested();
    // Measuring the impedance through the sound card.
    void impedanceMeasureRequested();
    void advancedSettingsRequested();
    void educateRequested();
    void aboutRequested();
    // The Help menu's entries.
    void gettingStartedRequested();
    void examplesRequested();
    void whatsThisRequested();
    void shortcutsRequested();
    // Each step of the collapse or expand animation, in pixels.
    void animatedWidthChanged(int width);

private:
    void buildTitle(QVBoxLayout *layout);
    QPushButton *addNavButton(QVBoxLayout *layout, const QString &iconKey, const QString &label);
    void buildNewEntryMenu();
    void buildHelpMenu();
    void connectNavButtons();
    void applyActiveSection();
    void applyState();

    QList<NavEntry> navEntries;
    QPushButton *titleButton = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *subtitleLabel = nullptr;
    QLabel *dbLabel = nullptr;
    QMenu *entryMenu = nullptr;
    QMenu *helpEntryMenu = nullptr;
    QPointer<QVariantAnimation> animation;
    Section active = Section::None;
    bool expanded = true;
};
