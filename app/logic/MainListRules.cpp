#include "MainListRules.h"

#include <cstring>

#include "HelpersIpAddress.h"
#include "HelpersModel.h"
#include "HelpersVersion.h"
#include "ModelGroups.h"
#include "WireText.h"

const char* const CLOUD_HOST_SUFFIX = ".ravlocloud.example";
const char* const TEST_CLOUD_HOST_SUFFIX = ".ravlotest.example";

void SetRowField(char (&field)[SERVER_ROW_TEXT], const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    size_t n = std::min(utf8.length(), static_cast<size_t>(SERVER_ROW_TEXT - 1));
    // Do not end inside a multi-byte character.
    while (n > 0 && n < utf8.length() &&
           (static_cast<unsigned char>(utf8.data()[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, utf8.data(), n);
    field[n] = '\0';
}

wxString GetRowField(const char (&field)[SERVER_ROW_TEXT]) {
    // strnlen stops at the end of the array, so a field without a terminating zero is not read
    // past its end.
    return wxString::FromUTF8(field, strnlen(field, SERVER_ROW_TEXT));
}

wxString FromDeviceText(const char* text) {
    return text ? WireTextToString(text, std::strlen(text)) : wxString();
}

BuiltServerRow BuildServerRow(const wxString& name, const wxString& ip, const wxString& version,
                              const wxString& model, const wxString& mac, const wxString& cloudName,
                              const RowPropertySource& properties) {
    BuiltServerRow built;
    built.serverType = ServerTypeForModel(model);
    // Without properties the answer's own MAC stays the key, macs stays empty and feedsWol stays
    // false.
    built.key = mac;
    if (properties) {
        char buffer[256];
        // The buffer is shared by all the lookups, so it is emptied before each one. The forced
        // zero at its end bounds the strlen in FromDeviceText. A result has to be converted before
        // the next lookup overwrites it.
        auto property = [&](const char* property) -> bool {
            buffer[0] = '\0';
            if (!properties(property, buffer, sizeof(buffer))) return false;
            buffer[sizeof(buffer) - 1] = '\0';
            return true;
        };
        if (property("MacAddress1")) {
            // The key keeps the device's own letter case; only the copy in macs is upper-cased.
            built.key = FromDeviceText(buffer);
            built.macs.Add(built.key.Upper());
        }
        for (const char* slot : {"MacAddress2", "MacAddress3", "MacAddress4"})
            if (property(slot)) built.macs.Add(FromDeviceText(buffer).Upper());
        if (property("InternalModel")) {
            built.feedsWol = true;
            built.internalModel = FromDeviceText(buffer);
        }
        if (property("ModelName")) built.modelName = FirmwareModelName(FromDeviceText(buffer));
    }
    // Only the row's copies are cut to 100 bytes; the wxString members of the result keep their
    // full length.
    SERVER_ROW& row = built.row;
    SetRowField(row.name, name);
    SetRowField(row.ip, ip);
    SetRowField(row.cloudName, cloudName);
    SetRowField(row.version, version);
    SetRowField(row.serverType, built.serverType);
    SetRowField(row.macText, mac);
    SetRowField(row.modelName, built.modelName);
    SetRowField(row.key, built.key);
    return built;
}

float ColumnFactorForWidth(int clientWidth) {
    const float factor =
        static_cast<float>(clientWidth - 20) / static_cast<float>(COLUMN_BASE_WIDTH_SUM);
    return factor > 0.0f ? factor : 1.0f;
}

wxString ServerTypeForModel(const wxString& model) {
    const char* cls = ClassifyModel(model);
    wxString type = cls ? wxString::FromAscii(cls) : model;
    // BeforeFirst returns the whole text when there is no dash, so a plain "hr" also becomes
    // "NAS". Trimming affects only the comparison; an unmatched type is returned as it was.
    wxString prefix = type.BeforeFirst('-');
    prefix.Trim(true).Trim(false);
    if (prefix.IsSameAs("HR", false)) return "NAS";
    if (prefix.IsSameAs("PD", false)) return "NVR";
    if (prefix.IsSameAs("KLQ", false)) return "KLQ";
    return type;
}

wxString FirmwareModelName(const wxString& modelName) {
    if (IsModelInGroup(ModelGroup::SuffixVariantModels, modelName)) return modelName.Left(6);
    return modelName;
}

wxString CloudShortName(const wxString& cloudHost, const wxString& cloudSuffix,
                        const wxString& none) {
    const wxString host = cloudHost.Lower();
    int i = host.Find(cloudSuffix.Lower());
    if (i >= 1) return host.Left(i);
    int j = host.Find(wxString::FromAscii(TEST_CLOUD_HOST_SUFFIX));
    if (j >= 1) return host.Left(j);
    return none.Lower();
}

FirmwareStatus ComputeFirmwareStatus(bool listUsable, bool hasEntry, const wxString& latest,
                                     const wxString& deviceVersion) {
    if (!listUsable) return FW_CHECK_FAILED;
    if (hasEntry) {
        const int c = CompareVersion(deviceVersion, latest);
        // Any result of CompareVersion other than 0, 1 or 2 falls through to "not supported".
        if (c == 0 || c == 1) return FW_UP_TO_DATE;
        if (c == 2) return FW_UPDATE_AVAILABLE;
    }
    return FW_NOT_SUPPORTED;
}

const char* FirmwareStatusKey(FirmwareStatus status) {
    switch (status) {
        case FW_UP_TO_DATE:
            return "(Up-to-date)";
        case FW_CHECK_FAILED:
            return "(Failed to check)";
        case FW_UPDATE_AVAILABLE:
            return "(Update available)";
        case FW_NOT_SUPPORTED:
            break;
    }
    return "(Not supported)";
}

long MakeSortData(int column, bool ascending) {
    // Column 4 gives 0x10004 ascending and 0x0004 descending.
    return (column & 0xFFFF) | (ascending ? 0x10000L : 0L);
}

unsigned long Ipv4Number(const char* text) {
    unsigned char b[4] = {0, 0, 0, 0};
    if (!text || !ParseIPAddress(text, b)) return 0;
    return (static_cast<unsigned long>(b[0]) << 24) | (static_cast<unsigned long>(b[1]) << 16) |
           (static_cast<unsigned long>(b[2]) << 8) | b[3];
}

int CompareServerRows(const SERVER_ROW* a, const SERVER_ROW* b, long sortData) {
    int r = 0;
    if (!a) {
        r = 1;
    } else if (!b) {
        r = -1;
    } else {
        switch (sortData & 0xFFFF) {
            case COL_NAME:
                r = std::strcmp(a->name, b->name);
                break;
            case COL_SERVER_TYPE:
                r = std::strcmp(a->serverType, b->serverType);
                break;
            case COL_VERSION:
                r = std::strcmp(a->version, b->version);
                break;
            case COL_MAC:
                r = std::strcmp(a->macText, b->macText);
                break;
            case SORT_BY_STATUS:
                r = std::strcmp(a->status, b->status);
                break;
            case COL_IP: {
                const unsigned long x = Ipv4Number(a->ip), y = Ipv4Number(b->ip);
                r = x == y ? 0 : (x > y ? 1 : -1);
                break;
            }
            default:
                r = 0;
                break;
        }
    }
    const bool ascending = sortData > 0xFFFF;
    return ascending ? r : -r;
}

wxChar ButtonMnemonic(const wxString& label) {
    if (label.empty()) return 0;
    const int amp = label.Find('&');
    // An '&' at the very end has no character after it, so the label's first character is used.
    if (amp != wxNOT_FOUND && static_cast<size_t>(amp + 1) < label.length()) return label[amp + 1];
    return label[0];
}

wxChar ShortcutKey(const wxString& label) {
    // Searching from the end makes "Ctrl+Shift+O" yield 'O'. "Ctrl+F5" leaves two characters and
    // yields 0.
    const int plus = label.Find('+', true);
    if (plus == wxNOT_FOUND) return 0;
    wxString key = label.Mid(static_cast<size_t>(plus) + 1);
    key.Trim(true).Trim(false);
    if (key.length() != 1) return 0;
    return static_cast<wxChar>(key.Upper()[0].GetValue());
}

bool IsWebDownloadUrl(const wxString& url) {
    const wxString lower = url.Lower();
    if (!lower.StartsWith("http://") && !lower.StartsWith("https://")) return false;
    // Nothing the shell or the launcher could take for a second argument or an option.
    for (wxUniChar c : url)
        if (c.GetValue() <= 0x20 || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    return url.length() > lower.Find("://") + 3u;
}
