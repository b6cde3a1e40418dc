#pragma once

#include <QWidget>

class QGridLayout;
class QPushButton;

// What the enclosure page shows in place of its plots on a first start, while there is no model
// and no stored driver: the ways to a first modelled box, each one click. The panel only asks
// through its signals; the page and the window open what was asked for.
class WelcomePanel : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget *parent = nullptr);

signals:
    void exampleRequested();
    void importRequested();
    void measureRequested();
    void datasheetRequested();
    void openProjectRequested();
    void gettingStartedRequested();

private:
    // One row: the button and a line saying where it leads.
    QPushButton *addChoice(QGridLayout *grid, const char *objectName, const QString &text,
                           const QString &description, bool primary);
};
