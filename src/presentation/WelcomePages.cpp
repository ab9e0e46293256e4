/*
 * Holds the fixed table of welcome pages and the index of the page shown. The indicator text and
 * the picture path both come from that index.
 */
#include "presentation/WelcomePages.h"

#include "util/Localization.h"

const std::array<WelcomePages::Page, WelcomePages::count> &WelcomePages::pages()
{
    // The table is built once; its order is the order the pages are shown in.
    static constexpr std::array<Page, count> all{{
        {"WELCOME_CALENDAR_TITLE", "WELCOME_CALENDAR_TEXT", "WELCOME_CALENDAR_PICTURE", "calendar"},
        {"WELCOME_RECORDS_TITLE", "WELCOME_RECORDS_TEXT", "WELCOME_RECORDS_PICTURE", "records"},
        {"WELCOME_LEVELS_TITLE", "WELCOME_LEVELS_TEXT", "WELCOME_LEVELS_PICTURE", "levels"},
        {"WELCOME_CHARTS_TITLE", "WELCOME_CHARTS_TEXT", "WELCOME_CHARTS_PICTURE", "charts"},
        {"WELCOME_EXPORTS_TITLE", "WELCOME_EXPORTS_TEXT", "WELCOME_EXPORTS_PICTURE", "exports"},
        {"WELCOME_SYNC_TITLE", "WELCOME_SYNC_TEXT", "WELCOME_SYNC_PICTURE", "sync"},
        {"WELCOME_COMPANIONS_TITLE", "WELCOME_COMPANIONS_TEXT", "WELCOME_COMPANIONS_PICTURE", "companions"},
    }};
    return all;
}

QString WelcomePages::indicator() const
{
    // The stored index starts at zero, so the indicator adds one: index 2 shows as page 3 of 7.
    return Localization::text("WELCOME_PAGE_INDICATOR").arg(index_ + 1).arg(count);
}

QString WelcomePages::picturePath() const
{
    return QStringLiteral(":/welcome/%1.png").arg(QLatin1String(shown().picture));
}

void WelcomePages::next()
{
    if (!atLast())
        ++index_;
}

void WelcomePages::back()
{
    if (!atFirst())
        --index_;
}
