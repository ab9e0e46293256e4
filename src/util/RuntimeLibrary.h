#pragma once

#include <QString>

// A shared library opened when the program first needs it, instead of at every start. WebDAV
// synchronisation (libcurl) and the desktop's keyring (libsecret) bring some forty libraries
// between them; linked directly, every start of chronell, chronell-cli and the helpers would load
// them all, for the few runs that synchronise. The library stays open for the rest of the process.
class RuntimeLibrary {
public:
    // Opens the library of that file name ("libcurl.so.4"); error() says why when it is missing.
    explicit RuntimeLibrary(const char *fileName);
    RuntimeLibrary(const RuntimeLibrary &) = delete;
    RuntimeLibrary &operator=(const RuntimeLibrary &) = delete;

    // Points `function` at the library's function of that name (or at one of the libraries it
    // brings along); nullptr, and an error, when there is none.
    template <class Function> void bind(Function *&function, const char *name)
    {
        function = reinterpret_cast<Function *>(symbol(name));
    }

    // Empty while the library and every function bound so far were found.
    const QString &error() const { return error_; }

private:
    void *symbol(const char *name);

    QString fileName_;
    void *handle_ = nullptr;
    QString error_;
};
