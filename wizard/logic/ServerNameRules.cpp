#include "ServerNameRules.h"

#include <wx/intl.h>

#include "HelpersValidators.h"
#include "WizardSettings.h"

int ServerNameCode(const wxString& name) {
    int code = 0;
    // Only the code is kept; it starts at 0, which reads as valid unless the check writes another.
    CheckServerName(name, &code);
    return code;
}

wxString ServerNameMessage(int code) {
    switch (code) {
        case -1:
            return _("The server name cannot be empty.");
        case -2:
            return _("The server name is too long.");
        case -3:
            return _("The server name contains invalid characters.");
        case -4:
            return _("The server name cannot be pure number.");
        case -5:
            return _("The server name cannot start with '-'.");
        default:
            return wxString();
    }
}

void StoreServerName(WizardSettings& record, const wxString& name) {
    SetSettingsText(record.serverName, std::string(name.utf8_str()));
}
