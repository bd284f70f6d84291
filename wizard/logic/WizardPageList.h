#pragma once
// Which pages the setup wizard holds for a device, in order, and the numbered steps that the
// welcome page lists. The model groups decide: the internal model chooses the disk page, the
// model name whether the firmware page comes along.
#include <vector>

#include <wx/string.h>

enum WIZARD_PAGE_ID {
    WIZARD_PAGE_WELCOME = 5004,
    WIZARD_PAGE_FINISH = 5005,
    WIZARD_PAGE_SERVER_NAME = 5007,
    WIZARD_PAGE_PASSWORD = 5008,
    WIZARD_PAGE_TIME = 5009,
    WIZARD_PAGE_NETWORK = 5010,
    WIZARD_PAGE_DISK = 5011,
    WIZARD_PAGE_RAID = 5012,
    WIZARD_PAGE_LANGUAGE = 5014,
    WIZARD_PAGE_CONFIRM = 5016,
    WIZARD_PAGE_CONFIGURING = 5017,
    WIZARD_PAGE_UPDATE = 5018,
    WIZARD_PAGE_USER = 5021,
    WIZARD_PAGE_RAID_ABOVE4 = 5023,
    WIZARD_PAGE_UPLOAD_PACKAGE = 5039,
    WIZARD_PAGE_UPLOAD_VIDEO = 5040,
};

// The English catalog key of a page's step title; "" for pages that are no numbered step.
const char* WizardStepTitleOf(int pageId);

// The page ids in wizard order for a device of this model name and internal model (null
// texts count as empty).
std::vector<int> WizardPageIds(const char* modelName, const char* internalModel);

constexpr int WIZARD_MAX_STEPS = 20;

// The numbered steps: entry n (1..20) holds a page id and its translated title.
class WizardStepTable {
public:
    void Clear();
    // An empty title enters nothing: 0. Otherwise the first free entry takes the page: its
    // number, or -1 when all twenty are taken.
    int Add(int pageId, const wxString& title);
    // The title of entry n; empty for a free entry and for n outside 1..20.
    wxString Title(int n) const;
    // The number of the first entry with this page id, -1 when none.
    int Find(int pageId) const;
    int Count() const;

private:
    struct Entry {
        int pageId = 0;
        wxString title;
    };
    Entry m_entries[WIZARD_MAX_STEPS];
};
