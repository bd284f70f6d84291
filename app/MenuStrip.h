#pragma once
// The menu on this platform. A dialog cannot carry a menu bar here, and there is no screen
// menu bar either, so the main frame (which owns the menu bar) is shown as a thin strip of
// menu bar only, kept right above the main dialog: it follows the dialog when the dialog
// moves, resizes, hides or shows. From the dialog the menu opens by keyboard: F10 opens the
// first menu, Alt with a menu title's mnemonic opens that menu, and the menu items'
// accelerators (Exit's Ctrl+Q among them) work as they do in the strip. Enabling and command
// forwarding stay where they are (the dialog enables items, the frame receives commands).
#include <wx/event.h>

class wxFrame;
class wxMenuBar;
class wxTopLevelWindow;

class CMenuStrip : public wxEvtHandler {
public:
    CMenuStrip(wxFrame* frame, wxMenuBar* menuBar);
    ~CMenuStrip() override;

    // Starts following `dialog` (the frame's child main dialog) and shows the strip.
    void Attach(wxTopLevelWindow* dialog);
    // Stops following; hides the strip. Safe to call twice.
    void Detach();
    wxTopLevelWindow* GetDialog() const { return m_dialog; }

    // Puts the strip right above the dialog, as wide as the dialog; moves the dialog down
    // when there is no room above it.
    void Reposition();
    // Opens menu `index` of the menu bar for keyboard navigation; false when it cannot.
    bool OpenMenu(int index);
    // Index of the menu whose title has `key` as its mnemonic (case ignored), or -1.
    int MenuForMnemonic(int key) const;
    // Height of the strip's menu bar (0 before it was shown).
    int GetStripHeight() const;

private:
    void OnDialogMove(wxMoveEvent& event);
    void OnDialogSize(wxSizeEvent& event);
    void OnDialogShow(wxShowEvent& event);
    void OnStripSize(wxSizeEvent& event);
    void OnDialogIconize(wxIconizeEvent& event);
    void OnDialogCharHook(wxKeyEvent& event);
    void OnDialogActivate(wxActivateEvent& event);
    // A menu accelerator typed in the dialog runs its (enabled) menu command; true when the
    // key belongs to a menu item.
    bool RunAccelerator(const wxKeyEvent& event);
    void OnDialogDestroy(wxWindowDestroyEvent& event);

    wxFrame* m_frame;
    wxMenuBar* m_menuBar;
    wxTopLevelWindow* m_dialog = nullptr;
    bool m_repositioning = false;
};
