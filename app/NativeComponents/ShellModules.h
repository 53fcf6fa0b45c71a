#pragma once

// Registers the shell's own small modules and views with the runtime: utilities, sharing,
// text messages, document preview, the in-app browser, the adjustable refresh control,
// the parallax image and the scroll view's cursor keeping. Call before the runtime host is
// made.
void registerShellModules();
