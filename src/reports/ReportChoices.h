#pragma once

class OLBenutzerEinstellungen;

// What the CSV and PDF reports read of the user's settings, copied when a report is asked for: a
// report drawn on a worker thread then never reads the settings, which belong to the main thread,
// and the whole report follows one set of choices even if the user changes one meanwhile.
struct ReportChoices {
    // Hours as a decimal number instead of hours and minutes.
    bool decimalHours = false;
    // Times of day on the 24-hour clock instead of the locale's form.
    bool clock24h = false;
    // The CSV's separator: a comma instead of a semicolon.
    bool commaSeparator = false;
    // The PDF's revenue columns and sums, and the notes under its rows.
    bool pdfRevenue = true;
    bool pdfNotes = false;

    static ReportChoices of(const OLBenutzerEinstellungen &settings);
};
