/*
 * Drives the main window's button bar. It maps bar tags to registered workspace pages, decides
 * which tags are offered, and switches the shown page, calling pageWillDisappear on the leaving
 * page before pageWillAppear on the new one. Records and export share the records page and differ
 * only in the mode set through exportModes_. Observers hear of selection changes and of background
 * colour changes. Pages are registered with addPage before start() picks the first tab.
 */
#include "presentation/ButtonBarPresenter.h"

#include "settings/OLBenutzerEinstellungen.h"

#include <array>

namespace {

// The order of the bar's buttons, which start() also falls back through.
constexpr std::array<int, 9> barOrder{BarTag::calendar, BarTag::clients, BarTag::jobs, BarTag::tasks,
    BarTag::records, BarTag::exportView, BarTag::charts, BarTag::settings, BarTag::help};

} // namespace

ButtonBarPresenter::ButtonBarPresenter(OLBenutzerEinstellungen &settings)
    : settings_(settings)
{
    // Only the background colour key is forwarded; the destructor removes the token so the
    // settings stop calling into a destroyed presenter.
    settingsToken_ = settings_.addObserver([this](std::string_view key) {
        if (key == OLBenutzerEinstellungen::Key::backgroundColor && colorObserver_)
            colorObserver_();
    });
}

ButtonBarPresenter::~ButtonBarPresenter()
{
    settings_.removeObserver(settingsToken_);
}

void ButtonBarPresenter::addPage(WorkspaceTab tab, WorkspacePage &page)
{
    // A second page for the same tab replaces the first; only a pointer is kept, so the page must
    // outlive the presenter.
    pages_[tab] = &page;
}

std::vector<int> ButtonBarPresenter::offeredTags() const
{
    std::vector<int> tags;
    for (int tag : barOrder)
        if (offers(tag))
            tags.push_back(tag);
    return tags;
}

bool ButtonBarPresenter::offers(int tag) const
{
    // Help is offered when any registered page has a help layer, even if the current one does not;
    // helpAvailableNow asks the current page.
    if (tag == BarTag::help) {
        for (const auto &[index, page] : pages_)
            if (page->hasHelpLayer())
                return true;
        return false;
    }
    // Export needs both the export modes and the records page.
    if (tag == BarTag::exportView)
        return exportModes_ && pageOfTag(tag);
    return pageOfTag(tag) != nullptr;
}

bool ButtonBarPresenter::helpAvailableNow() const
{
    const WorkspacePage *current = currentPage();
    return current && current->hasHelpLayer();
}

void ButtonBarPresenter::start()
{
    // Where records are made: the calendar, else the records view, which stands in for it.
    for (int tag : {BarTag::calendar, BarTag::records}) {
        if (offers(tag)) {
            selectTab(tag);
            return;
        }
    }
    // Otherwise takes the first offered tag in bar order, skipping help because it toggles a layer
    // and shows no page; with no pages registered, nothing is selected.
    for (int tag : barOrder) {
        if (tag != BarTag::help && offers(tag)) {
            selectTab(tag);
            return;
        }
    }
}

void ButtonBarPresenter::selectTab(int tag)
{
    if (!offers(tag))
        return;
    // The sort choice is remembered before every switch made while the export view is not
    // selected, including a switch to the same tab.
    if (exportModes_ && selectedIndex_ != BarTag::exportView)
        exportModes_->rememberSortChoice();
    switch (tag) {
    case BarTag::records:
        selectedIndex_ = tag;
        if (exportModes_)
            exportModes_->showListMode();
        // tabOf has a value here because offers() already found a page for the tag.
        show(*tabOf(tag));
        break;
    case BarTag::exportView:
        selectedIndex_ = tag;
        exportModes_->showExportMode();
        show(*tabOf(tag));
        break;
    case BarTag::help:
        // Help leaves selectedIndex_ and the shown page as they are and only toggles the current
        // page's layer; the selection observer is still called.
        if (WorkspacePage *current = currentPage(); current && current->hasHelpLayer())
            current->toggleHelpLayer();
        break;
    default:
        selectedIndex_ = tag;
        show(*tabOf(tag));
        break;
    }
    if (selectionObserver_)
        selectionObserver_();
}

bool ButtonBarPresenter::offersNewObject(int tag) const
{
    // Tags whose values lie outside the range from calendar to exportView never offer a new
    // object.
    if (tag < BarTag::calendar || tag > BarTag::exportView || !offers(tag))
        return false;
    // The export entry opens the export view; the charts view creates nothing.
    if (tag == BarTag::exportView)
        return true;
    const WorkspacePage *target = pageOfTag(tag);
    return target && target->offersNewCommand();
}

void ButtonBarPresenter::newObject(int tag)
{
    if (!offersNewObject(tag))
        return;
    // Selects the tab first, so the page is shown before its new button is pressed; for export,
    // the selection is the whole action.
    selectTab(tag);
    if (tag != BarTag::exportView)
        pageOfTag(tag)->newButtonPressed();
}

WorkspacePage *ButtonBarPresenter::page(WorkspaceTab tab) const
{
    const auto found = pages_.find(tab);
    return found == pages_.end() ? nullptr : found->second;
}

WorkspacePage *ButtonBarPresenter::pageOfTag(int tag) const
{
    const std::optional<WorkspaceTab> tab = tabOf(tag);
    return tab ? page(*tab) : nullptr;
}

std::optional<WorkspaceTab> ButtonBarPresenter::tabOf(int tag)
{
    switch (tag) {
    case BarTag::calendar:
        return WorkspaceTab::calendar;
    case BarTag::clients:
        return WorkspaceTab::clients;
    case BarTag::jobs:
        return WorkspaceTab::jobs;
    case BarTag::tasks:
        return WorkspaceTab::tasks;
    case BarTag::records:
    // Export has no page of its own and maps to the records page.
    case BarTag::exportView:
        return WorkspaceTab::records;
    case BarTag::charts:
        return WorkspaceTab::charts;
    case BarTag::settings:
        return WorkspaceTab::settings;
    default:
        return std::nullopt;
    }
}

void ButtonBarPresenter::show(WorkspaceTab tab)
{
    // Switching between records and export shows the same tab, so the page gets no disappear or
    // appear calls; only the mode changes.
    if (tab == shownTab_)
        return;
    if (WorkspacePage *leaving = currentPage())
        leaving->pageWillDisappear();
    shownTab_ = tab;
    if (WorkspacePage *appearing = page(tab))
        appearing->pageWillAppear();
}
