// The maker's firmware release list: the current firmware of each device model, fetched by
// GetFirmwareInfoThread and looked up by model name. One instance per process.
//
// Threads: Load runs on fetch threads, the readers on the GUI thread. Readers take the list's
// data lock, which Load holds only while it appends the parsed entries (the parse itself is
// done aside, one Load at a time), so a fetch that lands while the GUI thread looks up is
// safe. Entries are never changed once added and only Clear (the destructor) removes them,
// so an entry pointer stays valid for the rest of the process.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "ReleaseListDocument.h"

class wxInputStream;

// One "model" element of the list.
struct FirmwareReleaseEntry {
    wxString productName;        // "productName"
    wxString modelName;          // "modelName": the look-up key
    wxString internalModelName;  // "internalModelName"
    wxString version;            // "firmware"/"version"
    wxString buildNumber;        // "firmware"/"buildNumber"
    int severity = 0;            // "firmware"/"severity"
    wxString pubDate;            // "firmware"/"pubDate"
    wxArrayString downloadURLs;  // every accepted "firmware"/"downloadURL", in order
};

class CFirmwareReleaseList : public ReleaseListDocument<FirmwareReleaseEntry> {
public:
    // The process's list, created empty on the first call.
    static CFirmwareReleaseList* GetInstance();

    // Parses a list from `stream` and appends its entries (after those of earlier loads).
    // False, with the entries and the loaded flag unchanged, for a document that does not
    // parse or whose root is not "docRoot".
    bool Load(wxInputStream& stream, const wxString& encoding = "UTF-8",
              int flags = wxXMLDOC_NONE) override;
    using wxXmlDocument::Load;  // the file-name form reads the file through the one above

    // The first entry whose model name equals `modelName` exactly (case regarded); null when
    // there is none or the list is not loaded.
    const FirmwareReleaseEntry* FindByModel(const wxString& modelName) const;
    // GetCount, GetAt (null when not loaded or out of range), IsLoaded and Clear come from
    // ReleaseListDocument.

private:
    CFirmwareReleaseList() = default;
};
