// How a disk page asks its device about the disks: the details query (command 5) for the
// model and capacity texts, then the disk-status query (command 18). The core answers in the
// product; tests put a scripted source in its place.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "DiskChoices.h"

class Ravlo_NAS_Dll;

class DiskSource {
public:
    virtual ~DiskSource() = default;
    // The details answer (header included) into `answer`; a DEVICE_RESULT.
    virtual int QueryDetails(const wxString& deviceKey, std::vector<uint8_t>& answer) = 0;
    // The status entries (preset to 255 by the caller); a DEVICE_RESULT.
    virtual int QueryDiskStatus(const wxString& deviceKey,
                                int32_t (&status)[DISK_STATUS_ENTRIES]) = 0;
};

// The core's commands, with the core's own wait dialog (no progress record).
class CoreDiskSource : public DiskSource {
public:
    explicit CoreDiskSource(Ravlo_NAS_Dll& core) : m_core(core) {}
    int QueryDetails(const wxString& deviceKey, std::vector<uint8_t>& answer) override;
    int QueryDiskStatus(const wxString& deviceKey, int32_t (&status)[DISK_STATUS_ENTRIES]) override;

private:
    Ravlo_NAS_Dll& m_core;
};

// The status flag of a page: true when one of the entries is 0 after the status query. The
// query's result is not judged; a query without an answer leaves every entry at 255.
bool QueryDiskReady(DiskSource& source, const wxString& deviceKey);
