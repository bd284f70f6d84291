#pragma once
// Native message boxes on this platform: the toolkit leaves the title bar empty when the
// caption is its own default text ("Message"), and a box with no window to stand over opens
// in the screen's corner. Installed once by the application: each box gets its caption as
// title and, without a parent on the screen, stands in the middle of the screen.
class CMessageBoxTitles {
public:
    static void Install();
};
