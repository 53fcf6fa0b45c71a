#pragma once

#include <memory>

class UIView;

// The current first responder of the app, found the way any code can: an action sent
// through the shared application to no particular target reaches it, and it notes itself.
// Nil when nothing has the focus. Main thread.
std::shared_ptr<UIView> currentFirstResponder();
// The action: notes its receiver as the one found.
void findFirstResponder(const std::shared_ptr<UIView>& receiver);
