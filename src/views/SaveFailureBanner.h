#pragma once

#include "util/Result.h"

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// Where the window learns about failed saves: the error of the last save while it failed (none
// once a save succeeded), a call when that changes, and a retry whose outcome the source follows
// like any save's.
class SaveFailureSource {
public:
    virtual ~SaveFailureSource() = default;
    virtual const std::optional<Error> &currentError() const = 0;
    virtual void setChangeObserver(std::function<void()> observer) = 0;
    virtual Status retry() = 0;
};

// The persistent notice at the top of the window while changes could not be saved: the error and
// a Retry button. It stays until a save succeeds.
class SaveFailureBanner final : public QFrame {
    Q_OBJECT
public:
    explicit SaveFailureBanner(SaveFailureSource &source, QWidget *parent = nullptr);
    ~SaveFailureBanner() override;

    void refresh();

private:
    SaveFailureSource &source_;
    QLabel *message_;
    QPushButton *retry_;
};
