#include "presentation/ButtonBarPresenter.h"

#include "settings/OLBenutzerEinstellungen.h"

#include <array>

namespace {

constexpr std::array<int, 9> barOrder{BarTag::calendar, BarTag::clients, BarTag::jobs, BarTag::tasks,
    BarTag::records, BarTag::exportView, BarTag::charts, BarTag::settings, BarTag::help};

} // namespace

ButtonBarPresenter::ButtonBarPresenter(OLBenutzerEinstellungen &settings)
    : settings_(settings)
{
    settingsToken_ = settings_.addObserver([this](std::string_view key) {
        if (key == OLBenutzerEinstellungen::Key::backgroundColor && colorObserver_)
            colorObserver_();
    });
}

ButtonBarPresenter::~ButtonBarPresenter()
{
    settings_.removeObserver(settingsToken_);
}

void ButtonBarPresenter::addPage(int tabIndex, WorkspacePage &page)
{
    pages_[tabIndex] = &page;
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
    if (tag == BarTag::help) {
        for (const auto &[index, page] : pages_)
            if (page->hasHelpLayer())
                return true;
        return false;
    }
    if (tag == BarTag::exportView)
        return exportModes_ && page(tabOf(tag));
    if (tag < 0 || tag > BarTag::charts)
        return false;
    return page(tabOf(tag)) != nullptr;
}

bool ButtonBarPresenter::helpAvailableNow() const
{
    const WorkspacePage *current = currentPage();
    return current && current->hasHelpLayer();
}

void ButtonBarPresenter::start()
{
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
    if (exportModes_ && selectedIndex_ != BarTag::exportView)
        exportModes_->rememberSortChoice();
    switch (tag) {
    case BarTag::records:
        selectedIndex_ = tag;
        if (exportModes_)
            exportModes_->showListMode();
        show(tabOf(tag));
        break;
    case BarTag::exportView:
        selectedIndex_ = tag;
        exportModes_->showExportMode();
        show(tabOf(tag));
        break;
    case BarTag::help:
        if (WorkspacePage *current = currentPage(); current && current->hasHelpLayer())
            current->toggleHelpLayer();
        break;
    default:
        selectedIndex_ = tag;
        show(tabOf(tag));
        break;
    }
    if (selectionObserver_)
        selectionObserver_();
}

bool ButtonBarPresenter::offersNewObject(int tag) const
{
    if (tag < BarTag::calendar || tag > BarTag::exportView || !offers(tag))
        return false;
    // The export entry opens the export view; the charts view at index 5 creates nothing.
    if (tag == BarTag::exportView)
        return true;
    const WorkspacePage *target = page(tag);
    return target && target->offersNewCommand();
}

void ButtonBarPresenter::newObject(int tag)
{
    if (!offersNewObject(tag))
        return;
    selectTab(tag);
    if (tag != BarTag::exportView)
        page(tag)->newButtonPressed();
}

WorkspacePage *ButtonBarPresenter::page(int tabIndex) const
{
    const auto found = pages_.find(tabIndex);
    return found == pages_.end() ? nullptr : found->second;
}

int ButtonBarPresenter::tabOf(int tag)
{
    if (tag == BarTag::exportView)
        return BarTag::records;
    if (tag == BarTag::charts)
        return 5;
    return tag;
}

void ButtonBarPresenter::show(int tabIndex)
{
    if (tabIndex == shownTab_)
        return;
    if (WorkspacePage *leaving = page(shownTab_))
        leaving->pageWillDisappear();
    shownTab_ = tabIndex;
    if (WorkspacePage *appearing = page(shownTab_))
        appearing->pageWillAppear();
}
