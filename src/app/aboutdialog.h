#pragma once

#include <QDialog>
#include <QString>

class QTabWidget;

// "About" box with three tabs: what the program does, the formulas it uses and the shortcuts.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return tabWidget; }

    static QString aboutHtml();
    static QString formulasHtml();
    static QString shortcutsHtml();

private:
    QTabWidget *tabWidget = nullptr;
};
