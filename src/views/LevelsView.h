#pragma once

#include "presentation/LevelFormPresenter.h"
#include "presentation/LevelViewPresenter.h"
#include "util/Result.h"
#include "views/ViewControls.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class LevelsTableModel;
class OLLevelEntity;
class OLMStyleUtil;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class TypeSwitch;

// The clients, jobs or tasks tab, one widget for the three over their presenter: the filter bar
// (the level's filter dropdowns, the only-marked and hide-archived boxes, the sort dropdown), the
// list, the form of the selected entity or the nothing-selected panel, and the buttons (new,
// duplicate, mark, archive, delete and the child buttons). Controls react to the user's activation
// only and are set from the presenter with their signals blocked, so a refresh never changes an
// entity. What is typed in the form goes to the entity it was typed for: the presenter asks for it
// before every command (handOverTyped). Tab runs through the filter bar, the list, the form and
// the buttons; the list's own keys move between its rows.
class LevelsView final : public QWidget {
public:
    LevelsView(LevelViewPresenter &presenter, const OLMStyleUtil &style, QWidget *parent = nullptr);
    ~LevelsView() override;

    // Every control from the presenter, without signalling.
    void refresh();

private:
    using Amount = LevelFormPresenter::Amount;

    QWidget *makeFilterBar();
    QWidget *makeForm();
    QWidget *makeButtons();
    void refreshFilters();
    void refreshList();
    void refreshForm();
    // Hands every field's unfinished text to the form's entity; false when one was refused.
    bool handOverTyped();
    // A form edit's outcome: a refusal's message shows under the form, and the form shows the
    // entity's values again.
    void report(const Status &edited);
    // A text field whose text `take` hands to the entity when the field is left (or the presenter
    // asks for what is typed), once per edit.
    void takesText(QLineEdit *field, std::function<Status(const QString &)> take);
    void finishText(std::size_t index);
    void showContextMenu(const QPoint &position);

    LevelViewPresenter &presenter_;
    LevelFormPresenter &form_;
    LevelsTableModel *model_ = nullptr;
    std::vector<QComboBox *> filters_; // in the order of presenter_.filterLevels()
    ViewControls::Boxes boxes_{};
    QComboBox *sort_ = nullptr;
    QTableView *table_ = nullptr;
    QStackedWidget *panels_ = nullptr;
    QFormLayout *formLayout_ = nullptr;
    QLineEdit *name_ = nullptr;
    QComboBox *parent_ = nullptr; // jobs and tasks only
    std::vector<LevelFormPresenter::Item> parentItems_; // as the parent dropdown shows them
    QLineEdit *amounts_[4] = {}; // rate, surcharge, deduction, budget
    std::unique_ptr<TypeSwitch> types_[3]; // surcharge, deduction, budget
    QComboBox *roundingMode_ = nullptr;
    QComboBox *roundingInterval_ = nullptr;
    QLabel *roundingInForce_ = nullptr; // the rounding that applies while the entity sets none
    QLineEdit *note_ = nullptr;
    QLabel *formError_ = nullptr;
    struct TextField {
        QLineEdit *field;
        std::function<Status(const QString &)> take;
    };
    std::vector<TextField> textFields_; // name, the amounts, note
    QPushButton *newButton_ = nullptr;
    std::vector<QPushButton *> entityButtons_; // duplicate, mark, archive, delete, then the child buttons
    const OLLevelEntity *shownEntity_ = nullptr; // the entity whose values the form shows
    bool editRefused_ = false; // an edit handed over was refused
};
