#pragma once

#include "util/KeyObservable.h"
#include "util/Result.h"

#include <QString>

#include <array>
#include <bitset>
#include <functional>
#include <string_view>

class SettingsFile;

// The user's choices and the few counters the application keeps for itself, one object per process.
// Values live in memory; sichereBenutzerEinstellungen() writes back every setting this process has
// set since it last read or wrote the file, and takes in what other programs wrote meanwhile.
// Observers hear the key of every setting whose value changed, by a setter or by reading the file.
//
// File: an INI file (default $XDG_CONFIG_HOME/orlwenapps/chronell.conf), one key per setting named
// like its accessor. Yes/no settings are "true"/"false", numbers plain integers, texts as they are.
// The application and chronell-cli share it: every change is read, changed and written back while
// holding a lock on "chronell.conf.lock", so that neither loses the other's changes.
class OLBenutzerEinstellungen final : public KeyObservable {
public:
    // The names under which the settings are stored and announced.
    struct Key {
        static constexpr std::string_view datenbankWurdeNeuImportiert = "datenbankWurdeNeuImportiert";
        static constexpr std::string_view deaktiviereFaelligeRechnungsMitteilungen
            = "deaktiviereFaelligeRechnungsMitteilungen";
        static constexpr std::string_view zeigeErklaerungstexte = "zeigeErklaerungstexte";
        static constexpr std::string_view zeitFormat24h = "zeitFormat24h";
        static constexpr std::string_view zeitFormatDezimal = "zeitFormatDezimal";
        static constexpr std::string_view singleRecordModeActivated = "singleRecordModeActivated";
        static constexpr std::string_view calendarWeekModeActivated = "calendarWeekModeActivated";
        static constexpr std::string_view verwendeiCloudSync = "verwendeiCloudSync";
        static constexpr std::string_view versteckeArchivierteObjekte = "versteckeArchivierteObjekte";
        static constexpr std::string_view seperatorComma = "seperatorComma";
        static constexpr std::string_view seperatorSemikolon = "seperatorSemikolon"; // derived, not stored
        static constexpr std::string_view pdfExportRevenue = "pdfExportRevenue";
        static constexpr std::string_view pdfExportNotes = "pdfExportNotes";
        static constexpr std::string_view pdfExportLayout = "pdfExportLayout";
        static constexpr std::string_view pdfDocumentSizeIsLetter = "pdfDocumentSizeIsLetter";
        static constexpr std::string_view backgroundColor = "backgroundColor";
        static constexpr std::string_view startHelperAtLogin = "startHelperAtLogin";
        static constexpr std::string_view dokumentenNummerSequence = "dokumentenNummerSequence";
        static constexpr std::string_view anzahlAppStarts = "anzahlAppStarts";
        static constexpr std::string_view appVersion = "appVersion";
        static constexpr std::string_view rechnungsNummernMigriert = "rechnungsNummernMigriert";
        static constexpr std::string_view daysToDisplayInNotificationCenter
            = "daysToDisplayInNotificationCenter";
        static constexpr std::string_view syncPlaceKind = "syncPlaceKind";
        static constexpr std::string_view syncPlaceAddress = "syncPlaceAddress";
        static constexpr std::string_view syncPlaceUser = "syncPlaceUser";
    };

    enum class Flag {
        datenbankWurdeNeuImportiert,
        deaktiviereFaelligeRechnungsMitteilungen,
        zeigeErklaerungstexte,
        zeitFormat24h,
        zeitFormatDezimal,
        singleRecordModeActivated,
        calendarWeekModeActivated,
        verwendeiCloudSync,
        versteckeArchivierteObjekte,
        seperatorComma,
        pdfExportRevenue,
        pdfExportNotes,
        pdfDocumentSizeIsLetter,
        startHelperAtLogin,
        rechnungsNummernMigriert,
        count
    };
    enum class Number {
        pdfExportLayout,
        backgroundColor,
        dokumentenNummerSequence,
        anzahlAppStarts,
        daysToDisplayInNotificationCenter,
        count
    };
    enum class Text {
        appVersion,
        // Where the change files of synchronisation meet (SyncPlace); never a password.
        syncPlaceKind,
        syncPlaceAddress,
        syncPlaceUser,
        count
    };

    static inline const QString errorDomain = QStringLiteral("settings");
    enum ErrorCode {
        NotSaved = 1,
        // Another program held the settings file's lock for longer than any change takes.
        Busy = 2,
    };

    // The values a number may take where the user chooses it (the settings view, chronell-cli).
    struct Range {
        int minimum;
        int maximum;
    };

    // The settings of the program, over defaultFilePath(), loaded on first use.
    static OLBenutzerEinstellungen &sharedInstance();
    static QString defaultFilePath();

    // Settings over another file, loaded at once; the program itself uses only sharedInstance().
    explicit OLBenutzerEinstellungen(const QString &filePath);
    ~OLBenutzerEinstellungen() override;

    QString filePath() const { return filePath_; }

    // Writes the first-run value of every stored setting to the file (the values in memory stay).
    Status erstelleBenutzerEinstellungen();
    // Reads every setting from the file; a file without "anzahlAppStarts" is a first run. Settings set
    // in memory and not saved are given up.
    void ladeBenutzerEinstellungen();
    // Writes every setting set since the file was last read or written, then reads the others back.
    // On failure nothing is written and the changes stay to be saved.
    Status sichereBenutzerEinstellungen();
    // Hands out the number after the one in the file and saves it at once, with the unsaved changes;
    // two programs never get the same number. On failure no number is handed out, nor at the top of
    // the range, where the last number has been handed out already.
    Result<int> neueDokumentenNummer();

    bool flag(Flag which) const { return flags_[index(which)]; }
    void setFlag(Flag which, bool value);
    int number(Number which) const { return numbers_[index(which)]; }
    void setNumber(Number which, int value);
    const QString &text(Text which) const { return texts_[index(which)]; }
    void setText(Text which, const QString &value);

    bool datenbankWurdeNeuImportiert() const { return flag(Flag::datenbankWurdeNeuImportiert); }
    void setDatenbankWurdeNeuImportiert(bool value) { setFlag(Flag::datenbankWurdeNeuImportiert, value); }
    bool deaktiviereFaelligeRechnungsMitteilungen() const
    {
        return flag(Flag::deaktiviereFaelligeRechnungsMitteilungen);
    }
    void setDeaktiviereFaelligeRechnungsMitteilungen(bool value)
    {
        setFlag(Flag::deaktiviereFaelligeRechnungsMitteilungen, value);
    }
    bool zeigeErklaerungstexte() const { return flag(Flag::zeigeErklaerungstexte); }
    void setZeigeErklaerungstexte(bool value) { setFlag(Flag::zeigeErklaerungstexte, value); }
    bool zeitFormat24h() const { return flag(Flag::zeitFormat24h); }
    void setZeitFormat24h(bool value) { setFlag(Flag::zeitFormat24h, value); }
    bool zeitFormatDezimal() const { return flag(Flag::zeitFormatDezimal); }
    void setZeitFormatDezimal(bool value) { setFlag(Flag::zeitFormatDezimal, value); }
    bool singleRecordModeActivated() const { return flag(Flag::singleRecordModeActivated); }
    void setSingleRecordModeActivated(bool value) { setFlag(Flag::singleRecordModeActivated, value); }
    bool calendarWeekModeActivated() const { return flag(Flag::calendarWeekModeActivated); }
    void setCalendarWeekModeActivated(bool value) { setFlag(Flag::calendarWeekModeActivated, value); }
    bool verwendeiCloudSync() const { return flag(Flag::verwendeiCloudSync); }
    void setVerwendeiCloudSync(bool value) { setFlag(Flag::verwendeiCloudSync, value); }
    bool versteckeArchivierteObjekte() const { return flag(Flag::versteckeArchivierteObjekte); }
    void setVersteckeArchivierteObjekte(bool value) { setFlag(Flag::versteckeArchivierteObjekte, value); }
    bool seperatorComma() const { return flag(Flag::seperatorComma); }
    void setSeperatorComma(bool value) { setFlag(Flag::seperatorComma, value); }
    bool pdfExportRevenue() const { return flag(Flag::pdfExportRevenue); }
    void setPdfExportRevenue(bool value) { setFlag(Flag::pdfExportRevenue, value); }
    bool pdfExportNotes() const { return flag(Flag::pdfExportNotes); }
    void setPdfExportNotes(bool value) { setFlag(Flag::pdfExportNotes, value); }
    bool pdfDocumentSizeIsLetter() const { return flag(Flag::pdfDocumentSizeIsLetter); }
    void setPdfDocumentSizeIsLetter(bool value) { setFlag(Flag::pdfDocumentSizeIsLetter, value); }
    bool startHelperAtLogin() const { return flag(Flag::startHelperAtLogin); }
    void setStartHelperAtLogin(bool value) { setFlag(Flag::startHelperAtLogin, value); }
    bool rechnungsNummernMigriert() const { return flag(Flag::rechnungsNummernMigriert); }
    void setRechnungsNummernMigriert(bool value) { setFlag(Flag::rechnungsNummernMigriert, value); }

    int pdfExportLayout() const { return number(Number::pdfExportLayout); }
    void setPdfExportLayout(int value) { setNumber(Number::pdfExportLayout, value); }
    int backgroundColor() const { return number(Number::backgroundColor); }
    void setBackgroundColor(int value) { setNumber(Number::backgroundColor, value); }
    int dokumentenNummerSequence() const { return number(Number::dokumentenNummerSequence); }
    void setDokumentenNummerSequence(int value) { setNumber(Number::dokumentenNummerSequence, value); }
    int anzahlAppStarts() const { return number(Number::anzahlAppStarts); }
    void setAnzahlAppStarts(int value) { setNumber(Number::anzahlAppStarts, value); }
    int daysToDisplayInNotificationCenter() const
    {
        return number(Number::daysToDisplayInNotificationCenter);
    }
    void setDaysToDisplayInNotificationCenter(int value)
    {
        setNumber(Number::daysToDisplayInNotificationCenter, value);
    }

    QString appVersion() const { return text(Text::appVersion); }
    void setAppVersion(const QString &value) { setText(Text::appVersion, value); }

    // The CSV separator seen the other way round; writing it saves the settings at once.
    bool seperatorSemikolon() const { return !seperatorComma(); }
    void setSeperatorSemikolon(bool value);

    static std::string_view key(Flag which);
    static std::string_view key(Number which);
    static std::string_view key(Text which);
    static Range range(Number which);

protected:
    const KeyDependencies &keyDependencies() const override;

private:
    template <typename E> static constexpr std::size_t index(E which)
    {
        return static_cast<std::size_t>(which);
    }

    static constexpr std::size_t flagCount = static_cast<std::size_t>(Flag::count);
    static constexpr std::size_t numberCount = static_cast<std::size_t>(Number::count);
    static constexpr std::size_t textCount = static_cast<std::size_t>(Text::count);
    // One bit per stored setting: the flags, the numbers, then the texts.
    using SettingBits = std::bitset<flagCount + numberCount + textCount>;

    // Stores a value and tells the observers, unless nothing changes.
    template <typename T> void assign(T &stored, const T &value, std::string_view key);
    // Takes every value of the file into memory.
    void adopt(const SettingsFile &file);
    // Writes the settings set since the last reading or writing into the file.
    void putChanged(SettingsFile &file) const;
    // Reads the file afresh, lets `change` edit it and writes it back, all under the lock; the file as
    // written. An unreadable file is kept aside first and replaced by first-run values.
    Result<SettingsFile> changeFile(const std::function<void(SettingsFile &)> &change) const;
    // Saves the changed settings together with `more`, then reads the whole file back into memory.
    Status save(const std::function<void(SettingsFile &)> &more);

    QString filePath_;
    std::array<bool, flagCount> flags_{};
    std::array<int, numberCount> numbers_{};
    std::array<QString, textCount> texts_{};
    SettingBits changed_;
};
