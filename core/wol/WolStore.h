#pragma once
// The Wake-on-LAN store: every device a search has found, kept in "WOL.ini" so that switched-off
// devices can be woken later by their MAC addresses. Plain classes, no window.
//
// File layout (wxFileConfig, no escape characters):
//   [WOLInfo]        Count=<n>, LastMac=<text of the Wake-on-LAN dialog's address box>
//   [WOL-<i>]        SvrName, SvrIPAddr, SvrVersion, SvrType (internal model),
//                    SvrModel (server type), SvrMac=<m>           for i = 0 .. n-1
//   [WOL-<i>-SvrMac] 0=<MAC> .. <m-1>=<MAC>
//
// Hooks for the main dialog (all on the GUI thread):
//   - construct one store with the main dialog (it loads the file) and destroy it with the
//     dialog (it saves);
//   - every discovery answer that carries an internal model:
//       AddOrUpdate(name, ip, version, internalModel, serverType, macs, true, false);
//   - before each search: ResetOnline();
//   - EVT_WOL_REMOVE_DEVICE: Remove(*static_cast<tavori::StringArray*>(event.GetClientData()),
//   true);
//   - EVT_WOL_REMOVE_OFFLINE: RemoveOffline(true);
//   - the Wake-on-LAN command: CopyWolDevices(dialog.Store(), mainStore) before ShowModal.
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>

#include "StringArray.h"

// One stored device.
class CWOLDeviceInfo {
public:
    CWOLDeviceInfo() = default;
    virtual ~CWOLDeviceInfo() = default;

    // Sets `online` from a reachability test of the IP address (one echo request).
    bool CheckOnline();

    // The device's key: its first MAC text, empty when it has none.
    const wxString& Key() const { return macs.Item(0); }

    wxString name;             // "SvrName"
    wxString ipAddress;        // "SvrIPAddr"
    wxString version;          // "SvrVersion"
    wxString internalModel;    // "SvrType"
    wxString serverType;       // "SvrModel"
    tavori::StringArray macs;  // "SvrMac" and group WOL-<i>-SvrMac; "%.2X-%.2X-..." texts
    bool online = false;       // seen by the current search; never stored
};

class CWOLDeviceInfoArray {
public:
    // Store on "WOL.ini" next to the executable.
    CWOLDeviceInfoArray();
    // Store on the given file (tests use a temporary folder). Loads it at once.
    explicit CWOLDeviceInfoArray(const wxString& iniPath);
    CWOLDeviceInfoArray(const CWOLDeviceInfoArray&) = delete;
    CWOLDeviceInfoArray& operator=(const CWOLDeviceInfoArray&) = delete;
    // Saves, then frees the entries.
    virtual ~CWOLDeviceInfoArray();

    // Adds a device or updates the entry with the same first MAC (exact text). Excluded models
    // are ignored. Texts are cleaned of control characters and MACs that are not
    // XX-XX-XX-XX-XX-XX (hex digits) are left out; a device with an empty text or no valid MAC
    // is not stored (an existing entry only takes over the online flag). A change of the
    // online flag alone is never saved; any other change is saved when `save` is set.
    void AddOrUpdate(const wxString& name, const wxString& ipAddress, const wxString& version,
                     const wxString& internalModel, const wxString& serverType,
                     const tavori::StringArray& macs, bool online, bool save);
    // False when the internal model is one of WakeExcludedModels (case ignored).
    bool IsModelAllowed(const wxString& internalModel) const;
    // Deletes the first entry whose key equals macs' first MAC, when it is offline.
    void Remove(const tavori::StringArray& macs, bool save);
    // Deletes every offline entry.
    void RemoveOffline(bool save);
    // Marks every entry offline (before a new search).
    void ResetOnline();

    // Replaces nothing: adds the file's complete groups (run by the constructor).
    void Load();
    // Writes every entry and deletes the groups of entries that are gone. False when the file
    // could not be written.
    bool Save();

    size_t GetCount() const { return m_entries.size(); }
    // Entry `index`, or null outside the array. The store keeps ownership; callers leave the
    // entry's first MAC (its key) as it is.
    CWOLDeviceInfo* Item(size_t index) const;
    const wxString& GetPath() const { return m_path; }
    const tavori::StringArray& ExcludedModels() const { return m_excludedModels; }

private:
    CWOLDeviceInfo* FindByKey(const wxString& key) const;
    void Erase(size_t index);

    wxString m_path;
    std::vector<std::unique_ptr<CWOLDeviceInfo>> m_entries;
    // Entry of each key: every discovery answer looks its device up, and a walk over all
    // entries per answer grows with the square of the network's size.
    std::unordered_map<wxString, CWOLDeviceInfo*, wxStringHash, wxStringEqual> m_byKey;
    tavori::StringArray m_excludedModels;
};

// Merges every entry of `source` into `destination` with AddOrUpdate, keeping each entry's
// online flag and without saving (the Wake-on-LAN command copies the main dialog's store).
void CopyWolDevices(CWOLDeviceInfoArray& destination, const CWOLDeviceInfoArray& source);

// Order of two rows of the Wake-on-LAN dialog's list. sortData is (ascending ? 1 : 0) * 65536
// + column; column 0 compares names, 1 server types, 2 first MACs, case ignored, any other
// column gives 0. A missing first entry gives 1, a missing second -1; all negated when
// descending.
int CompareWolRows(const CWOLDeviceInfo* first, const CWOLDeviceInfo* second, long sortData);

// Full path of "WOL.ini" in the data directory (next to the executable).
wxString WolIniPath();

// Reads one text value by full key path (for example "/WOLInfo/LastMac") with a configuration
// object of its own. Always true; `out` is left unchanged when the key is absent.
bool ReadWolValue(const wxString& iniPath, const wxString& key, wxString& out);
// Writes one text value (cleaned of control characters) and flushes. False on failure.
bool WriteWolValue(const wxString& iniPath, const wxString& key, const wxString& value);

// Rules the store applies to outside texts, also used by the dialog.
namespace wol {
// True for "XX-XX-XX-XX-XX-XX" with hexadecimal digits of either case.
bool IsMacText(const wxString& text);
// The text with line breaks and other control characters turned into blanks, trimmed.
wxString CleanText(const wxString& text);
// True when `text` is one or more MAC texts joined by ", " (what the address box holds
// after a wake); used to check "LastMac" when it is read back.
bool IsMacListText(const wxString& text);
}  // namespace wol
