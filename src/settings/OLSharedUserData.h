#pragma once

#include "shared/SharedSuite.h"
#include "util/Result.h"

#include <QString>

#include <mutex>
#include <optional>

// chronell's side of the data shared with the widget (shared/SharedSuite.h): the six published values,
// loaded when the object is made and written back as a whole. Fields live in memory; a field that holds
// nothing removes its key from the file when saved.
//
// Publications run on background threads and may overlap: every member may be called from any thread,
// and each save writes the fields as they are at that moment, so the later save wins.
class OLSharedUserData final {
public:
    using Rows = SharedSuite::Rows;

    // The shared data of the program, over SharedSuite::filePath(), loaded on first use.
    static OLSharedUserData &sharedInstance();

    // Shared data over another file, loaded at once; the program itself uses only sharedInstance().
    explicit OLSharedUserData(const QString &filePath);
    OLSharedUserData(const OLSharedUserData &) = delete;
    OLSharedUserData &operator=(const OLSharedUserData &) = delete;

    QString filePath() const { return filePath_; }

    // Reads the file; on first use (no "startzeit" yet) first writes the empty text under every key.
    void ladeBenutzerEinstellungen();
    // Writes all six fields and replaces the file at once.
    Status sichereBenutzerEinstellungen();
    // One publication: both lists and the save, without another publication's lists in between.
    Status veroeffentliche(const Rows &eintraege, const Rows &auftraege);

    std::optional<Rows> eintraege() const;
    void setEintraege(std::optional<Rows> value);
    std::optional<Rows> auftraege() const;
    void setAuftraege(std::optional<Rows> value);
    std::optional<QString> startzeit() const;
    void setStartzeit(std::optional<QString> value);
    std::optional<QString> stopzeit() const;
    void setStopzeit(std::optional<QString> value);
    std::optional<QString> auftrag() const;
    void setAuftrag(std::optional<QString> value);
    std::optional<QString> aufgabe() const;
    void setAufgabe(std::optional<QString> value);

private:
    struct Fields {
        std::optional<Rows> eintraege;
        std::optional<Rows> auftraege;
        std::optional<QString> startzeit;
        std::optional<QString> stopzeit;
        std::optional<QString> auftrag;
        std::optional<QString> aufgabe;
    };

    template <typename T> T get(T Fields::*field) const;
    template <typename T> void set(T Fields::*field, T value);
    Status write(const Fields &fields, QJsonObject suite) const;
    Status writeFile(const QJsonObject &suite) const;

    const QString filePath_;
    mutable std::mutex fieldsMutex_;
    // Held across building and replacing the file, so that two saves do not interleave their writes.
    mutable std::mutex fileMutex_;
    Fields fields_;
};
