/*
 * Gathers the keyboard shortcuts found under a window and renders them as an HTML list grouped by
 * section. collect() walks the window's QShortcut and QAction descendants, drops those without
 * keys, and assigns each to a section by the widget that owns it. html() starts a heading whenever
 * the section name changes, so it relies on the grouped order collect() returns.
 */
#include "app/shortcutlist.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace shortcutlist {

namespace {

// Empty sequences are skipped; an empty result tells collect() to leave the entry out.
QString keysText(const QList<QKeySequence> &sequences)
{
    QStringList texts;
    for (const QKeySequence &keys : sequences) {
        if (!keys.isEmpty())
            texts.append(keys.toString(QKeySequence::NativeText));
    }
    return texts.join(QStringLiteral(" or "));
}

// The widget a shortcut or action acts in: its parent, for both kinds.
const QWidget *ownerOf(const QObject *o)
{
    // Climbs past parents that are not widgets, such as a QActionGroup, to the nearest one that
    // is.
    for (const QObject *p = o->parent(); p; p = p->parent()) {
        if (p->isWidgetType())
            return static_cast<const QWidget *>(p);
    }
    return nullptr;
}

// The first match wins, so a section nested inside another must come before it in the list. Null
// section widgets are passed over, and -1 means the window's own section.
int sectionIndex(const QObject *o, const QList<Section> &sections)
{
    const QWidget *owner = ownerOf(o);
    for (int i = 0; i < sections.size(); ++i) {
        const QWidget *w = sections[i].first;
        if (owner && w && (owner == w || w->isAncestorOf(owner)))
            return i;
    }
    return -1;
}

// The What's This text wins; otherwise the menu text without its mnemonic mark, "&Open" becoming
// "Open".
QString actionDescription(const QAction *a)
{
    if (!a->whatsThis().isEmpty())
        return a->whatsThis();
    QString text = a->text();
    text.remove(QLatin1Char('&'));
    return text;
}

} // namespace

QList<ShortcutEntry> collect(const QWidget *window, const QString &windowSection,
                             const QList<Section> &sections)
{
    struct Found
    {
        // Index into sections, or -1 for the window, which therefore sorts ahead of 0.
        int section;
        ShortcutEntry entry;
    };
    QList<Found> found;
    const auto add = [&](const QObject *o, const QList<QKeySequence> &keys, const QString &what) {
        const QString text = keysText(keys);
        if (text.isEmpty())
            return;
        const int s = sectionIndex(o, sections);
        found.append({s, {s < 0 ? windowSection : sections[s].second, text, what}});
    };
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>())
        add(shortcut, shortcut->keys(), shortcut->whatsThis());
    for (const QAction *action : window->findChildren<QAction *>())
        add(action, action->shortcuts(), actionDescription(action));
    // Section by section, the window's own first; creation order within each.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.section < b.section; });
    QList<ShortcutEntry> entries;
    for (const Found &f : std::as_const(found))
        entries.append(f.entry);
    return entries;
}

QString html(const QList<ShortcutEntry> &entries)
{
    QString out;
    QString section;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ShortcutEntry &e = entries[i];
        // The index test opens the first paragraph even when the section name is empty.
        if (i == 0 || e.section != section) {
            if (i > 0)
                out += QStringLiteral("</p>");
            section = e.section;
            out += QStringLiteral("<p><b>%1:</b></p><p>").arg(section.toHtmlEscaped());
        } else {
            out += QStringLiteral("<br>");
        }
        // Escaped because a key such as "Ctrl+<" would otherwise be read as markup.
        out += QStringLiteral("%1 &mdash; %2")
                   .arg(e.keys.toHtmlEscaped(), e.description.toHtmlEscaped());
    }
    if (!entries.isEmpty())
        out += QStringLiteral("</p>");
    return out;
}

} // namespace shortcutlist
