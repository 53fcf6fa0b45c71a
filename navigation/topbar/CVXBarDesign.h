#pragma once

// The bar design rules of platform version 26: items with a custom view sit on a shared
// background, and hosted bar buttons are sized by layout constraints, unless the app
// asks for the earlier design through the Info.plist key "UIDesignRequiresCompatibility".

// The main bundle's "UIDesignRequiresCompatibility" (NO when absent), read once per
// process and remembered.
bool CVXDesignRequiresCompatibility();
// Platform version 26 or later.
bool CVXIsPlatformVersion26OrLater();
// Version 26 or later, without design compatibility.
bool CVXUsesVersion26BarRules();

// Forgets the remembered Info.plist value, so that a test can run both sides in one process.
void CVXResetDesignRequiresCompatibilityForTesting();
