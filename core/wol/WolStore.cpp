#include "WolStore.h"

#include <algorithm>
#include <map>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "HelpersFolders.h"
#include "HelpersPing.h"
#include "ModelGroups.h"

namespace {

const long kConfigStyle =
    wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH | wxCONFIG_USE_NO_ESCAPE_CHARACTERS;

const wxString kCountKey = wxS("/WOLInfo/Count");

// Opens the file. A damaged file is read as far as it goes: the parser's complaints (log
// messages, and an assertion on a line like "=x") are not shown, since the store reports
// nothing about its file and a hand-edited line must not stop the program.
std::unique_ptr<wxFileConfig> OpenConfig(const wxString& path) {
    wxLogNull quiet;
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    auto cfg = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                              kConfigStyle);
    wxSetAssertHandler(previous);
    cfg->SetExpandEnvVars(false);  // a device named "$HOME" stays "$HOME"
    return cfg;
}

wxString GroupPath(size_t i) {
    return wxString::Format(wxS("/%s-%d/"), wxS("WOL"), static_cast<int>(i));
}
wxString MacGroupName(size_t i) {
    return wxString::Format(wxS("%s-%d-%s"), wxS("WOL"), static_cast<int>(i), wxS("SvrMac"));
}

// Decimal index without sign or leading zeros ("0", "17"); what the store writes. Other
// spellings are not the store's keys. Bounded so a long digit run cannot overflow.
bool ParseIndex(const wxString& text, long& out) {
    if (text.empty() || text.length() > 9) return false;
    if (text.length() > 1 && text[0] == '0') return false;
    long v = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c.GetValue() - '0');
    }
    out = v;
    return true;
}

// A count as the file holds it; false when absent, not a number or negative. A bogus count
// is not trusted: the caller then goes by the groups that exist.
bool ReadCount(wxFileConfig& cfg, const wxString& key, long& out) {
    wxString text;
    if (!cfg.Read(key, &text)) return false;
    long v = 0;
    if (!text.Trim(true).Trim(false).ToLong(&v) || v < 0) return false;
    out = v;
    return true;
}

struct GroupIndexes {
    std::map<long, wxString> devices;  // index -> "WOL-i"
    std::map<long, wxString> macs;     // index -> "WOL-i-SvrMac"
};

// The device and MAC groups present in the file, by index.
GroupIndexes ScanGroups(wxFileConfig& cfg) {
    GroupIndexes found;
    cfg.SetPath(wxS("/"));
    wxString name;
    long cookie = 0;
    for (bool more = cfg.GetFirstGroup(name, cookie); more; more = cfg.GetNextGroup(name, cookie)) {
        // The configuration file compares group names without regard to case.
        const wxString upper = name.Upper();
        if (!upper.StartsWith(wxS("WOL-"))) continue;
        wxString rest = upper.Mid(4);
        long i = 0;
        if (rest.EndsWith(wxS("-SVRMAC"))) {
            if (ParseIndex(rest.Left(rest.length() - 7), i)) found.macs[i] = name;
        } else if (ParseIndex(rest, i)) {
            found.devices[i] = name;
        }
    }
    return found;
}

// Numbered keys of one group, by number.
std::map<long, wxString> ScanNumberedKeys(wxFileConfig& cfg, const wxString& group) {
    std::map<long, wxString> keys;
    if (!cfg.HasGroup(wxS("/") + group)) return keys;
    cfg.SetPath(wxS("/") + group);
    wxString name;
    long cookie = 0;
    for (bool more = cfg.GetFirstEntry(name, cookie); more; more = cfg.GetNextEntry(name, cookie)) {
        long j = 0;
        if (ParseIndex(name, j)) keys[j] = name;
    }
    cfg.SetPath(wxS("/"));
    return keys;
}

bool IsHex(wxUniChar c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool AllTextsPresent(const wxString* texts, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (texts[i].empty()) return false;
    return true;
}

// The stored part of an entry: name, address, version, internal model, type, then the MACs.
void StoreTexts(CWOLDeviceInfo& e, const wxString (&texts)[5], const tavori::StringArray& macs) {
    e.name = texts[0];
    e.ipAddress = texts[1];
    e.version = texts[2];
    e.internalModel = texts[3];
    e.serverType = texts[4];
    e.macs = macs;
}

// "WOL-<i>" or "WOL-<i>-SvrMac" as the store writes them, in any letter case: the
// configuration file compares group names without regard to case, so "WOL-0-Svrmac" is the
// group the store writes as "WOL-0-SvrMac" and must not be carried over beside it.
bool IsDeviceGroupName(const wxString& name) {
    const wxString upper = name.Upper();
    if (!upper.StartsWith(wxS("WOL-"))) return false;
    wxString rest = upper.Mid(4);
    if (rest.EndsWith(wxS("-SVRMAC"))) rest = rest.Left(rest.length() - 7);
    long i = 0;
    return ParseIndex(rest, i);
}

// Copies the entries of group `path` ("" for the root) except `skipKey` (a full key path).
void CopyEntries(wxFileConfig& from, wxFileConfig& to, const wxString& path,
                 const wxString& skipKey = wxString()) {
    from.SetPath(path.empty() ? wxString(wxS("/")) : path);
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = from.GetFirstEntry(name, cookie); more; more = from.GetNextEntry(name, cookie))
        if (!name.empty() && name.Find('/') == wxNOT_FOUND) names.push_back(name);
    for (const wxString& key : names) {
        const wxString full = path + wxS("/") + key;
        if (full == skipKey) continue;
        wxString value;
        from.Read(full, &value);
        to.Write(full, value);
    }
    from.SetPath(wxS("/"));
}

// Copies group `path` with its subgroups.
void CopyGroup(wxFileConfig& from, wxFileConfig& to, const wxString& path, const wxString& skipKey,
               int depth = 0) {
    CopyEntries(from, to, path, skipKey);
    if (depth > 16) return;
    from.SetPath(path);
    std::vector<wxString> groups;
    wxString name;
    long cookie = 0;
    for (bool more = from.GetFirstGroup(name, cookie); more; more = from.GetNextGroup(name, cookie))
        if (!name.empty()) groups.push_back(name);
    from.SetPath(wxS("/"));
    for (const wxString& g : groups) CopyGroup(from, to, path + wxS("/") + g, skipKey, depth + 1);
}
}  // namespace

namespace wol {

bool IsMacText(const wxString& text) {
    if (text.length() != 17) return false;
    for (size_t i = 0; i < 17; ++i) {
        const wxUniChar c = text[i];
        if (i % 3 == 2 ? c != '-' : !IsHex(c)) return false;
    }
    return true;
}

wxString CleanText(const wxString& text) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        const bool control =
            v < 0x20 || v == 0x7F || (v >= 0x80 && v <= 0x9F) || v == 0x2028 || v == 0x2029;
        out += control ? wxUniChar(' ') : c;
    }
    // The file drops blanks around a value when it is read back; keep memory and file alike.
    out.Trim(true).Trim(false);
    return out;
}

bool IsMacListText(const wxString& text) {
    if (text.empty()) return false;
    wxString rest = text;
    for (int n = 0; n < tavori::StringArray::kCapacity; ++n) {
        const int p = rest.Find(wxS(", "));
        if (p == wxNOT_FOUND) return IsMacText(rest);
        if (!IsMacText(rest.Left(p))) return false;
        rest = rest.Mid(p + 2);
    }
    return false;
}

}  // namespace wol

bool CWOLDeviceInfo::CheckOnline() {
    online = false;
    PING_RESULT result{};
    if (PingHost(ipAddress, &result)) online = true;
    return online;
}

wxString WolIniPath() { return GetDataDir() + wxS("WOL.ini"); }

bool ReadWolValue(const wxString& iniPath, const wxString& key, wxString& out) {
    auto cfg = OpenConfig(iniPath);
    wxString value;
    if (cfg->Read(key, &value)) out = value;
    return true;
}

bool WriteWolValue(const wxString& iniPath, const wxString& key, const wxString& value) {
    auto cfg = OpenConfig(iniPath);
    if (!cfg->Write(key, wol::CleanText(value))) return false;
    return cfg->Flush();
}

CWOLDeviceInfoArray::CWOLDeviceInfoArray() : CWOLDeviceInfoArray(WolIniPath()) {}

CWOLDeviceInfoArray::CWOLDeviceInfoArray(const wxString& iniPath) : m_path(iniPath) {
    const ModelGroupInfo& group = GetModelGroup(ModelGroup::WakeExcludedModels);
    for (size_t i = 0; i < group.count; ++i)
        m_excludedModels.Add(wxString::FromUTF8(group.members[i]));
    Load();
}

CWOLDeviceInfoArray::~CWOLDeviceInfoArray() {
    Save();
    m_byKey.clear();
    while (!m_entries.empty()) m_entries.pop_back();  // last to first
}

CWOLDeviceInfo* CWOLDeviceInfoArray::Item(size_t index) const {
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

CWOLDeviceInfo* CWOLDeviceInfoArray::FindByKey(const wxString& key) const {
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : it->second;
}

void CWOLDeviceInfoArray::Erase(size_t index) {
    const auto it = m_byKey.find(m_entries[index]->Key());
    if (it != m_byKey.end() && it->second == m_entries[index].get()) m_byKey.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
}

bool CWOLDeviceInfoArray::IsModelAllowed(const wxString& internalModel) const {
    for (int i = 0; i < m_excludedModels.Count(); ++i)
        if (internalModel.CmpNoCase(m_excludedModels.Item(i)) == 0) return false;
    return true;
}

void CWOLDeviceInfoArray::AddOrUpdate(const wxString& name, const wxString& ipAddress,
                                      const wxString& version, const wxString& internalModel,
                                      const wxString& serverType, const tavori::StringArray& macs,
                                      bool online, bool save) {
    if (!IsModelAllowed(internalModel)) return;
    // Only what the loader takes back is stored, so a saved device is never lost on restart.
    const wxString texts[5] = {wol::CleanText(name), wol::CleanText(ipAddress),
                               wol::CleanText(version), wol::CleanText(internalModel),
                               wol::CleanText(serverType)};
    tavori::StringArray valid;
    for (int i = 0; i < macs.Count(); ++i)
        if (wol::IsMacText(macs.Item(i))) valid.Add(macs.Item(i));
    const bool storable = AllTextsPresent(texts, 5) && !valid.IsEmpty();

    if (CWOLDeviceInfo* e = FindByKey(valid.Item(0))) {
        e->online = online;
        if (!storable) return;  // keep the stored texts rather than replace them with unusable ones
        const bool changed = e->macs != valid || e->name != texts[0] || e->ipAddress != texts[1] ||
                             e->version != texts[2] || e->internalModel != texts[3] ||
                             e->serverType != texts[4];
        if (!changed) return;
        StoreTexts(*e, texts, valid);
        if (save) Save();
        return;
    }
    if (!storable) return;
    auto e = std::make_unique<CWOLDeviceInfo>();
    StoreTexts(*e, texts, valid);
    e->online = online;
    m_byKey.emplace(e->Key(), e.get());
    m_entries.push_back(std::move(e));
    if (save) Save();
}

void CWOLDeviceInfoArray::Remove(const tavori::StringArray& macs, bool save) {
    const CWOLDeviceInfo* e = FindByKey(macs.Item(0));
    if (!e || e->online) return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].get() != e) continue;
        Erase(i);
        if (save) Save();
        return;
    }
}

void CWOLDeviceInfoArray::RemoveOffline(bool save) {
    // One pass: erasing one by one would move the rest of the array each time.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [this](const std::unique_ptr<CWOLDeviceInfo>& e) {
                                       if (e->online) return false;
                                       m_byKey.erase(e->Key());
                                       return true;
                                   }),
                    m_entries.end());
    if (save) Save();
}

void CWOLDeviceInfoArray::ResetOnline() {
    for (auto& e : m_entries) e->online = false;
}

void CWOLDeviceInfoArray::Load() {
    // One configuration object for the whole file, and only groups and keys that exist are
    // visited: a huge count in the file costs nothing.
    auto file = OpenConfig(m_path);
    wxFileConfig& cfg = *file;
    // A count that is absent, negative or not a number is not trusted: every group present
    // is read, so the next save does not write over groups it never loaded.
    long count = 0;
    const bool countKnown = ReadCount(cfg, kCountKey, count);
    const GroupIndexes groups = ScanGroups(cfg);

    for (const auto& [i, groupName] : groups.devices) {
        if (countKnown && i >= count) break;
        const wxString base = wxS("/") + groupName + wxS("/");
        wxString texts[5];
        const wxChar* keys[5] = {wxS("SvrName"), wxS("SvrIPAddr"), wxS("SvrVersion"),
                                 wxS("SvrType"), wxS("SvrModel")};
        for (int k = 0; k < 5; ++k) cfg.Read(base + keys[k], &texts[k]);

        long macCount = 0;
        const bool macCountKnown = ReadCount(cfg, base + wxS("SvrMac"), macCount);
        tavori::StringArray macs;
        auto it = groups.macs.find(i);
        if (it != groups.macs.end()) {
            for (const auto& [j, keyName] : ScanNumberedKeys(cfg, it->second)) {
                if (macCountKnown && j >= macCount) break;
                wxString mac;
                cfg.Read(wxS("/") + it->second + wxS("/") + keyName, &mac);
                if (!wol::IsMacText(mac)) continue;
                if (macs.Add(mac) >= tavori::StringArray::kCapacity) break;
            }
        }
        if (AllTextsPresent(texts, 5) && !macs.IsEmpty())
            AddOrUpdate(texts[0], texts[1], texts[2], texts[3], texts[4], macs, false, false);
    }
}

bool CWOLDeviceInfoArray::Save() {
    // The file is written afresh and then put in place, not edited where it stands: in a
    // damaged file (a key twice, a broken group line) stray lines would otherwise survive
    // and slide into a neighbouring group, so that what was saved no longer loads back.
    // Groups and keys that are not the store's own are carried over.
    const wxString fresh = m_path + wxS(".new");
    if (wxFileExists(fresh)) wxRemoveFile(fresh);
    auto old = OpenConfig(m_path);
    auto out = OpenConfig(fresh);

    const size_t n = m_entries.size();
    out->Write(kCountKey, static_cast<long>(n));
    if (old->HasGroup(wxS("/WOLInfo"))) CopyGroup(*old, *out, wxS("/WOLInfo"), kCountKey);
    for (size_t i = 0; i < n; ++i) {
        const CWOLDeviceInfo& e = *m_entries[i];
        out->SetPath(GroupPath(i));  // relative keys: one path change per group
        out->Write(wxS("SvrName"), wol::CleanText(e.name));
        out->Write(wxS("SvrIPAddr"), wol::CleanText(e.ipAddress));
        out->Write(wxS("SvrVersion"), wol::CleanText(e.version));
        out->Write(wxS("SvrType"), wol::CleanText(e.internalModel));
        out->Write(wxS("SvrModel"), wol::CleanText(e.serverType));
        out->Write(wxS("SvrMac"), static_cast<long>(e.macs.Count()));
        // Only keys 0 .. m-1: keys of a longer earlier list are gone.
        out->SetPath(wxS("/") + MacGroupName(i));
        for (int j = 0; j < e.macs.Count(); ++j)
            out->Write(wxString::Format(wxS("%d"), j), e.macs.Item(j));
    }
    out->SetPath(wxS("/"));
    // Everything else of the old file except the device groups (all of which were loaded or
    // were unusable).
    CopyEntries(*old, *out, wxS(""));
    old->SetPath(wxS("/"));
    wxString name;
    long cookie = 0;
    std::vector<wxString> others;
    for (bool more = old->GetFirstGroup(name, cookie); more;
         more = old->GetNextGroup(name, cookie)) {
        if (name.CmpNoCase(wxS("WOLInfo")) != 0 && !IsDeviceGroupName(name)) others.push_back(name);
    }
    for (const wxString& g : others) CopyGroup(*old, *out, wxS("/") + g, wxString());
    old.reset();

    const bool written = out->Flush();
    out.reset();
    if (!written) {
        wxRemoveFile(fresh);
        return false;
    }
    return wxRenameFile(fresh, m_path, true);
}

void CopyWolDevices(CWOLDeviceInfoArray& destination, const CWOLDeviceInfoArray& source) {
    for (size_t i = 0; i < source.GetCount(); ++i) {
        const CWOLDeviceInfo* e = source.Item(i);
        if (!e) continue;
        destination.AddOrUpdate(e->name, e->ipAddress, e->version, e->internalModel, e->serverType,
                                e->macs, e->online, false);
    }
}

int CompareWolRows(const CWOLDeviceInfo* first, const CWOLDeviceInfo* second, long sortData) {
    const bool ascending = (sortData / 65536) != 0;
    const long column = sortData % 65536;
    int result = 0;
    if (!first) {
        result = 1;
    } else if (!second) {
        result = -1;
    } else if (column == 0) {
        result = first->name.CmpNoCase(second->name);
    } else if (column == 1) {
        result = first->serverType.CmpNoCase(second->serverType);
    } else if (column == 2) {
        result = first->macs.Item(0).CmpNoCase(second->macs.Item(0));
    }
    return ascending ? result : -result;
}
