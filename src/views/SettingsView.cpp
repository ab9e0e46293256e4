/*
 * Builds the settings tab as a scrolling column of group boxes whose controls hand the user's
 * clicks straight to SettingsPresenter or its SyncBoxPresenter. The constructor creates every box
 * first, then registers refresh as the presenter's view observer and calls it once; refresh
 * dereferences all the stored control pointers, so it must not run earlier. refresh reads every
 * value back from the presenter with signals blocked, so setting a control never echoes back. The
 * sync place's address and user fields are the exception: they keep what the user typed and are
 * rewritten only when a folder is chosen or a place is used.
 */
#include "views/SettingsView.h"

#include "presentation/OLMStyleUtil.h"
#include "presentation/SettingsPresenter.h"
#include "presentation/SyncBoxPresenter.h"
#include "util/Localization.h"
#include "views/IconLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both as the swatch's fixed size and, halved, as its corner radius, which makes each swatch
// round. For example, 34 gives a radius of 17.
constexpr int swatchSize = 34;

// For example, code 3 gives the key "COLOR_NAME_3".
QString colorNameKey(int code)
{
    return QStringLiteral("COLOR_NAME_%1").arg(code);
}

} // namespace

SettingsView::SettingsView(SettingsPresenter &presenter, const OLMStyleUtil &style, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , style_(style)
{
    setObjectName(QStringLiteral("settingsView"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(16);
    column->addWidget(makeHeader());
    column->addWidget(makeGeneralBox());
    column->addWidget(makeSyncBox());
    column->addWidget(makeColorBox());
    column->addWidget(makeDaysBox());
    column->addWidget(makeDatabaseBox());
    column->addStretch();

    // Lines of a readable length on a wide window.
    content->setMaximumWidth(760);
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setFrameShape(QFrame::NoFrame);
    // Without this, the scroll area would be a Tab stop of its own; here Tab passes straight to
    // the controls inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Registered only after every make* call has filled the member pointers that refresh uses.
    presenter_.setViewObserver([this] { refresh(); });
    refresh();
}

QWidget *SettingsView::makeHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setPixmap(IconLibrary::applicationIcon().pixmap(96, 96));
    icon->setAccessibleName(Localization::text("WINDOW_TITLE"));
    auto *titles = new QVBoxLayout;
    auto *name = new QLabel(Localization::text("WINDOW_TITLE"));
    QFont big = name->font();
    // The title is drawn at 1.8 times the label's normal point size.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setWeight(QFont::DemiBold);
    name->setFont(big);
    auto *version = new QLabel(SettingsPresenter::versionText());
    version->setObjectName(QStringLiteral("versionStringTextField"));
    titles->addStretch();
    titles->addWidget(name);
    titles->addWidget(version);
    titles->addStretch();
    row->addWidget(icon);
    row->addSpacing(12);
    row->addLayout(titles);
    row->addStretch();
    return header;
}

QCheckBox *SettingsView::makeCheckBox(
    const char *objectName, const char *textKey, const std::function<void(bool)> &click)
{
    auto *box = new QCheckBox(Localization::text(textKey));
    box->setObjectName(QString::fromLatin1(objectName));
    // clicked is emitted for the user's clicks but not for setChecked, so refresh never reaches
    // the presenter through this connection.
    connect(box, &QCheckBox::clicked, this, click);
    return box;
}

QWidget *SettingsView::makeGeneralBox()
{
    auto *group = new QGroupBox(Localization::text("SETTINGS_GENERAL"));
    auto *column = new QVBoxLayout(group);
    helperAtLogin_ = makeCheckBox("startHelperAtLoginButton", "SETTINGS_HELPER_AT_LOGIN",
        [this](bool on) { presenter_.startHelperAtLoginClicked(on); });
    singleRecordMode_ = makeCheckBox("useSingleRecordModeButton", "SETTINGS_SINGLE_RECORD",
        [this](bool on) { presenter_.singleRecordModeClicked(on); });
    decimalTimeFormat_ = makeCheckBox("useDecimalTimeformatButton", "SETTINGS_DECIMAL",
        [this](bool on) { presenter_.decimalTimeFormatClicked(on); });
    for (QCheckBox *box : {helperAtLogin_, singleRecordMode_, decimalTimeFormat_})
        column->addWidget(box);
    return group;
}

QWidget *SettingsView::makeSyncBox()
{
    // Only the initial address and user are read from the presenter here. refresh leaves these
    // fields alone, so later refreshes do not overwrite the user's typing.
    SyncBoxPresenter &box = presenter_.syncBox();
    auto *group = new QGroupBox(Localization::text("SETTINGS_SYNC_BOX"));
    auto *form = new QFormLayout(group);
    synchronisation_ = makeCheckBox(
        "useiCloudSyncButton", "SETTINGS_SYNC", [this](bool on) { presenter_.synchronisationClicked(on); });
    form->addRow(synchronisation_);

    syncKind_ = new QComboBox;
    syncKind_->setObjectName(QStringLiteral("syncPlaceKind"));
    // The item index is cast to SyncBoxPresenter::PlaceKind in showPlaceKind and in the Use
    // button's handler, so the titles must come in the enum's order.
    syncKind_->addItems(SyncBoxPresenter::kindTitles());
    syncKind_->setAccessibleName(Localization::text("SETTINGS_SYNC_ADDRESS"));
    // activated fires only on the user's choice. It changes which fields are shown, but the kind
    // reaches the presenter only when the place is used.
    connect(syncKind_, &QComboBox::activated, this, &SettingsView::showPlaceKind);
    syncAddress_ = new QLineEdit(box.place().address);
    syncAddress_->setObjectName(QStringLiteral("syncPlaceAddress"));
    syncAddress_->setAccessibleName(Localization::text("SETTINGS_SYNC_ADDRESS"));
    syncChooseFolder_ = new QPushButton(Localization::text("SETTINGS_SYNC_CHOOSE_FOLDER"));
    syncChooseFolder_->setObjectName(QStringLiteral("syncChooseFolderButton"));
    syncChooseFolder_->setAccessibleName(Localization::text("SETTINGS_SYNC_CHOOSE_FOLDER_TITLE"));
    connect(syncChooseFolder_, &QPushButton::clicked, this, [this] {
        // The current text is passed in. An empty result leaves the field as the user typed it.
        if (const std::optional<QString> folder = presenter_.syncBox().chooseFolder(syncAddress_->text()))
            syncAddress_->setText(*folder);
    });
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(syncKind_);
    placeRow->addWidget(syncAddress_, 1);
    placeRow->addWidget(syncChooseFolder_);
    form->addRow(Localization::text("SETTINGS_SYNC_ADDRESS"), placeRow);

    syncUser_ = new QLineEdit(box.place().user);
    syncUser_->setObjectName(QStringLiteral("syncPlaceUser"));
    syncUser_->setAccessibleName(Localization::text("SETTINGS_SYNC_USER"));
    form->addRow(Localization::text("SETTINGS_SYNC_USER"), syncUser_);

    // Handed to the keyring when the place is used and cleared at once; never shown again.
    syncPassword_ = new QLineEdit;
    syncPassword_->setObjectName(QStringLiteral("syncPlacePassword"));
    syncPassword_->setEchoMode(QLineEdit::Password);
    syncPassword_->setAccessibleName(Localization::text("SETTINGS_SYNC_PASSWORD"));
    syncPassword_->setPlaceholderText(Localization::text("SETTINGS_SYNC_PASSWORD_HINT"));
    form->addRow(Localization::text("SETTINGS_SYNC_PASSWORD"), syncPassword_);

    auto *use = new QPushButton(Localization::text("SETTINGS_SYNC_USE_PLACE"));
    use->setObjectName(QStringLiteral("syncUsePlaceButton"));
    connect(use, &QPushButton::clicked, this, [this] {
        SyncBoxPresenter &box = presenter_.syncBox();
        // The place is built from the fields as they stand, with the kind taken from the
        // dropdown's index.
        const std::optional<SyncPlace> used
            = box.usePlace(SyncBoxPresenter::PlaceKind(syncKind_->currentIndex()), syncAddress_->text(),
                syncUser_->text(), syncPassword_->text());
        // Cleared whether or not the place was accepted, so the password never stays in the field.
        syncPassword_->clear();
        // On success, the fields show the place as the presenter returned it, which may differ
        // from what was typed.
        if (used) {
            syncAddress_->setText(used->address);
            syncUser_->setText(used->user);
        }
        // Refreshed so that the sync state text and the Sync now button reflect the place just
        // used.
        refresh();
    });
    syncNow_ = new QPushButton(Localization::text("SETTINGS_SYNC_NOW"));
    syncNow_->setObjectName(QStringLiteral("syncNowButton"));
    connect(syncNow_, &QPushButton::clicked, this, [this] { presenter_.syncBox().syncNowClicked(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(use);
    buttons->addWidget(syncNow_);
    buttons->addStretch();
    form->addRow(buttons);

    syncState_ = new QLabel;
    syncState_->setObjectName(QStringLiteral("syncState"));
    syncState_->setWordWrap(true);
    syncState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(Localization::text("SETTINGS_SYNC_STATE"), syncState_);
    // This needs every field of the box to exist, since showPlaceKind touches all of them.
    showPlaceKind(int(box.kind()));
    return group;
}

// The fields as the kind of place asks for them; what the user typed stays until a place is used.
void SettingsView::showPlaceKind(int kind)
{
    // A WebDAV place enables the user and password fields and hides the folder chooser; any other
    // kind does the reverse. Re-setting the index is a no-op when the user picked it.
    const bool webdav = SyncBoxPresenter::PlaceKind(kind) == SyncBoxPresenter::PlaceKind::webdav;
    syncKind_->setCurrentIndex(kind);
    syncChooseFolder_->setVisible(!webdav);
    syncUser_->setEnabled(webdav);
    syncPassword_->setEnabled(webdav);
    syncAddress_->setPlaceholderText(Localization::text(
        webdav ? "SETTINGS_SYNC_ADDRESS_WEBDAV_HINT" : "SETTINGS_SYNC_ADDRESS_FOLDER_HINT"));
}

QWidget *SettingsView::makeColorBox()
{
    auto *group = new QGroupBox(Localization::text("SETTINGS_APP_COLOR"));
    auto *row = new QHBoxLayout(group);
    row->setSpacing(10);
    // colorCodes is read at each index of colorButtons_, so it needs at least that many entries.
    for (std::size_t i = 0; i < colorButtons_.size(); ++i) {
        const int code = SettingsPresenter::colorCodes[i];
        auto *button = new QToolButton;
        // The object names count from 1: appColor1Button up to appColor8Button.
        button->setObjectName(QStringLiteral("appColor%1Button").arg(i + 1));
        button->setCheckable(true);
        button->setFixedSize(swatchSize, swatchSize);
        button->setFocusPolicy(Qt::StrongFocus);
        const QString name = Localization::text(colorNameKey(code).toStdString());
        button->setAccessibleName(name);
        button->setToolTip(name);
        // The presenter gets the button's index, not the colour code. chosenColorButton answers in
        // the same index space.
        connect(button, &QToolButton::clicked, this, [this, i] { presenter_.colorButtonClicked(int(i)); });
        colorButtons_[i] = button;
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

QWidget *SettingsView::makeDaysBox()
{
    auto *group = new QGroupBox(Localization::text("SETTINGS_DAYS"));
    auto *row = new QHBoxLayout(group);
    days_ = new QSlider(Qt::Horizontal);
    days_->setObjectName(QStringLiteral("daysToDisplaySlider"));
    days_->setRange(SettingsPresenter::fewestDays, SettingsPresenter::mostDays);
    // A page step of 1 makes Page Up and Page Down move one day at a time, like the arrow keys.
    days_->setPageStep(1);
    days_->setTickPosition(QSlider::TicksBelow);
    days_->setTickInterval(1);
    // Told once the user lets go or steps by key, not for every position passed while dragging.
    days_->setTracking(false);
    days_->setAccessibleName(group->title());
    days_->setFocusPolicy(Qt::StrongFocus);
    // With tracking off, valueChanged arrives only after a release or a key step. refresh's
    // setValue is blocked, so this fires only for the user.
    connect(
        days_, &QSlider::valueChanged, this, [this](int value) { presenter_.daysForWidgetChanged(value); });
    // sliderMoved is emitted during a drag, so the number follows the thumb even though the
    // presenter hears nothing until the slider is released.
    connect(days_, &QSlider::sliderMoved, this, [this](int value) { daysValue_->setNum(value); });
    daysValue_ = new QLabel;
    daysValue_->setMinimumWidth(28);
    row->addWidget(days_, 1);
    row->addWidget(daysValue_);
    return group;
}

QWidget *SettingsView::makeDatabaseBox()
{
    auto *group = new QGroupBox(Localization::text("SETTINGS_DATABASE"));
    auto *row = new QHBoxLayout(group);
    auto *backup = new QPushButton(Localization::text("SETTINGS_BACKUP"));
    backup->setObjectName(QStringLiteral("backupDbButton"));
    backup->setToolTip(Localization::text("BACKUP_DB_BUTTON_TOOLTIP"));
    connect(backup, &QPushButton::clicked, this, [this] { presenter_.backupClicked(); });
    auto *restore = new QPushButton(Localization::text("SETTINGS_RESTORE"));
    restore->setObjectName(QStringLiteral("restoreDbButton"));
    restore->setToolTip(Localization::text("RESTORE_DB_BUTTON_TOOLTIP"));
    connect(restore, &QPushButton::clicked, this, [this] { presenter_.restoreClicked(); });
    row->addWidget(backup);
    row->addWidget(restore);
    row->addStretch();
    return group;
}

void SettingsView::refresh()
{
    // Each box is set under its own blocker, so no clicked or toggled handler runs.
    const auto set = [](QCheckBox *box, bool on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    set(helperAtLogin_, presenter_.startHelperAtLogin());
    set(synchronisation_, presenter_.synchronisationOn());
    set(singleRecordMode_, presenter_.singleRecordMode());
    set(decimalTimeFormat_, presenter_.decimalTimeFormat());
    // When synchronisation is unavailable, the box still shows its state but cannot be clicked.
    synchronisation_->setEnabled(presenter_.synchronisationAvailable());
    syncNow_->setEnabled(presenter_.syncBox().canSyncNow());
    syncState_->setText(presenter_.syncBox().stateText());

    // A chosen index outside 0 to 7 leaves every swatch unchecked.
    const int chosen = presenter_.chosenColorButton();
    for (std::size_t i = 0; i < colorButtons_.size(); ++i) {
        QToolButton *button = colorButtons_[i];
        const QSignalBlocker quiet(button);
        button->setChecked(int(i) == chosen);
        // The style sheet is rebuilt on every refresh. A 3px border in the window colour gives a
        // ring that turns the text colour when checked and the highlight colour when focused.
        const QColor fill = style_.backgroundColorApp(SettingsPresenter::colorCodes[i]);
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: %2px;"
                                             " border: 3px solid palette(window); }"
                                             "QToolButton:checked { border-color: palette(text); }"
                                             "QToolButton:focus { border-color: palette(highlight); }")
                                  .arg(fill.name())
                                  .arg(swatchSize / 2));
    }
    {
        // The blocker's scope ends here. The label below is set directly, since a QLabel emits
        // nothing the view listens to.
        const QSignalBlocker quiet(days_);
        days_->setValue(presenter_.daysForWidget());
    }
    // This replaces whatever number a drag left in the label with the presenter's value.
    daysValue_->setNum(presenter_.daysForWidget());
}
