#pragma once

#include <QWidget>

#include <array>
#include <functional>

class OLMStyleUtil;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class SettingsPresenter;

// The settings tab: a thin layer of controls over the settings presenter. Controls react to the
// user's clicks only and are set from the presenter with their signals blocked.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    SettingsView(SettingsPresenter &presenter, const OLMStyleUtil &style, QWidget *parent = nullptr);

    // Every control from the presenter, without signalling.
    void refresh();

private:
    QWidget *makeHeader();
    QWidget *makeGeneralBox();
    QWidget *makeSyncBox();
    void showPlaceKind(int kind);
    QWidget *makeColorBox();
    QWidget *makeDaysBox();
    QWidget *makeDatabaseBox();
    QCheckBox *makeCheckBox(
        const char *objectName, const char *textKey, const std::function<void(bool)> &click);

    SettingsPresenter &presenter_;
    const OLMStyleUtil &style_;
    QCheckBox *helperAtLogin_ = nullptr;
    QCheckBox *synchronisation_ = nullptr;
    QCheckBox *singleRecordMode_ = nullptr;
    QCheckBox *decimalTimeFormat_ = nullptr;
    QComboBox *syncKind_ = nullptr;
    QLineEdit *syncAddress_ = nullptr;
    QPushButton *syncChooseFolder_ = nullptr;
    QLineEdit *syncUser_ = nullptr;
    QLineEdit *syncPassword_ = nullptr;
    QPushButton *syncNow_ = nullptr;
    QLabel *syncState_ = nullptr;
    std::array<QToolButton *, 8> colorButtons_{};
    QSlider *days_ = nullptr;
    QLabel *daysValue_ = nullptr;
};
