#include "widgets/stylerole.h"

#include <QStyle>
#include <QWidget>

namespace stylerole {

void set(QWidget *w, const char *property, const QVariant &value)
{
    if (!w || w->property(property) == value)
        return;
    w->setProperty(property, value);
    // Before the first polish the style reads the property anyway.
    if (!w->testAttribute(Qt::WA_WState_Polished))
        return;
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

} // namespace stylerole
