#pragma once

#include <QString>

class QPushButton;

// One navigation button of the main window's sidebar.
struct NavEntry
{
    QPushButton *button = nullptr; // owned by the sidebar widget
    QString iconKey;               // "box", "db", "pencil", "gear", "book" or "info"
    QString label;                 // text shown while the sidebar is expanded
};
