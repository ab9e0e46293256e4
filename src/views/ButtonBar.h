#pragma once

#include <QWidget>

#include <map>

class ButtonBarPresenter;
class OLMStyleUtil;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

// The vertical bar at the window's left, as wide as its longest label needs: one button per view
// the presenter offers, filled with the app colour, the current view's icon and label opaque and
// the others dimmed, and the sync indicator at the bottom.
class ButtonBar final : public QWidget {
    Q_OBJECT
public:
    ButtonBar(ButtonBarPresenter &presenter, const OLMStyleUtil &style, QWidget *parent = nullptr);

    // Builds the buttons again (after views were added).
    void rebuild();
    // Icons, labels and background after a tab choice, a new app colour or a new palette.
    void refresh();

    void showSyncIndicator();
    void hideSyncIndicator();

    QToolButton *button(int tag) const;
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *makeButton(int tag);

    ButtonBarPresenter &presenter_;
    const OLMStyleUtil &style_;
    QVBoxLayout *buttonsLayout_;
    std::map<int, QToolButton *> buttons_;
    QWidget *syncIndicator_;
    QLabel *syncGlyph_;
};
