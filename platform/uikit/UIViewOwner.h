#pragma once

// What the owner of a root view (its view controller) hears from the view: the layout
// passes around its layoutSubviews, changes of its safe area and its moves between
// windows. A view holds its owner weakly.
class UIViewOwner {
public:
    virtual ~UIViewOwner() = default;
    virtual void ownedViewWillLayoutSubviews() {}
    virtual void ownedViewDidLayoutSubviews() {}
    virtual void ownedViewSafeAreaInsetsDidChange() {}
    virtual void ownedViewDidMoveToWindow() {}
};
