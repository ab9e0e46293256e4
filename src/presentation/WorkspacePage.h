#pragma once

// One view of the main window's stack, as the button bar and the menus see it. Each view offers
// what it can do; the defaults are those of a view that has no help layer and creates nothing.
class WorkspacePage {
public:
    virtual ~WorkspacePage() = default;

    virtual void pageWillAppear() { }
    virtual void pageWillDisappear() { }

    virtual bool hasHelpLayer() const { return false; }
    virtual void toggleHelpLayer() { }

    // The welcome layer the calendar shows at the first starts.
    virtual bool hasWelcomeLayer() const { return false; }
    virtual void showWelcomeLayer() { }

    // Hands what is being typed to its object before the program saves; false when a field holds
    // what cannot be taken.
    virtual bool commitEditing() { return true; }

    // The view's new-object command (a new client in the clients view, a record in the calendar).
    virtual bool offersNewCommand() const { return false; }
    virtual void newButtonPressed() { }
};
