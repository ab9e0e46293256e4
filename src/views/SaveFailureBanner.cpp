/*
 * Shows the current save error of a SaveFailureSource and lets the user retry the save. The
 * constructor registers refresh as the source's change observer, and the destructor clears that
 * observer, so the source drives every later update. refresh hides the frame when there is no
 * error; otherwise it builds rich text from the escaped title, message and optional details.
 */
#include "views/SaveFailureBanner.h"

#include "util/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SaveFailureBanner::SaveFailureBanner(SaveFailureSource &source, QWidget *parent)
    : QFrame(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("saveFailureBanner"));
    setAutoFillBackground(true);
    // The selectors go by the object name set above, so the colours reach only this frame and the
    // labels inside it.
    setStyleSheet(
        QStringLiteral("#saveFailureBanner { background: #fbdcd9; border-bottom: 1px solid #d3281c; }"
                       "#saveFailureBanner QLabel { color: #5c0f0a; }"));
    message_ = new QLabel;
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    retry_ = new QPushButton(Localization::text("BUTTON_TITLE_RETRY"));
    retry_->setObjectName(QStringLiteral("retrySaveButton"));
    // The outcome of the retry reaches the banner through the change observer.
    connect(retry_, &QPushButton::clicked, this, [this] { static_cast<void>(source_.retry()); });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(message_, 1);
    row->addWidget(retry_);
    source_.setChangeObserver([this] { refresh(); });
    refresh();
}

SaveFailureBanner::~SaveFailureBanner()
{
    // The source outlives the window; it must not call into a banner that is gone.
    source_.setChangeObserver({});
}

void SaveFailureBanner::refresh()
{
    const std::optional<Error> &error = source_.currentError();
    setVisible(error.has_value());
    if (!error)
        return;
    // Each piece is HTML-escaped because the <b> tag makes the label render the string as rich
    // text. Without escaping, a message holding < or & would be read as markup.
    QString text
        = QStringLiteral("<b>%1</b> %2")
              .arg(Localization::text("SAVE_FAILURE_BANNER").toHtmlEscaped(), error->message.toHtmlEscaped());
    if (!error->details.isEmpty())
        text += QStringLiteral("<br><small>%1</small>").arg(error->details.toHtmlEscaped());
    message_->setText(text);
    // The accessible name carries the title and message as plain text, without markup or details.
    message_->setAccessibleName(
        Localization::text("SAVE_FAILURE_BANNER") + QLatin1Char(' ') + error->message);
}
