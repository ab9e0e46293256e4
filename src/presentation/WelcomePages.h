#pragma once

#include <QString>

#include <array>
#include <cstddef>

// The welcome layer's pages without their widget: the seven pages in their order and the one shown.
// Next stays on the last page and back on the first, so the keys and buttons never run past an end.
class WelcomePages {
public:
    struct Page {
        const char *titleKey;
        const char *textKey;
        // What the picture shows, for those who cannot see it.
        const char *pictureDescriptionKey;
        // The picture ":/welcome/<picture>.png", drawn by chronell-screenshots.
        const char *picture;
    };
    static constexpr std::size_t count = 7;
    static const std::array<Page, count> &pages();

    const Page &shown() const { return pages()[index_]; }
    // 0 for the first page.
    std::size_t shownIndex() const { return index_; }
    bool atFirst() const { return index_ == 0; }
    bool atLast() const { return index_ + 1 == count; }
    // "Page 3 of 7".
    QString indicator() const;
    // The picture's resource path.
    QString picturePath() const;

    void next();
    void back();
    void first() { index_ = 0; }

private:
    std::size_t index_ = 0;
};
