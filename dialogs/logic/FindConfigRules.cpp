#include "FindConfigRules.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include "HelpersIpAddress.h"
#include "HelpersValidators.h"
#include "Packet.h"
#include "WireText.h"

namespace {

// An entry's length is one byte: every tag value fits.
constexpr int kTagBytes = 256;

// Ties a field to its text in the boxes, its text in the baseline and its message by member
// pointers, so one loop can handle all six.
struct DateTimeRule {
    FindConfigField field;
    const wxString FindConfigTexts::*text;
    wxString FindConfigInitial::*initial;
    const char* message;
};

// The order matters: CheckFindConfigOk stores values by row, and the day check takes the year from
// index 0 and the month from index 1.
const DateTimeRule kDateTimeRules[] = {
    {FindConfigField::Year, &FindConfigTexts::year, &FindConfigInitial::year,
     wxTRANSLATE("The year in the \"Date\" field is invalid, please try again.")},
    {FindConfigField::Month, &FindConfigTexts::month, &FindConfigInitial::month,
     wxTRANSLATE("The month in the \"Date\" field is invalid, please try again.")},
    {FindConfigField::Day, &FindConfigTexts::day, &FindConfigInitial::day,
     wxTRANSLATE("The day in the \"Date\" field is invalid, please try again.")},
    {FindConfigField::Hour, &FindConfigTexts::hour, &FindConfigInitial::hour,
     wxTRANSLATE("The hour in the 'Time' field is invalid, please try again.")},
    {FindConfigField::Minute, &FindConfigTexts::minute, &FindConfigInitial::minute,
     wxTRANSLATE("The minute in the 'Time' field is invalid, please try again.")},
    {FindConfigField::Second, &FindConfigTexts::second, &FindConfigInitial::second,
     wxTRANSLATE("The second in the 'Time' field is invalid, please try again.")},
};

const char* NameMessage(int code) {
    switch (code) {
        case -1:
            return wxTRANSLATE("The server name cannot be empty.");
        case -2:
            return wxTRANSLATE("The server name is too long.");
        case -3:
            return wxTRANSLATE("The server name contains invalid characters.");
        case -4:
            return wxTRANSLATE("The server name cannot be pure number.");
        case -5:
            return wxTRANSLATE("The server name cannot start with '-'.");
        default:
            return "";
    }
}

// Plain decimal digits only; false for anything else (signs, blanks, an empty text).
bool ReadDecimal(const wxString& text, long* value) {
    if (text.empty() || text.length() > 9) return false;
    long v = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + long(c.GetValue() - '0');
    }
    *value = v;
    return true;
}

uint32_t AddressValue(const unsigned char* b) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

uint32_t ParsedAddress(const wxString& text) {
    unsigned char b[4] = {0, 0, 0, 0};
    return ParseIPAddress(text, b) ? AddressValue(b) : 0;
}

FindConfigVerdict Stop(FindConfigVerdict v, FindConfigOutcome outcome, FindConfigField field,
                       const char* message = "") {
    v.outcome = outcome;
    v.field = field;
    v.message = wxString::FromUTF8(message);
    return v;
}

}  // namespace

FindConfigValues ReadFindConfigAnswer(const void* answer, int length) {
    FindConfigValues out;
    if (!answer || length <= 0) return out;
    char value[kTagBytes];
    int n = FindTag(answer, length, 1, value, kTagBytes);
    if (n > 0) out.name = WireTextToString(value, size_t(n));
    n = FindTag(answer, length, 3, value, kTagBytes);
    if (n >= 8) {
        const wxString text = WireTextToString(value, size_t(n));
        if (text.length() >= 8) {
            out.month = text.Mid(0, 2);
            out.day = text.Mid(2, 2);
            out.year = text.Mid(4, 4);
        }
    }
    n = FindTag(answer, length, 4, value, kTagBytes);
    if (n >= 6) {
        const wxString text = WireTextToString(value, size_t(n));
        if (text.length() >= 6) {
            out.hour = text.Mid(0, 2);
            out.minute = text.Mid(2, 2);
            out.second = text.Mid(4, 2);
        }
    }
    if (FindTag(answer, length, 8, value, kTagBytes) > 0) out.dhcp = value[0] != 0;
    const struct {
        uint32_t tag;
        uint32_t FindConfigValues::*field;
    } addresses[] = {{5, &FindConfigValues::address},
                     {7, &FindConfigValues::mask},
                     {6, &FindConfigValues::gateway}};
    for (const auto& a : addresses) {
        if (FindTag(answer, length, a.tag, value, kTagBytes) >= 4)
            out.*a.field = AddressValue(reinterpret_cast<const unsigned char*>(value));
    }
    return out;
}

wxString DottedAddress(uint32_t a) { return wxString::FromUTF8(FormatIPv4Text(a)); }

bool IsUsableAddressText(const wxString& text) {
    return IsValidIPAddress(text) && !text.IsSameAs(wxS("0.0.0.0"), false);
}

AddressLeaveAction OnAddressLeft(const wxString& text, const wxString& initial) {
    if (IsUsableAddressText(text) || text == initial) return AddressLeaveAction::Keep;
    return AddressLeaveAction::RestoreAndRefocus;
}

bool HasSpecialCharacter(const wxString& name) {
    static const wxString kSpecial = wxS("\",;/\\:|+=*?<>'`[]%");
    for (wxUniChar c : name) {
        if (kSpecial.Find(c) != wxNOT_FOUND) return true;
    }
    return false;
}

FindConfigInitial InitialFrom(const FindConfigTexts& boxes, const FindConfigValues& values) {
    FindConfigInitial i = values;
    i.name = boxes.name;
    for (const DateTimeRule& rule : kDateTimeRules) i.*rule.initial = boxes.*rule.text;
    return i;
}

FindConfigVerdict CheckFindConfigOk(const FindConfigTexts& texts,
                                    const FindConfigInitial& initial) {
    FindConfigVerdict v;
    v.address = initial.address;
    v.mask = initial.mask;
    v.gateway = initial.gateway;

    if (texts.hasNameBox) {
        int code = 0;
        if (!CheckServerName(texts.name, &code))
            return Stop(v, FindConfigOutcome::NameMessage, FindConfigField::Name,
                        NameMessage(code));
    }
    for (const DateTimeRule& rule : kDateTimeRules) {
        if ((texts.*rule.text).empty())
            return Stop(v, FindConfigOutcome::FieldMessage, rule.field, rule.message);
    }
    long values[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const DateTimeRule& rule = kDateTimeRules[i];
        if (texts.*rule.text != initial.*rule.initial) v.modified = true;
        if (!ReadDecimal(texts.*rule.text, &values[i]))
            return Stop(v, FindConfigOutcome::FieldMessage, rule.field, rule.message);
        long low = 0, high = 59;
        switch (rule.field) {
            case FindConfigField::Year:
                low = 1971;
                high = 2036;
                break;
            case FindConfigField::Month:
                low = 1;
                high = 12;
                break;
            case FindConfigField::Day:
                low = 1;
                high =
                    wxDateTime::GetNumberOfDays(wxDateTime::Month(values[1] - 1), int(values[0]));
                break;
            case FindConfigField::Hour:
                high = 23;
                break;
            default:
                break;
        }
        if (values[i] < low || values[i] > high)
            return Stop(v, FindConfigOutcome::FieldMessage, rule.field, rule.message);
    }

    if (!texts.dhcp) {
        const struct {
            const wxString& text;
            FindConfigField field;
        } boxes[] = {{texts.address, FindConfigField::Address},
                     {texts.mask, FindConfigField::Mask},
                     {texts.gateway, FindConfigField::Gateway}};
        for (const auto& box : boxes) {
            if (!IsUsableAddressText(box.text))
                return Stop(v, FindConfigOutcome::AddressUndo, box.field);
        }
        v.address = ParsedAddress(texts.address);
        v.mask = ParsedAddress(texts.mask);
        v.gateway = ParsedAddress(texts.gateway);
        if (v.address == 0 || v.mask == 0)
            return Stop(
                v, FindConfigOutcome::FieldMessage, FindConfigField::None,
                wxTRANSLATE("The IP address or subnet mask cannot be empty, please try again."));
    }

    v.dateTimeChanged = v.modified;
    const bool sameNetwork = texts.dhcp == initial.dhcp && v.address == initial.address &&
                             v.mask == initial.mask && v.gateway == initial.gateway;
    if (!sameNetwork || texts.name != initial.name) {
        v.modified = true;
        v.settingsChanged = true;
    }
    v.outcome = FindConfigOutcome::Close;
    return v;
}
