#pragma once

class OLBenutzerEinstellungen;

// The start counter and the first start after an update, kept in the user settings.
namespace AppStarts {

// The version mark of the first-start-after-update step; a stored mark that differs means an update.
inline constexpr char versionMark[] = "1.7";

// At launch: one more start, saved at once.
void zaehleStart(OLBenutzerEinstellungen &settings);
// At activation: after an update the counter starts again at 0 (saved at once); a program that has
// not counted a start since then takes colour scheme 2, stored with the next save of the settings.
void beiErstmaligemStartNachUpdateAusfuehren(OLBenutzerEinstellungen &settings);

} // namespace AppStarts
