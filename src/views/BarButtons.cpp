#include "views/BarButtons.h"

#include "presentation/ButtonBarPresenter.h"

#include <array>

namespace {

// The views by Ctrl+1 to Ctrl+7 in the bar's order; the export view is a mode of the records view.
const std::array<BarButton, 9> buttons{{
    {BarTag::calendar, "calendar", "BAR_CALENDAR", "Ctrl+1"},
    {BarTag::clients, "clients", "BAR_CLIENTS", "Ctrl+2"},
    {BarTag::jobs, "jobs", "BAR_JOBS", "Ctrl+3"},
    {BarTag::tasks, "tasks", "BAR_TASKS", "Ctrl+4"},
    {BarTag::records, "records", "BAR_RECORDS", "Ctrl+5"},
    {BarTag::exportView, "export", "BAR_EXPORT", ""},
    {BarTag::charts, "charts", "BAR_CHARTS", "Ctrl+6"},
    {BarTag::settings, "settings", "BAR_SETTINGS", "Ctrl+7"},
    {BarTag::help, "help", "BAR_HELP", "F1"},
}};

} // namespace

namespace BarButtons {

const BarButton *find(int tag)
{
    for (const BarButton &button : buttons)
        if (button.tag == tag)
            return &button;
    return nullptr;
}

} // namespace BarButtons
