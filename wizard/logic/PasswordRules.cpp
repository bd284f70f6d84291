/*
 * Accepts two equal entries only after CheckPassword and then a byte limit. StorePassword tests
 * nothing itself, so that verdict has to come before it whenever a new password is wanted.
 */
#include "PasswordRules.h"

#include <wx/intl.h>

#include "HelpersValidators.h"
#include "WireText.h"
#include "WizardSettings.h"

bool IsAcceptableNewPassword(const wxString& first, const wxString& second) {
    if (first != second || first.empty()) return false;
    int code = 0;
    if (!CheckPassword(first, &code)) return false;
    // Characters and bytes differ: 16 characters of three UTF-8 bytes each would need 48.
    return WireTextFits(first, PASSWORD_MAX_BYTES);
}

wxString PasswordMessage() {
    return _("Please enter a new password or select 'Use the original password'.");
}

void StorePassword(WizardSettings& record, const wxString& account, const wxString& password,
                   bool keepOriginal) {
    SetSettingsText(record.accountName, std::string(account.utf8_str()));
    // Wiped before the copy, so nothing of a longer earlier password can outlast a shorter one.
    WizardSettings::WipeSecret(record.newPassword, sizeof record.newPassword);
    const wxScopedCharBuffer bytes = password.utf8_str();
    SetSettingsBytes(record.newPassword, sizeof record.newPassword, bytes.data(), bytes.length());
    record.setNewPassword = keepOriginal ? 0 : 1;
}
