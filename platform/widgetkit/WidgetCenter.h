#pragma once

#include <memory>
#include <string>
#include <vector>

// The system's widget centre: asks every home-screen widget of the app to reload its
// timeline. There are no widgets here; the requests are counted (and logged) so that a
// test sees them. Any thread.
class WidgetCenter {
public:
    static WidgetCenter& shared();

    void reloadAllTimelines();
    // How many reloads were asked for in this process.
    int reloadAllTimelinesCount() const;
};
