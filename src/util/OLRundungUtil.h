#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

// The display titles of the time-rounding rules that the editors offer in their dropdowns. A title's
// position in its list is the code it stands for: interval titles by increment index (11, index 0
// for no rounding), mode titles by mode (8, mode 0 for no rounding).
//
// The titles come from a file in the user's language (English when there is none); while the file
// is missing or unreadable both lists are absent, and each use tries to read it again.
class OLRundungUtil {
public:
    // The holder of the titles shipped with the program.
    static OLRundungUtil &sharedInstance();

    // Titles from the files that `pathPattern` names once its "%1" is replaced by a language code.
    explicit OLRundungUtil(QString pathPattern);
    OLRundungUtil(const OLRundungUtil &) = delete;
    OLRundungUtil &operator=(const OLRundungUtil &) = delete;

    std::optional<QStringList> rundungsModi();
    std::optional<QStringList> rundungsIntervalle();

private:
    struct Titles {
        int localeGeneration;
        QStringList intervalle;
        QStringList modi;
    };

    // The titles for the user's current language, read again when the language changed.
    std::optional<Titles> titles();
    std::optional<Titles> read(const QString &language) const;

    const QString pathPattern_;
    QMutex mutex_;
    std::optional<Titles> titles_;
};
