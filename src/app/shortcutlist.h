#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QWidget;

// One key binding as the user reads it: where it works, its keys and what it does.
struct ShortcutEntry
{
    QString section;     // "Whole window", "Enclosure page", …
    QString keys;        // "Ctrl+S", "Ctrl+Shift+Z or Ctrl+Y"
    QString description; // "Save the project"
};

// The keyboard shortcuts that exist in a window, read from its QShortcut and QAction objects at
// run time, so the list shown to the user can never drift from the keys that work. Each
// binding's description is its what's-this text (a QAction without one gives its text).
namespace shortcutlist {

// A widget whose shortcuts form a section of their own, and the section's title.
using Section = QPair<const QWidget *, QString>;

// Every shortcut and every action with keys under `window` (the window's own included). One
// belongs to the first of `sections` whose widget holds it, else to `windowSection`; the
// entries come section by section in that order (the window's first), each in creation order.
QList<ShortcutEntry> collect(const QWidget *window, const QString &windowSection,
                             const QList<Section> &sections);

// The list as rich text: a heading per section, one line per binding. Descriptions are the
// program's own texts, never user input; they are escaped all the same.
QString html(const QList<ShortcutEntry> &entries);

} // namespace shortcutlist
