#pragma once

#include <QVariant>

class QWidget;

// Looks are chosen in the application style sheet by dynamic properties ("role", "status",
// "origin", ...). A property changed after the widget was polished only shows once the style
// polishes it again; these helpers do both.
namespace stylerole {

// Sets the property and re-polishes the widget when the value changed.
void set(QWidget *w, const char *property, const QVariant &value);

inline void setRole(QWidget *w, const char *role)
{
    set(w, "role", QString::fromLatin1(role));
}

// "error", "warn", "ok", "info" or empty for the label's plain colour.
inline void setStatus(QWidget *w, const char *status)
{
    set(w, "status", QString::fromLatin1(status));
}

} // namespace stylerole
