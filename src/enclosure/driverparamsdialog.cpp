/*
 * Wraps a driver detail view in a dialog with a Close button. The record is loaded once, in the
 * constructor, and a request to edit closes the dialog before the driver's id is passed on.
 */
#include "enclosure/driverparamsdialog.h"

#include "driver/driverrecord.h"
#include "screens/driverdetailwidget.h"
#include "widgets/stylerole.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DriverParamsDialog::DriverParamsDialog(const DriverRecord &record, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("encDriverParamsDialog"));
    // The dialog deletes itself when closed, so it must be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(record.make + QLatin1Char(' ') + record.model +
                   QStringLiteral(" \u2014 Driver Parameters"));
    setMinimumWidth(520);

    auto *detail = new DriverDetailWidget(this);
    detail->loadDriver(record);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    stylerole::setRole(close, "primary");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(detail, &DriverDetailWidget::editRequested, this, [this](int id) {
        // Deletion on close is deferred to the event loop, so the dialog still exists when the
        // signal goes out next.
        accept();
        emit editRequested(id);
    });

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);
    v->addWidget(detail, 1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 8, 0);
    row->addStretch();
    row->addWidget(close);
    v->addLayout(row);
}
