#pragma once
// The password panel's rules. The new password is a secret: it is never logged or shown, and
// the record wipes it when it goes.
#include <wx/string.h>

struct WizardSettings;

constexpr int PASSWORD_MAX_CHARS = 16;
// The record's field is 32 bytes: a password must fit it whole once encoded, or the device
// would get another password than the one typed.
constexpr size_t PASSWORD_MAX_BYTES = 31;

// True when the two entries are one acceptable new password: equal, not empty, 1 to 16
// characters (CheckPassword) and at most 31 bytes as UTF-8.
bool IsAcceptableNewPassword(const wxString& first, const wxString& second);
// The one message for every refusal.
wxString PasswordMessage();
// The record's account (32 bytes, cut to fit and terminated), new password (32 bytes) and the
// set-new-password flag (true when the original password is not kept).
void StorePassword(WizardSettings& record, const wxString& account, const wxString& password,
                   bool keepOriginal);
