#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// One page on how a design comes together, from a driver to a saved project, beside the window
// (not modal, so it can be read while the steps are tried), with a way straight to an example.
class GettingStartedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GettingStartedDialog(QWidget *parent = nullptr);

    QTextBrowser *browser() const { return page; }
    // The page as it is shipped with the program (rich text).
    static QString html();

signals:
    void exampleRequested();

private:
    QTextBrowser *page = nullptr;
};
