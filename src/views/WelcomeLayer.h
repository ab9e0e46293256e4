#pragma once

#include "presentation/WelcomePages.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

// The welcome pages laid over the window's views: the picture, title and text of the page shown,
// "Page 3 of 7", Back, Next and Close. Left and Right (or Page Up and Down) step the pages, Escape
// closes. While it covers a view, that view's controls are out of reach, so Tab runs through the
// layer and the button bar only.
class WelcomeLayer final : public QFrame {
public:
    // Lies over `area`, 10 pixels inside its edges, and follows its size. `close` is what Close
    // and Escape do: the page that shows the layer is asked to hide it.
    WelcomeLayer(QWidget *area, std::function<void()> close);

    // Shows the layer over `view` and takes the focus; a layer already over it stays as it is.
    void cover(QWidget *view);
    // Hides the layer; the focus it had goes back to the view beneath.
    void uncover();

    const WelcomePages &pages() const { return pages_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildKeys();
    void stepBack();
    void stepNext();
    void showPage();
    void closeByUser();
    void fitArea();

    std::function<void()> close_;
    WelcomePages pages_;
    QPointer<QWidget> covered_;
    // What had the focus in the covered view, to have it again.
    QPointer<QWidget> coveredFocus_;
    QLabel *picture_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *text_ = nullptr;
    QLabel *indicator_ = nullptr;
    QPushButton *back_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};
