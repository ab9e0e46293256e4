#pragma once

#include <QString>

class UrlOpener;

// Hands a command URL to the desktop, as raw text, when the desktop names a program for the
// scheme. When none does (chronell is not installed any more), nothing is opened and one log line
// says that the helper's autostart entry should go.
class CommandSender {
public:
    explicit CommandSender(UrlOpener &opener);

    // False when nothing was opened.
    bool send(const QString &url);

private:
    UrlOpener &opener_;
};
