#pragma once

#include "app/shortcutlist.h"

#include <QDialog>
#include <QList>
#include <QString>

class QTabWidget;

// "About" box with three tabs: what the program does, the formulas it uses and the keyboard
// shortcuts of the window (collected from the window by its caller).
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    enum Tab { AboutTab = 0, FormulasTab = 1, ShortcutsTab = 2 };

    explicit AboutDialog(QWidget *parent = nullptr, const QList<ShortcutEntry> &shortcuts = {});

    QTabWidget *tabs() const { return tabWidget; }

    static QString aboutHtml();
    static QString formulasHtml();
    static QString shortcutsHtml(const QList<ShortcutEntry> &shortcuts);

private:
    QTabWidget *tabWidget = nullptr;
};
