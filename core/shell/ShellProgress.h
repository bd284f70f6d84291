// The progress window the shell runners show while a command runs. The core links no GUI
// library: the application passes its implementation (a toolkit progress dialog); a null
// pointer shows nothing. Used on the GUI thread only.
#pragma once

#include <memory>

#include <wx/string.h>

namespace tavori::shell {

class ShellProgressWindow {
public:
    virtual ~ShellProgressWindow() = default;
    // 0 to 100.
    virtual void SetGauge(int value) = 0;
};

class ShellProgressUi {
public:
    virtual ~ShellProgressUi() = default;
    // Shows a window with the title and message, range 100, no parent, modal for the whole
    // application; it is hidden when the returned object goes.
    virtual std::unique_ptr<ShellProgressWindow> ShowProgress(const wxString& title,
                                                              const wxString& message) = 0;
};

}  // namespace tavori::shell
