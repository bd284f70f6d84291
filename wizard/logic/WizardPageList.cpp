#include "WizardPageList.h"

#include <cstring>

#include "ModelGroups.h"

const char* WizardStepTitleOf(int pageId) {
    switch (pageId) {
        case WIZARD_PAGE_SERVER_NAME:
            return "Enter the server name.";
        case WIZARD_PAGE_PASSWORD:
            return "Change the administrator password.";
        case WIZARD_PAGE_TIME:
            return "Enter the date, time and time zone for this server.";
        case WIZARD_PAGE_LANGUAGE:
            return "Select the filename encoding setting for non-Unicode O.S. or FTP applications.";
        case WIZARD_PAGE_NETWORK:
            return "Enter the IP address, subnet mask and default gateway for this server.";
        case WIZARD_PAGE_RAID:
        case WIZARD_PAGE_RAID_ABOVE4:
            return "Initialize the disk volume on this server.";
        case WIZARD_PAGE_DISK:
            return "Initialize the hard disk on this server.";
        case WIZARD_PAGE_UPDATE:
            return "Install the system firmware.";
        default:
            return "";
    }
}

std::vector<int> WizardPageIds(const char* modelName, const char* internalModel) {
    std::vector<int> ids = {WIZARD_PAGE_WELCOME, WIZARD_PAGE_SERVER_NAME, WIZARD_PAGE_PASSWORD,
                            WIZARD_PAGE_TIME,    WIZARD_PAGE_LANGUAGE,    WIZARD_PAGE_NETWORK};
    // The first matching platform group wins. A platform in no group gets neither a disk page nor
    // the firmware page. A two-bay platform whose model name is in the firmware group yields 11
    // pages, 7 of them with a step title.
    if (IsModelInGroup(ModelGroup::TwoBayPlatforms, internalModel)) {
        ids.push_back(WIZARD_PAGE_RAID);
        if (IsModelInGroup(ModelGroup::TwoBayFirmwareModels, modelName))
            ids.push_back(WIZARD_PAGE_UPDATE);
    } else if (IsModelInGroup(ModelGroup::OneBayPlatforms, internalModel)) {
        ids.push_back(WIZARD_PAGE_DISK);
        if (IsModelInGroup(ModelGroup::OneBayFirmwareModels, modelName))
            ids.push_back(WIZARD_PAGE_UPDATE);
    } else if (IsModelInGroup(ModelGroup::FourBayPlatforms, internalModel) ||
               IsModelInGroup(ModelGroup::SixBayPlatforms, internalModel)) {
        // Here the firmware page comes along whatever the model name.
        ids.push_back(WIZARD_PAGE_RAID_ABOVE4);
        ids.push_back(WIZARD_PAGE_UPDATE);
    }
    ids.insert(ids.end(), {WIZARD_PAGE_CONFIRM, WIZARD_PAGE_CONFIGURING, WIZARD_PAGE_FINISH});
    return ids;
}

void WizardStepTable::Clear() {
    for (Entry& e : m_entries) e = Entry();
}

int WizardStepTable::Add(int pageId, const wxString& title) {
    if (title.empty()) return 0;
    for (int i = 0; i < WIZARD_MAX_STEPS; ++i) {
        // Page id 0 marks a free entry, so real ids must be nonzero. Duplicates are not checked: a
        // page added twice takes two numbers, and Find returns the lower.
        if (m_entries[i].pageId != 0) continue;
        m_entries[i].pageId = pageId;
        m_entries[i].title = title;
        return i + 1;
    }
    return -1;
}

wxString WizardStepTable::Title(int n) const {
    if (n < 1 || n > WIZARD_MAX_STEPS) return wxString();
    return m_entries[n - 1].title;
}

int WizardStepTable::Find(int pageId) const {
    for (int i = 0; i < WIZARD_MAX_STEPS; ++i)
        if (m_entries[i].pageId == pageId) return i + 1;
    return -1;
}

int WizardStepTable::Count() const {
    int n = 0;
    // Entries fill from the front and only Clear frees them, so the count is also the highest
    // number in use.
    for (const Entry& e : m_entries)
        if (e.pageId != 0) ++n;
    return n;
}
