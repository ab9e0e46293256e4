/*
 * Draws the left-hand bar of view buttons on the app colour and keeps it in step with the
 * presenter. rebuild() makes one tool button for each tag the presenter offers, then calls
 * refresh(), which tints each icon and label by whether its tag is highlighted; the bar then
 * widens to fit the widest button. A click goes back to the presenter as a tab choice. The sync
 * indicator under the buttons is only shown or hidden on request. buttons_ maps tags to buttons
 * for both rebuild() and refresh().
 */
#include "views/ButtonBar.h"

#include "presentation/ButtonBarPresenter.h"
#include "presentation/OLMStyleUtil.h"
#include "util/Localization.h"
#include "views/BarButtons.h"
#include "views/IconLibrary.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Icon edge in device-independent pixels, handed to the icon library together with the screen's
// pixel ratio.
constexpr int iconSize = 30;
// The narrowest the bar gets; long labels ("Einstellungen") widen it so that each shows whole.
constexpr int minimumBarWidth = 92;
// Left and right margin of the bar; rebuild() adds it twice to the widest button to get the bar's
// width.
constexpr int sideMargin = 6;

// Icons and labels are white on the app colour, and only their opacity sets the current view
// apart.
QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

ButtonBar::ButtonBar(ButtonBarPresenter &presenter, const OLMStyleUtil &style, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , style_(style)
{
    setObjectName(QStringLiteral("buttonBar"));
    // This width holds only until rebuild(), at the end of construction, measures the buttons.
    setFixedWidth(minimumBarWidth);
    auto *layout = new QVBoxLayout(this);
    // Nine buttons and help fit the window's first height (MainWindow::firstSize) with the menu bar.
    layout->setContentsMargins(sideMargin, 8, sideMargin, 8);
    layout->setSpacing(6);
    // Buttons get their own layout so that rebuild() can replace them above the stretch and the
    // sync indicator.
    buttonsLayout_ = new QVBoxLayout;
    buttonsLayout_->setSpacing(2);
    layout->addLayout(buttonsLayout_);
    layout->addStretch();

    // The sync glyph over a busy bar: light on the app colour, shown while synchronisation works.
    syncIndicator_ = new QWidget(this);
    syncIndicator_->setObjectName(QStringLiteral("syncIndicator"));
    syncIndicator_->setToolTip(Localization::text("SYNC_INDICATOR"));
    syncIndicator_->setAccessibleName(Localization::text("SYNC_INDICATOR"));
    auto *indicatorLayout = new QVBoxLayout(syncIndicator_);
    indicatorLayout->setContentsMargins(0, 0, 0, 0);
    indicatorLayout->setSpacing(4);
    syncGlyph_ = new QLabel;
    syncGlyph_->setAlignment(Qt::AlignHCenter);
    auto *busy = new QProgressBar;
    busy->setRange(0, 0); // busy: no amount to show
    busy->setTextVisible(false);
    busy->setFixedHeight(5);
    busy->setAccessibleName(Localization::text("SYNC_INDICATOR"));
    busy->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,60); border: none;"
                                       " border-radius: 2px; } QProgressBar::chunk { background: white; }"));
    indicatorLayout->addWidget(syncGlyph_);
    indicatorLayout->addWidget(busy);
    // Hidden until showSyncIndicator() is called.
    syncIndicator_->hide();
    layout->addWidget(syncIndicator_);
    // Called last, because refresh() inside rebuild() sets the sync glyph's pixmap and needs
    // syncGlyph_ to exist.
    rebuild();
}

void ButtonBar::rebuild()
{
    // Deleting a button also takes it out of buttonsLayout_, so the presenter's current tags start
    // from an empty column.
    for (auto &[tag, button] : buttons_)
        delete button;
    buttons_.clear();
    // Buttons go from top to bottom in the order offeredTags() gives them.
    for (int tag : presenter_.offeredTags()) {
        QToolButton *button = makeButton(tag);
        // Help sits apart at the bottom of the buttons.
        if (tag == BarTag::help)
            buttonsLayout_->addSpacing(8);
        buttonsLayout_->addWidget(button);
        buttons_[tag] = button;
    }
    // Called before measuring, because the style sheet that refresh() sets makes the label bold
    // and adds border and padding, which enlarges each sizeHint().
    refresh();
    // As wide as the widest button needs with its style (bold label, padding), never cut short.
    int widest = 0;
    for (const auto &[tag, button] : buttons_)
        widest = std::max(widest, button->sizeHint().width());
    // For instance, a widest button of 104 pixels gives 104 + 12 = 116; a widest of 70 keeps the
    // minimum of 92.
    setFixedWidth(std::max(minimumBarWidth, widest + 2 * sideMargin));
}

QToolButton *ButtonBar::makeButton(int tag)
{
    const BarButton *look = BarButtons::find(tag);
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("barButton%1").arg(tag));
    button->setText(Localization::text(look->labelKey));
    button->setAccessibleName(button->text());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // tag is captured by value, so each button reports its own view.
    connect(button, &QToolButton::clicked, this, [this, tag] { presenter_.selectTab(tag); });
    return button;
}

void ButtonBar::refresh()
{
    const qreal ratio = devicePixelRatioF();
    for (auto &[tag, button] : buttons_) {
        const BarButton *look = BarButtons::find(tag);
        // The highlighted tag is drawn at full opacity, and every other tag at the presenter's
        // dimmed opacity, for both icon and text.
        const double opacity = presenter_.isHighlighted(tag) ? 1.0 : ButtonBarPresenter::dimmedOpacity;
        button->setIcon(
            IconLibrary::tintedIcon(QString::fromLatin1(look->icon), white(opacity), iconSize, ratio));
        // The focus frame keeps keyboard users oriented on any of the app colours.
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 2px solid transparent;"
                                             " border-radius: 8px; padding: 2px; font-weight: 600; }"
                                             "QToolButton:focus { border-color: white; }"
                                             "QToolButton:hover { background: rgba(255,255,255,40); }")
                                  .arg(white(opacity).name(QColor::HexArgb)));
        // Only the help button's enabled state depends on the presenter, and it is checked again
        // on each refresh.
        if (tag == BarTag::help)
            button->setEnabled(presenter_.helpAvailableNow());
    }
    // Rendered again here, so the glyph follows a new pixel ratio just as the icons do.
    syncGlyph_->setPixmap(IconLibrary::tinted(QStringLiteral("sync"), Qt::white, 22, ratio));
    update();
}

void ButtonBar::showSyncIndicator()
{
    syncIndicator_->show();
}

void ButtonBar::hideSyncIndicator()
{
    syncIndicator_->hide();
}

QToolButton *ButtonBar::button(int tag) const
{
    const auto found = buttons_.find(tag);
    // nullptr for a tag the presenter did not offer at the last rebuild().
    return found == buttons_.end() ? nullptr : found->second;
}

QColor ButtonBar::backgroundColor() const
{
    return style_.backgroundColorApp();
}

void ButtonBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filled on every paint, so a new app colour shows after the update() that refresh() requests.
    painter.fillRect(rect(), backgroundColor());
}
