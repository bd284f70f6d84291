#pragma once
// The toolkit's progress dialog for the core's shell runners: no parent, range 100, hidden
// on its own at 100, modal for the whole application while it is shown.
#include "ShellProgress.h"

class ShellProgressDialogs : public tavori::shell::ShellProgressUi {
public:
    // Null when called off the GUI thread (the runner then shows nothing).
    std::unique_ptr<tavori::shell::ShellProgressWindow> ShowProgress(
        const wxString& title, const wxString& message) override;
};
