#pragma once

#include <QString>

// What each tag of the bar and the View menu shows: its icon, its label and its shortcut.
struct BarButton {
    int tag;
    const char *icon;
    const char *labelKey;
    const char *shortcut; // empty: none
};

namespace BarButtons {

// Calendar 0, clients 1, jobs 2, tasks 3, records 4, export 5, charts 9, settings 7, help 8.
const BarButton *find(int tag);

} // namespace BarButtons
