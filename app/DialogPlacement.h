#pragma once
// Where modal dialogs and message boxes appear, and what their title bars say. Installed
// once by the application:
// - a native message box gets its caption as title (the toolkit leaves the title bar empty
//   when the caption is its own default text, "Message");
// - a dialog or box without a parent stands over the main dialog (the application's top
//   window) once it is on the screen, or in the middle of the screen while the main dialog
//   is not shown yet; the platform's own placement goes by the menu strip or the screen's
//   corner, and misses a dialog that grows while it initialises.
class CDialogPlacement {
public:
    static void Install();
};
