#pragma once

#include <functional>

// One view of the main window's stack, as the button bar and the menus see it. Each view offers
// what it can do; the defaults are those of a view that has no help layer and creates nothing.
class WorkspacePage {
public:
    virtual ~WorkspacePage() = default;

    virtual void pageWillAppear() { }
    virtual void pageWillDisappear() { }

    // The help layer over the view: the bar's help button and the Help menu toggle it.
    virtual bool hasHelpLayer() const { return false; }
    virtual bool helpLayerShown() const { return false; }
    virtual void toggleHelpLayer() { }

    // The welcome layer the calendar shows at the first starts.
    virtual bool hasWelcomeLayer() const { return false; }
    virtual bool welcomeLayerShown() const { return false; }
    virtual void showWelcomeLayer() { }
    virtual void hideWelcomeLayer() { }

    // The window follows the layers: it is told whenever one is shown or hidden.
    void setLayerObserver(std::function<void()> observer) { layerObserver_ = std::move(observer); }

    // Hands what is being typed to its object before the program saves; false when a field holds
    // what cannot be taken.
    virtual bool commitEditing() { return true; }

    // The view's new-object command (a new client in the clients view, a record in the calendar).
    virtual bool offersNewCommand() const { return false; }
    virtual void newButtonPressed() { }

protected:
    void tellLayersChanged() const
    {
        if (layerObserver_)
            layerObserver_();
    }

private:
    std::function<void()> layerObserver_;
};
