// The maker's software release list, read for the entries that describe Tavori on the Mac,
// and the check whether the first of them is newer than the running Tavori. One instance
// per process; CheckTavoriUpdateThread loads it, the main dialog clears it before each check.
//
// Threads: Load runs on the update-check thread; Clear and the readers on the GUI thread.
// Readers and Clear take the list's data lock, which Load holds only while it appends (it
// parses aside, one Load at a time). Entry pointers stay valid until the next Clear.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "BundleVersion.h"  // GetOwnVersionString, ToWxString
#include "ReleaseListDocument.h"

class wxInputStream;

// One kept "application" element.
struct SoftwareReleaseEntry {
    wxString applicationName;      // "application"/"applicationName"
    wxString productName;          // "application"/"productName"
    wxString internalProductName;  // "application"/"internalProductName"
    wxString platformName;         // "platform"/"platformName"
    wxString version;              // "platform"/"software"/"version"
    wxString buildNumber;          // "platform"/"software"/"buildNumber"
    wxString releaseDate;          // "platform"/"software"/"releaseDate"
    wxArrayString downloadURLs;    // every accepted "platform"/"software"/"downloadURL"
};

// The product name and platform of the entries the list keeps.
extern const char* const TAVORI_PRODUCT_NAME;   // "Device Tavori"
extern const char* const TAVORI_PLATFORM_NAME;  // "Mac"

class CSoftwareReleaseList : public ReleaseListDocument<SoftwareReleaseEntry> {
public:
    static CSoftwareReleaseList* GetInstance();

    // Parses a list and appends the entries for Tavori on the Mac. False, with nothing
    // changed, for a document that does not parse or whose root is not "docRoot".
    bool Load(wxInputStream& stream, const wxString& encoding = "UTF-8",
              int flags = wxXMLDOC_NONE) override;
    using wxXmlDocument::Load;  // the file-name form reads the file through the one above
    // Clear, GetAt (null when not loaded or out of range), GetCount and IsLoaded come from
    // ReleaseListDocument.

    // Whether the first entry is newer than the running Tavori (GetOwnVersionString, whose
    // last dot-separated part is the build). False without entries.
    bool IsNewerVersion() const;

private:
    CSoftwareReleaseList() = default;
};

// Version comparison used by IsNewerVersion: negative, 0 or positive as `a` is older than,
// equal to or newer than `b`. Dot-separated parts are compared in turn, numerically when
// both are decimal digits and as texts otherwise; a version that is a prefix of the other
// is the older (1.2 < 1.2.1). Surrounding blanks are ignored.
int CompareReleaseVersions(const wxString& a, const wxString& b);
// Build numbers: numerically when both are decimal digits, otherwise as texts.
int CompareBuildNumbers(const wxString& a, const wxString& b);
// IsNewerVersion's rule for an entry's version and build against a running version text.
bool IsNewerThan(const wxString& version, const wxString& buildNumber, const wxString& ownVersion);
