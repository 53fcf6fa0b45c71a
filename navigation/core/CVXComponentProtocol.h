#pragma once

#include <string>

// Kinds of hosted script view. Any other value makes a plain component view.
enum CVXComponentType : int {
    CVXComponentTypeComponent = 0,
    CVXComponentTypeTitle = 1,
    CVXComponentTypeButton = 2,
    CVXComponentTypeBackground = 3,
};

// What controllers and presenters use of a hosted script view: its identity and the
// appearance notices that become the scripts' component events.
class CVXComponentProtocol {
public:
    virtual ~CVXComponentProtocol() = default;

    virtual std::string componentId() const = 0;
    // "Component", "TopBarTitle", "TopBarButton" or "TopBarBackground".
    virtual std::string componentType() const = 0;
    virtual void componentWillAppear() = 0;
    virtual void componentDidAppear() = 0;
    virtual void componentDidDisappear() = 0;
};
