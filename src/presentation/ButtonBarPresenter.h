#pragma once

#include "presentation/WorkspacePage.h"
#include "util/KeyObservable.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class OLBenutzerEinstellungen;

// The places of the views in the window's stack, by which each view registers with the bar.
enum class WorkspaceTab {
    calendar = 0,
    clients = 1,
    jobs = 2,
    tasks = 3,
    records = 4,
    charts = 5,
    settings = 7
};

// The tags of the bar's buttons, which the View menu's items carry too. A tag shows a tab
// (ButtonBarPresenter::tabOf): most the tab of their own number, the export view the records tab,
// the charts button the charts tab; help shows none.
namespace BarTag {
inline constexpr int calendar = 0;
inline constexpr int clients = 1;
inline constexpr int jobs = 2;
inline constexpr int tasks = 3;
inline constexpr int records = 4;
inline constexpr int exportView = 5;
inline constexpr int settings = 7;
inline constexpr int help = 8;
inline constexpr int charts = 9;
} // namespace BarTag

// The records view's part in the tab choice: it doubles as the export view.
class RecordsExportModes {
public:
    virtual ~RecordsExportModes() = default;
    // Keeps the sort the user chose, so that it returns after the export view changed it.
    virtual void rememberSortChoice() = 0;
    // Export mode off, the remembered sort back.
    virtual void showListMode() = 0;
    // Export mode on with the first PDF layout, which is stored as the setting and sorts the list.
    virtual void showExportMode() = 0;
};

// The tab choice and the highlight of the button bar. The views register by their tab index; a
// button or menu item whose view does not exist is not offered, so later views slot in by tag.
class ButtonBarPresenter {
public:
    explicit ButtonBarPresenter(OLBenutzerEinstellungen &settings);
    ~ButtonBarPresenter();
    ButtonBarPresenter(const ButtonBarPresenter &) = delete;
    ButtonBarPresenter &operator=(const ButtonBarPresenter &) = delete;

    void addPage(WorkspaceTab tab, WorkspacePage &page);
    void setRecordsExportModes(RecordsExportModes *modes) { exportModes_ = modes; }

    // The tags of the buttons the bar shows, in the bar's order (help last).
    std::vector<int> offeredTags() const;
    bool offers(int tag) const;
    // Whether the help button does something now: the view shown has a help layer.
    bool helpAvailableNow() const;

    // Shows the calendar, else the records view, else the first view the bar offers.
    void start();
    // The tab choice of a button or a View menu item.
    void selectTab(int tag);
    // The bar's current tag (BarTag::exportView while the export view shows).
    int selectedTabViewItemIndex() const { return selectedIndex_; }
    // The tab shown; none before the first choice.
    std::optional<WorkspaceTab> shownTab() const { return shownTab_; }
    WorkspacePage *currentPage() const { return shownTab_ ? page(*shownTab_) : nullptr; }
    // The view registered at a tab; null when there is none.
    WorkspacePage *pageAt(WorkspaceTab tab) const { return page(tab); }
    // The tab a tag shows; none for help and for what is no tag.
    static std::optional<WorkspaceTab> tabOf(int tag);

    // The icon and label of the current tag are opaque, the others dimmed.
    bool isHighlighted(int tag) const { return tag == selectedIndex_ && tag != BarTag::help; }
    static constexpr double dimmedOpacity = 0.6;

    // The File menu's new-object items (tags 0 to 5): offered when the view at that tab creates
    // objects; choosing one shows the view, then runs its new command.
    bool offersNewObject(int tag) const;
    void newObject(int tag);

    // Told after every tab choice, and when the app colour changes (the bar recolours at once).
    void setSelectionObserver(std::function<void()> observer) { selectionObserver_ = std::move(observer); }
    void setColorObserver(std::function<void()> observer) { colorObserver_ = std::move(observer); }

private:
    WorkspacePage *page(WorkspaceTab tab) const;
    WorkspacePage *pageOfTag(int tag) const;
    void show(WorkspaceTab tab);

    OLBenutzerEinstellungen &settings_;
    KeyObservable::Token settingsToken_;
    std::map<WorkspaceTab, WorkspacePage *> pages_;
    RecordsExportModes *exportModes_ = nullptr;
    int selectedIndex_ = BarTag::calendar;
    std::optional<WorkspaceTab> shownTab_;
    std::function<void()> selectionObserver_;
    std::function<void()> colorObserver_;
};
