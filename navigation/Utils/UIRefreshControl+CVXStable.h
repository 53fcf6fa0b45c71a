#pragma once

#include "platform/uikit/UIRefreshControl.h"

// Keeps every refresh control of the process from being hidden or shown by others while
// it refreshes. Once installed, a control's setHidden and endRefreshing run the
// replacements below, and cvx_setHidden / cvx_endRefreshing run what they replaced.

namespace CVXStable {

// YES only while the control runs its end of refreshing (NO when never set).
bool cvx_isEndingRefresh(const UIRefreshControl& control);
void cvx_setIsEndingRefresh(UIRefreshControl& control, bool ending);

// The displaced implementations (before installation: the platform's).
void cvx_endRefreshing(UIRefreshControl& control);
void cvx_setHidden(UIRefreshControl& control, bool hidden);

// Installs the replacements for every refresh control, once per process; later calls do
// nothing. The library's shared instance (Corvex) calls it when first made.
void cvx_installStableRefreshControl();

}  // namespace CVXStable
