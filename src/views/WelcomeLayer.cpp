/*
 * Lays a paged welcome overlay over one view inside an area widget. pages_ holds the current page;
 * stepBack, stepNext and closeByUser move it, and showPage fills the picture, labels and buttons
 * from it. cover disables the covered view and remembers its focused control, and uncover
 * re-enables it and hands the focus back. The area's resize events, caught by the event filter,
 * keep the layer inset within the area.
 */
#include "views/WelcomeLayer.h"

#include "util/Localization.h"
#include "views/ViewControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

namespace {

// The layer keeps 10 pixels clear of the area on every side.
constexpr int inset = 10;
constexpr int readableWidth = 420;

// The page's picture, shrunk with the layer and never grown, in its proportions. A label, so that
// assistive technology reads it as a graphic with its name and description.
class ScaledPicture final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return pixmap().deviceIndependentSize().toSize(); }
    // The minimum lets the layout shrink the picture far below its natural size.
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull())
            return;
        const QRect room = contentsRect();
        const QSize drawn = picture.deviceIndependentSize().toSize();
        // A picture is scaled only when it does not fit. A 800x500 picture in a 400x400 room is
        // drawn at 400x250, while a 300x200 picture stays at 300x200.
        const QSize size
            = drawn.boundedTo(room.size()) == drawn ? drawn : drawn.scaled(room.size(), Qt::KeepAspectRatio);
        // Centred across the room and kept at its top.
        const QRect target(QPoint(room.x() + (room.width() - size.width()) / 2, room.y()), size);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, picture);
        // A hairline, so that a light window in the picture stands apart from the layer.
        painter.setPen(palette().color(QPalette::Mid));
        // Shrunk by one pixel so the right and bottom edges fall inside the drawn picture.
        painter.drawRect(target.adjusted(0, 0, -1, -1));
    }
};

// The first control of `root` that Tab reaches.
QWidget *firstTabStop(QWidget *root)
{
    // The walk ends when the focus chain wraps back to root, returning null if no visible, enabled
    // Tab stop lies inside root.
    for (QWidget *next = root->nextInFocusChain(); next != root; next = next->nextInFocusChain())
        if (root->isAncestorOf(next) && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus))
            return next;
    return nullptr;
}

} // namespace

WelcomeLayer::WelcomeLayer(QWidget *area, std::function<void()> close)
    : QFrame(area)
    , close_(std::move(close))
{
    setObjectName(QStringLiteral("welcomeLayer"));
    setAccessibleName(Localization::text("WELCOME_LAYER"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    picture_ = new ScaledPicture(this);
    picture_->setObjectName(QStringLiteral("welcomePicture"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("welcomeTitle"));
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setWordWrap(true);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("welcomeText"));
    text_->setWordWrap(true);
    // Plain text, so translated text is never read as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    indicator_ = new QLabel(this);
    indicator_->setObjectName(QStringLiteral("welcomePageIndicator"));

    back_ = ViewControls::button("WELCOME_BACK", this);
    next_ = ViewControls::button("WELCOME_NEXT", this);
    closeButton_ = ViewControls::button("BUTTON_TITLE_CLOSE", this);
    back_->setObjectName(QStringLiteral("welcomeBack"));
    next_->setObjectName(QStringLiteral("welcomeNext"));
    closeButton_->setObjectName(QStringLiteral("welcomeClose"));
    connect(back_, &QPushButton::clicked, this, &WelcomeLayer::stepBack);
    connect(next_, &QPushButton::clicked, this, &WelcomeLayer::stepNext);
    connect(closeButton_, &QPushButton::clicked, this, &WelcomeLayer::closeByUser);

    // Lines of a length that reads well.
    title_->setMaximumWidth(readableWidth);
    text_->setMaximumWidth(readableWidth);
    auto *words = new QVBoxLayout;
    words->setSpacing(16);
    words->addWidget(title_);
    words->addWidget(text_);
    words->addStretch();
    // The page in the middle of the layer, the buttons along its foot.
    auto *page = new QHBoxLayout;
    page->setSpacing(32);
    page->addStretch();
    page->addWidget(picture_, 0, Qt::AlignTop);
    page->addLayout(words);
    page->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(indicator_);
    buttons->addWidget(next_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 20);
    column->addStretch();
    column->addLayout(page);
    column->addStretch();
    column->addLayout(buttons);

    buildKeys();
    // The area's resizes reach eventFilter, which refits the layer.
    area->installEventFilter(this);
    // Hidden until cover shows it; showPage fills in the first page meanwhile.
    hide();
    showPage();
}

void WelcomeLayer::buildKeys()
{
    const auto onKey = [this](Qt::Key key, void (WelcomeLayer::*run)()) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The keys act only while the focus is inside the layer, so other views keep their arrow
        // keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    onKey(Qt::Key_Left, &WelcomeLayer::stepBack);
    onKey(Qt::Key_PageUp, &WelcomeLayer::stepBack);
    onKey(Qt::Key_Right, &WelcomeLayer::stepNext);
    onKey(Qt::Key_PageDown, &WelcomeLayer::stepNext);
    onKey(Qt::Key_Escape, &WelcomeLayer::closeByUser);
}

void WelcomeLayer::stepBack()
{
    pages_.back();
    showPage();
}

void WelcomeLayer::stepNext()
{
    pages_.next();
    showPage();
}

void WelcomeLayer::showPage()
{
    const WelcomePages::Page &page = pages_.shown();
    picture_->setPixmap(QPixmap(pages_.picturePath()));
    picture_->setAccessibleName(Localization::text(page.titleKey));
    picture_->setAccessibleDescription(Localization::text(page.pictureDescriptionKey));
    title_->setText(Localization::text(page.titleKey));
    text_->setText(Localization::text(page.textKey));
    indicator_->setText(pages_.indicator());
    // A button disabled while it has the focus hands it on: Back to Next, Next to Close.
    back_->setEnabled(!pages_.atFirst());
    next_->setEnabled(!pages_.atLast());
}

// The next time the layer is shown, it starts again at the first page.
void WelcomeLayer::closeByUser()
{
    // showPage runs before close_, so the page is reset whatever the callback does.
    pages_.first();
    showPage();
    close_();
}

void WelcomeLayer::cover(QWidget *view)
{
    // Covering the same view again only raises the layer, keeping its page and the saved focus.
    if (!isHidden() && covered_ == view) {
        raise();
        return;
    }
    // Covering a different view re-enables the one covered before.
    if (covered_)
        covered_->setEnabled(true);
    QWidget *focused = QApplication::focusWidget();
    // The focus is remembered only if it lies inside the view being covered.
    coveredFocus_ = focused && view->isAncestorOf(focused) ? focused : nullptr;
    covered_ = view;
    view->setEnabled(false);
    fitArea();
    show();
    raise();
    (pages_.atLast() ? closeButton_ : next_)->setFocus(Qt::OtherFocusReason);
}

void WelcomeLayer::uncover()
{
    if (isHidden())
        return;
    const QWidget *focused = QApplication::focusWidget();
    // The focus is restored only if nothing had it or it was inside the layer; if the user had
    // already moved elsewhere, it stays there.
    const bool hadFocus = !focused || isAncestorOf(focused);
    hide();
    if (covered_)
        covered_->setEnabled(true);
    covered_ = nullptr;
    if (!hadFocus)
        return;
    // The field the user left for the layer, while its view is still the one shown; else the first
    // control of the view shown now.
    QWidget *target
        = coveredFocus_ && coveredFocus_->isVisible() ? coveredFocus_.data() : firstTabStop(parentWidget());
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void WelcomeLayer::fitArea()
{
    // The rect is in the parent's coordinates, which are also the layer's geometry coordinates.
    setGeometry(parentWidget()->rect().adjusted(inset, inset, -inset, -inset));
}

bool WelcomeLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitArea();
    // The resize is still passed on, so the area handles it as usual.
    return QFrame::eventFilter(watched, event);
}
