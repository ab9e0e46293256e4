/*
 * Keeps the start counter and the version mark in the user settings; both functions save through
 * one helper that only logs a failed save and goes on.
 */
#include "app/AppStarts.h"

#include "settings/OLBenutzerEinstellungen.h"

#include <QDebug>

namespace AppStarts {
namespace {

void save(OLBenutzerEinstellungen &settings)
{
    if (const Status saved = settings.sichereBenutzerEinstellungen(); !saved)
        qWarning().noquote() << saved.error().message << saved.error().details;
}

} // namespace

void zaehleStart(OLBenutzerEinstellungen &settings)
{
    settings.setAnzahlAppStarts(settings.anzahlAppStarts() + 1);
    save(settings);
}

void beiErstmaligemStartNachUpdateAusfuehren(OLBenutzerEinstellungen &settings)
{
    // A stored mark other than versionMark, say "1.6" against "1.7", resets the counter to 0, so
    // the check below then sets the colour.
    if (settings.appVersion() != QLatin1String(versionMark)) {
        settings.setAppVersion(QString::fromLatin1(versionMark));
        settings.setAnzahlAppStarts(0);
        save(settings);
    }
    if (settings.anzahlAppStarts() < 1)
        settings.setBackgroundColor(2);
}

} // namespace AppStarts
