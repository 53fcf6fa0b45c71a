#pragma once

#include <memory>

class CVXBasePresenter;
class CVXComponentViewCreator;
class CVXEventEmitter;
class CVXLayoutInfo;
class CVXNavigationOptions;

// What a controller of a layout is made with besides its children: the node's identity
// and options, the default options in force, its presenter and what it reaches the
// scripts through. The factory fills it once per node.
struct CVXLayoutParts {
    std::shared_ptr<CVXLayoutInfo> layoutInfo;
    std::shared_ptr<CVXComponentViewCreator> creator;
    std::shared_ptr<CVXNavigationOptions> options;
    std::shared_ptr<CVXNavigationOptions> defaultOptions;
    std::shared_ptr<CVXBasePresenter> presenter;
    std::shared_ptr<CVXEventEmitter> eventEmitter;
};
