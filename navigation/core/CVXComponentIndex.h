#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIViewController.h"

class CVXLayoutProtocol;

// The controllers that adopt the layout protocol, by the component id of their layout
// info, so that a lookup by id need not go down every tree of the app: a stack of a
// thousand screens costs a push no more than a stack of one. Each adopter keeps its own
// entry up to date (it is added with its layout info and goes with it or with the
// adopter). Main thread only, like the controllers.
namespace CVXComponentIndex {

void add(const std::string& componentId, CVXLayoutProtocol& adopter);
void remove(const std::string& componentId, const CVXLayoutProtocol& adopter);
// The one live controller with the id; null when there is none or more than one (or one
// is going away), and the caller must look for itself.
UIViewControllerPtr onlyControllerWithId(const std::string& componentId);

}  // namespace CVXComponentIndex
