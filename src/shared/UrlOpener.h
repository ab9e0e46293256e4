#pragma once

#include <QByteArray>
#include <QString>

// What the desktop does with URLs of other applications: whether it names one for a scheme, and
// opening a URL with it. URLs travel as their encoded text, exactly as built: QUrl would write the
// command, which stands where a host name would, in lower case. The program uses
// DesktopUrlOpener; tests give a fake that launches nothing.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool hasApplicationForScheme(const QString &scheme) = 0;
    // False when the URL could not be handed on.
    virtual bool open(const QByteArray &encodedUrl) = 0;
};

// The freedesktop way: `xdg-mime query default x-scheme-handler/<scheme>` names the application
// (an empty answer, a failing or missing xdg-mime, or no answer within the time limit mean none);
// `xdg-open` opens the URL.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(int queryTimeoutMs = 3000)
        : queryTimeoutMs_(queryTimeoutMs)
    {
    }
    bool hasApplicationForScheme(const QString &scheme) override;
    bool open(const QByteArray &encodedUrl) override;

private:
    int queryTimeoutMs_;
};
